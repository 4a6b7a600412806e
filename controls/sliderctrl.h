// The class library's track bar on a QSlider: a range, a tick frequency and a position;
// moving it tells the window holding it (WM_COMMAND with TB_POSCHANGED), as the class
// library's scroll message would.
#pragma once

#include "platform/qt/widgetwnd.h"

class QSlider;

constexpr int TB_POSCHANGED = 0x0F00;

class CSliderCtrl : public CWidgetWnd {
  DECLARE_DYNAMIC(CSliderCtrl)
 public:
  // Takes over the custom area of that id in parent's table.
  BOOL CreateOver(CWidgetWnd* parent, int id);
  QSlider* GetSlider() const;

  void SetRange(int low, int high, BOOL redraw = FALSE);
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetTicFreq(int frequency);
  int GetTicFreq() const;
  // Held within the range; no notification.
  void SetPos(int pos);
  int GetPos() const;
  // As the user drags it: the position changes and the holder hears of it.
  void MoveTo(int pos);

 private:
  bool quiet_ = false;
};
