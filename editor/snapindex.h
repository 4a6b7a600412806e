// The element snap points of a pattern, read once when a task loads its snap sets and
// kept in a grid of cells, so that the search on every mouse move looks only at the
// cells round the mouse. The nearest point wins; of points at the same distance the
// one read first (list order, then snap index) wins, as in a scan of every element.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/point2d.h"

class entity;

// One candidate of a snap search: the order key is the element's place in the list
// (high 32 bits) and the snap index (low 32 bits).
struct SnapCandidate {
  point2d pt;
  double dist2 = 0.0;
  unsigned kind = 0;
  std::uint64_t order = 0;
  bool found = false;

  // Takes p when it is strictly nearer, or as near and read earlier.
  void Offer(const point2d& p, double d2, unsigned k, std::uint64_t o) {
    if (!found || d2 < dist2 || (d2 == dist2 && o < order)) {
      pt = p;
      dist2 = d2;
      kind = k;
      order = o;
      found = true;
    }
  }
};

class CSnapPtIndex {
 public:
  static std::uint64_t Order(unsigned element, unsigned index) {
    return (static_cast<std::uint64_t>(element) << 32) | index;
  }

  void Clear();
  // Every snap point of the element (indexes 0 to GetSnapBound) with its kind.
  void AddElement(entity* e, unsigned element);
  // Sorts the points into cells; call once after the last AddElement.
  void Build();
  int GetCount() const { return static_cast<int>(pts_.size()); }

  // Offers best every point whose kind has a bit of mask and whose squared distance
  // from p is below limit2.
  void Nearest(const point2d& p, unsigned mask, double limit2, SnapCandidate& best) const;

  // The same for one element read as it is now (an element the index does not hold).
  static void ScanElement(entity* e, unsigned element, const point2d& p, unsigned mask, double limit2,
                          SnapCandidate& best);

 private:
  struct Pt {
    point2d pt;
    unsigned kind;
    std::uint64_t order;
  };
  void Scan(std::size_t from, std::size_t to, const point2d& p, unsigned mask, double limit2,
            SnapCandidate& best) const;

  std::vector<Pt> pts_;       // by cell once built
  std::vector<int> cellStart_;  // cols * rows + 1 offsets into pts_
  point2d min_;
  double cell_ = 1.0;
  int cols_ = 0;
  int rows_ = 0;
};
