// Pleat insertion: the pattern is cut along the drawn line as the slash cuts it and
// opened by the pleat's width (the same all along, or tapering from the start width to
// the end width), the perimeter is folded out at both ends of the cut and the fold
// lines are added as reference lines. A knife pleat folds once, to either side; a box
// pleat folds twice, towards its middle.
//
// A pleat that cannot be made (an opening wider than the cut is long allows, a pleat
// piece that cannot be trimmed at its fold) is refused whole with a message: the
// pattern stays as it was and no undo step is left.
#pragma once

#include "editor/tasks/cslashtask.h"
#include "geometry/cpoly.h"

class line;

class CPleatTask : public CSlashTask {
  DECLARE_DYNAMIC(CPleatTask)
 public:
  static constexpr int ID = 33672;
  // The perimeter elements that meet the cut end within this of a cut point, inches.
  static constexpr double AT_CUT = 0.02;
  // The fold lines reach this far both ways when pieces are trimmed at them, inches.
  static constexpr double FOLD_REACH = 1000.0;
  static constexpr const char* kTooWide =
      "The pleat is too wide for the length of the cut: the difference of its widths can be at most the distance "
      "between the cut points.";
  static constexpr const char* kNoTrim = "The pleat cannot be made: a pleat piece does not reach its fold line.";

  CPleatTask(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
             const CPoint* start = nullptr)
      : CSlashTask(dc, mode, pattern, originals, start) {}

  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Insert Pleat"); }
  int GetTaskID() override { return ID; }

  // The reflection across the line.
  static void MirrorAcrossLine(tfm2d& out, const line& l);
  // The element becomes a straight line of the length ending where its start line
  // (useStart) or end line begins, with its flags and seam width, turned round.
  static void ReplaceByEndLine(entity*& e, double length, bool useStart);
  // Cuts p where it crosses the fold line (drawn far out both ways) and q at the same
  // point, keeping the parts that meet there; false, with both pieces destroyed, when
  // either does not cut.
  bool TrimAtFoldLine(entity*& p, entity*& q, const line& fold, bool keepSecond);

  const CPoly& GetTrimPoints() const { return m_TrimPts; }

 private:
  bool Pleat();
  // A pleat piece from the source (first transform) and its fold-over (second, turned
  // round), trimmed at the fold and added; false when the trim failed.
  bool AddFold(entity* source, tfm2d& first, tfm2d& second, const line& fold, bool keepSecond, entity*& folded);
  void AddPiece(entity* e);
  void AddFoldLine(const line& l);
  void SetLastTrimPt(const point2d& p);

  CPoly m_TrimPts;
};
