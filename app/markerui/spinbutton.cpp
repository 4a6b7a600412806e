/*
 * Fills a dialog area with two stacked arrow buttons and turns clicks and the Up and Down keys
 * into steps. Both ways meet in Step, which notifies the parent.
 */
#include "app/markerui/spinbutton.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWidgetWnd)

BOOL CSpinButtonCtrl::SubclassDlgItem(int id, CWnd* parent) {
  if (!CWidgetWnd::SubclassDlgItem(id, parent)) return FALSE;
  QWidget* area = GetWidget();
  area->setFixedWidth(18);
  area->setMinimumHeight(24);
  area->setFocusPolicy(Qt::TabFocus);
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto arrow = [&](Qt::ArrowType type, int delta) {
    auto* b = new QToolButton(area);
    b->setArrowType(type);
    b->setAutoRepeat(true);
    // The buttons refuse the focus so that it stays with the area, where OnKeyDown receives the
    // arrow keys.
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    QObject::connect(b, &QToolButton::clicked, b, [this, delta] { Step(delta); });
    layout->addWidget(b);
    return b;
  };
  m_pUp = arrow(Qt::UpArrow, 1);
  m_pDown = arrow(Qt::DownArrow, -1);
  return TRUE;
}

void CSpinButtonCtrl::Step(int delta) {
  // Stored before the notification, because the parent reads GetDelta while handling it.
  m_nDelta = delta;
  NotifyParent(UDN_DELTAPOS);
}

void CSpinButtonCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_UP) Step(1);
  else if (key == VK_DOWN) Step(-1);
  else CWidgetWnd::OnKeyDown(key, repeat, flags);
}
