// An up-down control: two arrow buttons beside a buddy edit that step a position
// within a range. Each press tells the window holding it (UDN_DELTAPOS, a control
// notification) and leaves the step in GetDelta; the holder decides what the step
// means, as the efficiency report's unit spin does.
#pragma once

#include "platform/qt/widgetwnd.h"

class QToolButton;

// The notification of a step (the class library's value).
constexpr int UDN_DELTAPOS = -722;

class CSpinButtonCtrl : public CWidgetWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)
 public:
  // Puts the two arrows into the dialog's area of that id.
  BOOL SubclassDlgItem(int id, CWnd* parent);

  void SetRange(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
  }
  void SetPos(int pos) { m_nPos = pos; }
  int GetPos() const { return m_nPos; }
  // The step last notified: +1 up, -1 down.
  int GetDelta() const { return m_nDelta; }

  // One press of an arrow, as a click or an arrow key gives it.
  void Step(int delta);

  QToolButton* UpButton() const { return m_pUp; }
  QToolButton* DownButton() const { return m_pDown; }

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

 private:
  int m_nLower = 0;
  int m_nUpper = 100;
  int m_nPos = 0;
  int m_nDelta = 0;
  QToolButton* m_pUp = nullptr;
  QToolButton* m_pDown = nullptr;
};
