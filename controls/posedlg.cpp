/*
 * Opens a dialog where it was last left and remembers where it is moved. GetTopLeftPos reads the
 * position stored under the dialog's own name, OnInitDialog places the window by it, and
 * OnWindowPosChanged writes each new position back. The position 0, 0 stands for none stored and
 * centres the dialog.
 */
#include "controls/posedlg.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>

#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

IMPLEMENT_DYNAMIC(CPosEDlg, CDialog)

CPosEDlg::CPosEDlg(UINT templateId, CWnd* parent, bool releaseCapture)
    : CDialog(templateId, parent), m_bReleaseCapture(releaseCapture) {}

CPosEDlg::CPosEDlg(const DialogRes& table, CWnd* parent, bool releaseCapture)
    : CDialog(table, parent), m_bReleaseCapture(releaseCapture) {}

void CPosEDlg::GetTopLeftPos() {
  const CString s = GetProfileString(LoadStringRes(IDS_SECTION_DIALOGS), GetDlgPrefsName(), "0,0");
  int left = m_nLeft, top = m_nTop;
  // A value that cannot be read leaves the member as it was.
  const int n = std::sscanf(s.c_str(), "%d, %d", &left, &top);
  // The count tells which numbers were read: "40" gives 1 and sets only the left edge.
  if (n >= 1) m_nLeft = left;
  if (n >= 2) m_nTop = top;
}

BOOL CPosEDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_bReleaseCapture && CWnd::GetCapture() && CWnd::GetCapture() != this) ReleaseCapture();
  GetTopLeftPos();
  QWidget* w = GetWidget();
  if (m_nLeft != 0 || m_nTop != 0) {
    int x = m_nLeft, y = m_nTop;
    const QSize size = w ? w->frameGeometry().size() : QSize(1, 1);
    const QRect placed(QPoint(x, y), size);
    bool seen = false;
    // Any overlap with a screen counts, so a partly visible dialog stays where it was.
    for (QScreen* s : QGuiApplication::screens()) seen = seen || s->availableGeometry().intersects(placed);
    if (w && !seen) {
      // Wholly off every screen (a screen that is gone): onto the nearest one.
      QScreen* near = QGuiApplication::primaryScreen();
      long best = -1;
      for (QScreen* s : QGuiApplication::screens()) {
        const QPoint c = s->availableGeometry().center() - placed.center();
        const long d = static_cast<long>(c.x()) * c.x() + static_cast<long>(c.y()) * c.y();
        // Squared distances between centres are enough for a comparison; -1 marks that no screen
        // was measured yet.
        if (best < 0 || d < best) {
          best = d;
          near = s;
        }
      }
      if (near) {
        const QRect g = near->availableGeometry();
        // QRect::right() is the last pixel inside, hence the +1: on 0 to 1919 a width of 400
        // allows x up to 1520. The max keeps the bounds in order for a dialog wider than the
        // screen, which then starts at its left edge.
        x = std::clamp(x, g.left(), std::max(g.left(), g.right() - size.width() + 1));
        y = std::clamp(y, g.top(), std::max(g.top(), g.bottom() - size.height() + 1));
      }
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    CenterWindow();
  }
  return TRUE;
}

void CPosEDlg::OnWindowPosChanged(WINDOWPOS* pos) {
  // An unchanged position is not written again.
  if (pos->x == m_nLeft && pos->y == m_nTop) return;
  m_nLeft = pos->x;
  m_nTop = pos->y;
  CString value;
  value.Format("%d, %d", m_nLeft, m_nTop);
  WriteProfileString(LoadStringRes(IDS_SECTION_DIALOGS), GetDlgPrefsName(), value);
}
