// The platform's widget classes: each Qt widget of a window hands its events to the
// window object that owns it (CWidgetWnd::WidgetEvent), which may run the widget's own
// handling or keep the event from it. A widget without an owner behaves as its Qt base.
#pragma once

#include <QEvent>
#include <QWidget>

#include "platform/qt/dlgctrls.h"
#include "platform/qt/widgetwnd.h"

template <class W>
class QmWidget : public W {
 public:
  using W::W;

 protected:
  bool event(QEvent* e) override {
    if (CWidgetWnd* owner = CWidgetWnd::FromWidget(this)) {
      qt::EventScope scope;
      bool result = false;
      if (owner->WidgetEvent(e, [this, e] { return W::event(e); }, result)) return result;
    }
    return W::event(e);
  }
};
