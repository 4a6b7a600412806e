// Switches smoothing on (a spline through the vertices) or off for the selected
// polylines. Undo and redo set the curve flag back and forth.
#pragma once

#include "editor/temodify.h"

class TESplineCurve : public TEModify {
  DECLARE_DYNAMIC(TESplineCurve)
 public:
  static constexpr int ID_OFF = 32942;
  static constexpr int ID_ON = 32943;
  // The flag word's curve bit.
  static constexpr WORD FLAG_CURVE = 0x20;

  TESplineCurve(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start, bool on)
      : TEModify(dc, mode, pattern, originals, start), m_bOn(on) {}

  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString(m_bOn ? "Spline Curve On" : "Spline Curve Off"); }
  int GetTaskID() override { return ID_OFF + (m_bOn ? 1 : 0); }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  void SetCurve(bool on);

  bool m_bOn;
};
