// The geometry of the nesting moves: how far one step of a copy (or of a block of
// copies) may go before it leaves the table's clearances or comes within the spacing
// of another copy.
//
// The contact search looks at the motion in a frame where it runs along +x. Of the
// moving outline it keeps the edges that face forward (going up in the frame), of the
// other outline the edges that face back (going down), and measures how far each
// vertex of one may travel before it meets the other's facing edge, pushed out by the
// spacing. Edges nearly parallel to the motion (within 0.01) stop a vertex 1.5 spacings
// before their nearer end.
#pragma once

#include <functional>
#include <vector>

#include "geometry/angle.h"
#include "geometry/cpoly.h"
#include "geometry/point2d.h"

class Copy;
class CTable;

// What a step may not leave: the table's working length, the material's width, the edge
// clearance, and the bump lines that stop leftward moves.
struct NestTableLimits {
  double workingLength = 0.0;
  double materialWidth = 0.0;
  double edge = 0.0;              // the edge clearance
  const CTable* table = nullptr;  // its bump lines, when they stop leftward moves
  double cursorX = 0.0;           // table inches
};

// One step: the displacement, its length and direction.
struct NestStep {
  point2d d;
  double L = 0.0;
  angle dir;
};

// The x a leftward move stops short of: the nearest bump line at the cursor's left (4
// inches of slack), or 0 without one. The lines are taken in ascending order whatever
// order they were inserted in.
double BumpLineStop(const CTable& table, double cursorX);

// Shortens step.d so that the box (moved by it) keeps the clearances. A copy already
// beyond a clearance is brought back to it. False (d zero) when no move is left;
// otherwise L and the direction are those of the new d.
bool ClampToTable(NestStep& step, const point2d& boxMin, const point2d& boxMax, const NestTableLimits& limits);

// Results of the contact search.
enum NestContact { NEST_FREE = 0, NEST_LIMITED = 1, NEST_BLOCKED = -1 };

// Whether a copy is to be searched, given the current step length.
using NestNearTest = std::function<bool(const Copy* other, double L)>;

// The copies that stay put while a task moves others, indexed once so that each step
// looks only at those near the motion. The copies must not move or change while the
// index is used.
class NestContactIndex {
 public:
  NestContactIndex() = default;
  // In table order: the search visits them in this order.
  explicit NestContactIndex(const std::vector<Copy*>& others);

  struct Entry {
    Copy* copy;
    int order;      // place in the table order
    point2d pos;    // the copy's position
    double radius;  // its pattern's radius
    // The outline's bounds, taken when the copy is first a candidate: most copies of a
    // table never are, and their outlines are not read.
    mutable bool bounded = false;
    mutable point2d lo, hi;
    void Bound() const;
  };
  const std::vector<Entry>& Entries() const { return byX_; }
  double MaxRadius() const { return maxRadius_; }
  bool IsEmpty() const { return byX_.empty(); }

  // The entries whose position lies within reach + their radius of p, in table order.
  void Near(const point2d& p, double reach, std::vector<const Entry*>& out) const;
  // The copy moved or turned: its entry is read again.
  void Update(Copy* copy);

 private:
  std::vector<Entry> byX_;  // sorted by position x
  double maxRadius_ = 0.0;
};

// The contact search for one step of the outline moving (table inches) with its
// reference point at origin. reach bounds the near test: near(c, L) may hold only when
// c lies within reach + its radius of origin. On NEST_LIMITED, step.d is shortened to
// stop 0.004 inch short of the nearest contact along the motion and L is that contact's
// distance; NEST_BLOCKED when a contact lies within a ninth of the spacing.
int LimitByContacts(const CPoly& moving, const point2d& origin, double spacing, NestStep& step,
                    const NestContactIndex& index, double reach, const NestNearTest& near);

// The same search over every copy of others in order, each outline turned into the
// frame afresh: the rule as stated, which LimitByContacts must agree with exactly.
int LimitByContactsLiteral(const CPoly& moving, const point2d& origin, double spacing, NestStep& step,
                           const std::vector<Copy*>& others, const NestNearTest& near);
