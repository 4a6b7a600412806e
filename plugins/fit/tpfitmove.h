// Moves the selected patterns of the fit view. Grabbed by a corner, the corner follows
// the mouse and snaps onto the nearest corner of another pattern within the snap
// distance, landing on it exactly; grabbed elsewhere, the patterns follow the mouse.
#pragma once

#include "model/pattasks.h"

class entity;
class EPattern;

class TPFitMove : public TPMove {
 public:
  static constexpr int CURSOR_CORNER = 131;

  // grabbed: the pattern pressed on; corner: its perimeter element whose start point
  // was hit, or null.
  TPFitMove(ColorDC* dc, PatternList* source, EPattern* grabbed, entity* corner, CBitmap* bitmap);

  // point: device units relative to the drawing's scroll origin.
  void Begin(CPoint& point) override;
  // point: device units in the window.
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return "Move Patterns"; }

  bool IsSnapped() const { return m_bSnapped; }

 private:
  void Anchor();
  // The offset that brings the grabbed corner onto the nearest other corner, or along.
  point2d SnappedOffset();

  EPattern* m_pGrabbed;
  entity* m_pCorner;
  double m_dSnapDist = 0.0;
  bool m_bSnapped = false;
  point2d m_SnapPt;
  point2d m_AnchorPt;
};
