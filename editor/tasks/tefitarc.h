// Replaces the current element by an arc once the start delay has passed (a circle
// about the centre of a closed element, the arc fitted to a polyline's or a curve's
// points, or the arc through the ends and the press point), then bends it with the
// first drag step. The element as it was goes to the originals layer as a reference.
// Undo and redo swap it with the arc; the reference copy leaves the layer and comes back.
//
// TEArcOffset and TEBezierFit replace their element in the same way.
#pragma once

#include "editor/temodify.h"

class CView;
class EArc;

class TEFitArc : public TEModify {
  DECLARE_DYNAMIC(TEFitArc)
 public:
  static constexpr int ID = 32905;
  // Lines and the kinds above them.
  static constexpr WORD MIN_KIND = 3;
  // Ends this close (inches) make an element closed.
  static constexpr double CLOSED_TOL = 0.01;
  // A middle point nearer the chord than this share of its length gives no circle
  // through the three points: the arc is made from its height instead.
  static constexpr double FLAT = 0.001;
  // Cursors of the arc-fit tool: nothing under the mouse, and an element to fit.
  static constexpr int CURSOR_NONE = 234;
  static constexpr int CURSOR_FIT = 145;

  TEFitArc(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr, const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}
  ~TEFitArc() override;

  // The press point is taken relative to the drawing context's origin.
  void Begin(CPoint& point) override;
  // The current element only.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  // The element gives way to its arc.
  bool Confirm() override;
  // One drag step bends the arc.
  bool Continue(UINT flags, CPoint& point) override;
  // The old element goes to the originals layer; false when nothing was replaced.
  bool End() override;
  CString GetDescription() override { return CString("Fit Arc"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // The arc that stands in for e (the mouse point at p).
  static EArc* FitTo(entity& e, const point2d& p);
  // The arc through three points, or from the ends and the height of the middle one
  // when they lie in one line.
  static EArc* ArcThrough(const point2d& a, const point2d& b, const point2d& c);

  static bool SetToolCursor(CView* view, CPoint& point, entity* e, int hitCode);

 protected:
  // The element at the saved position gives way to made, which becomes the current
  // element: the old one is kept, shown unselected, and the drawing goes fast.
  void Replace(entity* made);
  // The drag step that bends the replacement.
  void Bend(UINT flags);
  // The element the task started from (the only one the removed list holds).
  entity* Original() const;
  // Swap one between the node and the element the task started from.
  entity* SwapBack(CDocument* doc);

  bool m_bReplaced = false;
  bool m_bStepped = false;

 private:
  // The reference copy in the originals layer, and whether the task holds it (after
  // an undo) rather than the layer.
  entity* m_pReference = nullptr;
  bool m_bHoldsReference = false;
};
