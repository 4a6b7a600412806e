/*
 * Wraps a QSlider so that its holder is told of moves by the user or MoveTo, but not of changes
 * made through SetRange and SetPos.
 */
#include "controls/sliderctrl.h"

#include <QSlider>

#include "controls/treelistctrl.h"
#include "platform/qt/qmwidget.h"

IMPLEMENT_DYNAMIC(CSliderCtrl, CWidgetWnd)

BOOL CSliderCtrl::CreateOver(CWidgetWnd* parent, int id) {
  auto* s = new QmWidget<QSlider>(Qt::Horizontal);
  s->setTickPosition(QSlider::TicksBelow);
  if (!qt::PlaceInCustomArea(parent, id, s)) {
    delete s;
    return FALSE;
  }
  AttachWidget(s, false);
  // The slider is also the context object, so the connection ends with it. quiet_ is read when the
  // signal arrives, which is during the setter's call.
  QObject::connect(s, &QSlider::valueChanged, s, [this](int) {
    if (!quiet_) NotifyParent(TB_POSCHANGED);
  });
  return TRUE;
}

QSlider* CSliderCtrl::GetSlider() const { return qobject_cast<QSlider*>(GetWidget()); }

void CSliderCtrl::SetRange(int low, int high, BOOL) {
  if (QSlider* s = GetSlider()) {
    // A narrower range can move the value: at 80, a range of 0 to 50 pulls it to 50, and the
    // holder is not told.
    quiet_ = true;
    s->setRange(low, high);
    quiet_ = false;
  }
}

int CSliderCtrl::GetRangeMin() const { return GetSlider() ? GetSlider()->minimum() : 0; }
int CSliderCtrl::GetRangeMax() const { return GetSlider() ? GetSlider()->maximum() : 0; }

void CSliderCtrl::SetTicFreq(int frequency) {
  if (QSlider* s = GetSlider()) s->setTickInterval(frequency);
}

int CSliderCtrl::GetTicFreq() const { return GetSlider() ? GetSlider()->tickInterval() : 0; }

void CSliderCtrl::SetPos(int pos) {
  if (QSlider* s = GetSlider()) {
    quiet_ = true;
    s->setValue(pos);
    quiet_ = false;
  }
}

int CSliderCtrl::GetPos() const { return GetSlider() ? GetSlider()->value() : 0; }

void CSliderCtrl::MoveTo(int pos) {
  // QSlider signals only a real change, so moving to the current position notifies nobody.
  if (QSlider* s = GetSlider()) s->setValue(pos);
}
