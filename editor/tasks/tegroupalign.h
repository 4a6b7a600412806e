// Turns the selection about the centre of its box so that the current element runs
// along the x axis, or, started with Shift on another element, along that element.
// Undo and redo turn back and again by the same angle.
#pragma once

#include "editor/temodify.h"

class TEGroupAlign : public TEModify {
  DECLARE_DYNAMIC(TEGroupAlign)
 public:
  static constexpr int ID = 32855;
  // Elements turn whole, their attached elements with them.
  static constexpr unsigned TURN_FLAGS = 512;

  TEGroupAlign(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
               const CPoint* start = nullptr);

  // Turns back.
  bool Cancel() override;
  bool Continue(UINT flags, CPoint& point) override;
  // False when nothing turned.
  bool End() override;
  CString GetDescription() override { return CString("Group Align"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  double GetTotalAngle() const { return m_dTotal; }

 private:
  void Turn(double rads, bool draw);

  double m_dTotal = 0.0;
  bool m_bToClicked;
  bool m_bStepped = false;
};
