// Scales the whole pattern (and the originals layer) about the drawing origin by a
// factor in x and one in y. Scaled by different factors an arc is no arc: each goes
// into the removed list and a smoothed polyline through its points takes its place,
// and each dart is kept as it was, its copy scaled. Undo scales back by the inverse
// factors and swaps the arcs and darts back; redo scales again.
//
// TEScaleSelection scales only the selected elements.
#pragma once

#include "editor/temodify.h"

class TEScale : public TEModify {
  DECLARE_DYNAMIC(TEScale)
 public:
  static constexpr int ID = 32823;
  // Element transform flag: seam widths scale too (added with Ctrl).
  static constexpr unsigned SCALE_SEAMS = 0x100;

  // options: the scale dialog's option word, passed on to each element's transform.
  TEScale(double xFactor, double yFactor, ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
          const CPoint* start = nullptr, unsigned options = 0)
      : TEModify(dc, mode, pattern, originals, start), m_dX(xFactor), m_dY(yFactor), m_nOptions(options) {}

  // The arcs and darts the scaling may have to keep.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  // A factor of 0, or factors of 1, cancel the task.
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Scale"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  double GetXFactor() const { return m_dX; }
  double GetYFactor() const { return m_dY; }

 protected:
  // Whether the task scales e (every element; TEScaleSelection the selected ones).
  virtual bool Scales(const entity* e) const;
  // The elements scaled by t.
  virtual void Transform(tfm2d& t, unsigned flags);

 private:
  // Arcs become polylines and darts copies, before a scale by different factors.
  void KeepArcsAndDarts();
  // The scale by the current factors.
  void Scale();

  double m_dX, m_dY;
  unsigned m_nOptions;
  bool m_bUndoing = false;
  bool m_bStepped = false;
  bool m_bUndone = false;
  // The arcs and darts the task scales, and those of them kept, in order.
  CPtrArray m_Candidates;
  CPtrArray m_Kept;
};
