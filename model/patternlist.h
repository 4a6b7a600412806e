// The ordered list of pattern pieces: a project's patterns, the patterns a task or
// view works on, clipboard payloads, and the index space through which placed copies
// name their pattern in the project file.
//
// The list does not own its patterns: destroying it only unlinks them, and only
// DestroyAll deletes them, so a list that merely views another's patterns is safe to
// drop.
#pragma once

#include <unordered_map>
#include <vector>

#include "geometry/point2d.h"
#include "platform/coblist.h"
#include "platform/types.h"

class CArchive;
class ColorDC;
class EPattern;
class GRSizes;

class PatternList : public CObList {
  DECLARE_SERIAL(PatternList)

 public:
  PatternList();
  ~PatternList() override;

  EPattern* GetNextPattern(POSITION& pos) const;
  EPattern* GetPrevPattern(POSITION& pos) const;
  EPattern* GetPatternAt(POSITION pos) const;

  // Deletes every pattern, then empties the list.
  void DestroyAll();
  // The object-list record: the count, then each pattern with its class. Loading
  // accepts only patterns and appends them.
  void Serialize(CArchive& ar) override;

  // Zero-based index; the number of patterns when the pattern is not listed.
  int PartNmbr(const EPattern* pattern) const;
  // Null for an index outside the list.
  EPattern* PartPtr(int index) const;

  // While one lives, PartNmbr and PartPtr answer from an index made once instead of
  // walking the list: the project archive names every copy's pattern by number. The
  // list must not change meanwhile.
  class Indexed {
   public:
    explicit Indexed(const PatternList& list);
    ~Indexed();
    Indexed(const Indexed&) = delete;
    Indexed& operator=(const Indexed&) = delete;

    std::vector<EPattern*> at;
    std::unordered_map<const EPattern*, int> of;  // the first place of each pattern

   private:
    const PatternList& list_;
    const Indexed* previous_;
  };
  // min and max start at (10000, 10000) and (-10000, -10000).
  void MinMaxPts(point2d& min, point2d& max, int selectedOnly) const;
  void Deselect(ColorDC& dc);
  // From the last pattern to the first, so the first lies on top.
  void ShowAll(ColorDC& dc);
  bool AreAnyGraded(bool selectedOnly) const;
  bool GRIsListCompatible() const { return true; }

  // Grading data. GradeShow draws, from the last pattern to the first, the other
  // sizes of each selected pattern and then every pattern itself.
  void GradeShow(ColorDC& dc);
  // On every graded pattern.
  void LinkGradeInfo();
  void InitGradeInfo(GRSizes& sizes);

 private:
  mutable const Indexed* m_pIndexed = nullptr;
};
