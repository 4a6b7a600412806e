/*
 * Turns Qt drag events on the table pane's widget into the drag calls of MaterialView. Register
 * puts an event filter on the widget; for each enter, move and drop the filter has Fill copy the
 * strip's bytes into a new payload, passes it to the view and reports the view's answer back to
 * Qt.
 */
#include "app/views/tabledrop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "app/marker/dragobjects.h"
#include "app/views/kestromview.h"
#include "app/views/materialview.h"
#include "platform/qt/viewwnd.h"
#include "platform/vkeys.h"

namespace {

// Builds the Windows style key mask, so a left drag with Ctrl held gives MK_LBUTTON | MK_CONTROL.
// Other buttons and modifiers are left out.
UINT KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  UINT flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (mods & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (mods & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// Holds the view by reference, so the view must outlive the filter, which the widget owns.
class DropFilter : public QObject {
 public:
  DropFilter(MaterialView& view, QObject* parent) : QObject(parent), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* d = static_cast<QDragMoveEvent*>(e);
        BytesPayload data;
        TableDropTarget::Fill(*d->mimeData(), data);
        const QPoint at = d->position().toPoint();
        const UINT keys = KeyFlags(d->buttons(), d->modifiers());
        const auto effect = e->type() == QEvent::DragEnter ? view_.OnDragEnter(data, keys, CPoint(at.x(), at.y()))
                                                           : view_.OnDragOver(data, keys, CPoint(at.x(), at.y()));
        // Only a move counts as acceptance; with another effect the event is ignored and Qt shows
        // that no drop is possible here.
        if (effect == MaterialView::DROPEFFECT_MOVE) {
          d->setDropAction(Qt::MoveAction);
          d->accept();
        } else {
          d->ignore();
        }
        // Returning true ends the event here, so the widget's own handler does not run and change
        // the answer.
        return true;
      }
      case QEvent::DragLeave:
        view_.OnDragLeave();
        return true;
      case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        BytesPayload data;
        TableDropTarget::Fill(*d->mimeData(), data);
        const QPoint at = d->position().toPoint();
        // The effect is worked out again from the data, because the one answered during the last
        // move was not kept.
        if (view_.OnDrop(data, view_.DropEffectOf(data), CPoint(at.x(), at.y()))) {
          d->setDropAction(Qt::MoveAction);
          d->accept();
        } else {
          d->ignore();
        }
        return true;
      }
      default:
        return QObject::eventFilter(watched, e);
    }
  }

 private:
  MaterialView& view_;
};

}  // namespace

namespace TableDropTarget {

void Fill(const QMimeData& mime, BytesPayload& payload) {
  // A foreign drag leaves the payload empty, and the view is still asked about it.
  if (!mime.hasFormat(CKestromView::kDragMimeType)) return;
  const QByteArray bytes = mime.data(CKestromView::kDragMimeType);
  payload.Set(PatCopyObjectsFormat(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

bool Register(MaterialView& view) {
  CViewWnd* wnd = view.GetWindow();
  QWidget* widget = wnd ? wnd->GetWidget() : nullptr;
  if (!widget) return false;
  widget->setAcceptDrops(true);
  // The widget is the filter's parent and deletes it. Each call would add one more filter, so
  // register a view once.
  widget->installEventFilter(new DropFilter(view, widget));
  return true;
}

}  // namespace TableDropTarget
