/*
 * Builds the keyboard-entry bars and passes prompts, keys and focus to their controls. CreateBar
 * makes four tool bar items and then lays a child window over each of the first three: prompt,
 * point entry and label. The fourth stays a disabled button. In both bars the point entry control
 * is the centre: the focus given to the bar moves on to it.
 */
#include "controls/stattoolbar.h"

#include <QFontMetrics>
#include <algorithm>

#include "platform/qt/qtconv.h"
#include "platform/strings.h"
#include "platform/vkeys.h"
#include "res/tvccore_res.h"

IMPLEMENT_DYNAMIC(CStatToolBar, CToolBarEx)
IMPLEMENT_DYNAMIC(CStatDlg, CDialogBar)

CStatToolBar::CStatToolBar() = default;

CStatToolBar::~CStatToolBar() = default;

BOOL CStatToolBar::CreateBar(CWnd* parent) {
  if (!CreateEx(parent, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_FIXED, CRect(), kBarId))
    return FALSE;
  if (!LoadToolBar(kBarId)) return FALSE;
  static const UINT buttons[] = {kPromptId, kEntryId, kLabelId, kButtonId};
  if (!SetButtons(buttons, 4)) return FALSE;
  SetSizes(CSize(52, 22), CSize(1, 1));

  // The bar's font, in a free face standing in for the one the resource names.
  m_Font.CreateFont(-12, 0, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                    LoadStringRes(IDS_FONT_STATUS_BAR));

  CRect rect;
  // m_Font must exist by now, because PromptWidth measures with it. The width is set before
  // GetItemRect, since the rectangle read there becomes the size of the child window; the other
  // items follow the same order.
  SetButtonInfo(0, kPromptId, TBBS_SEPARATOR, PromptWidth());
  GetItemRect(0, &rect);
  rect.bottom += 5;
  if (!m_Prompt.Create("", SS_RIGHT | WS_VISIBLE | WS_CHILD, rect, this, kPromptId)) return FALSE;
  SetItemWindow(0, &m_Prompt);

  SetButtonInfo(1, kEntryId, TBBS_SEPARATOR, 90);
  // Needs the width of item 1 set just above, as it takes its rectangle from that item.
  if (!CreateP2dEditCtrl()) return FALSE;

  SetButtonInfo(2, kLabelId, TBBS_SEPARATOR, 40);
  SetWindowText("Keyboard Creation");
  GetItemRect(2, &rect);
  rect.bottom += 5;
  if (!m_Label.Create("", WS_VISIBLE | WS_CHILD, rect, this, kLabelId)) return FALSE;
  SetItemWindow(2, &m_Label);

  SetButtonInfo(3, kButtonId, TBBS_BUTTON, 1);
  SetButtonStyle(3, GetButtonStyle(3) | TBBS_DISABLED);

  // The fonts are set once all three windows have been created.
  m_Pt2d.SetFont(&m_Font);
  m_Prompt.SetFont(&m_Font);
  m_Label.SetFont(&m_Font);

  EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  m_Prompt.SetWindowText("Mouse Pt");
  m_Label.SetWindowText("Abs");
  return TRUE;
}

// The resource's 50 pixels were sized for a smaller face: this one needs the width of
// the longest prompt the creation tasks show, or the prompt loses its first letters.
int CStatToolBar::PromptWidth() const {
  const QFontMetrics metrics(ToQFont(m_Font.GetInfo()));
  // 50 is the least width: a longest prompt of 60 pixels gives 66 with the margin, one of 40 still
  // gives 50.
  int widest = 50;
  for (const char* prompt : {"Mouse Pt", "Far Corner", "Center Pt", "3rd Point", "A,B axis", "Distance"})
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(prompt)) + 6);
  return widest;
}

BOOL CStatToolBar::CreateP2dEditCtrl() {
  CRect rect;
  GetItemRect(1, &rect);
  rect.left += 3;
  rect.top += 1;
  if (!m_Pt2d.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, this, kEntryId)) return FALSE;
  SetItemWindow(1, &m_Pt2d);
  return TRUE;
}

void CStatToolBar::UpdatePrompt(CString& text) { m_Prompt.SetWindowText(text); }

void CStatToolBar::UpdateMode(CString& text) { m_Label.SetWindowText(text); }

void CStatToolBar::SavePrompt() { m_strSavedPrompt = m_Prompt.GetWindowTextString(); }

void CStatToolBar::RestorePrompt() {
  // Before any SavePrompt the kept text is empty, and the prompt shown stays.
  if (!m_Prompt.GetWindowTextString().IsEmpty() && !m_strSavedPrompt.IsEmpty()) m_Prompt.SetWindowText(m_strSavedPrompt);
}

BOOL CStatToolBar::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return FALSE;
  const UINT key = static_cast<UINT>(msg->wParam);
  // Keys other than these three are left to normal handling; for these, TRUE ends it once the
  // entry control has had the key.
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) return FALSE;
  m_Pt2d.KeyDown(key);
  return TRUE;
}

void CStatToolBar::OnKeyDown(UINT key, UINT, UINT) { m_Pt2d.KeyDown(key); }

void CStatToolBar::OnSetFocus(CWnd* old) {
  CToolBarEx::OnSetFocus(old);
  m_Pt2d.SetFocus();
}

// CStatDlg

CStatDlg::CStatDlg() = default;

void CStatDlg::OnInitStatusDlg() { m_Pt2d.SubclassDlgItem(CStatToolBar::kEntryId, this); }

void CStatDlg::UpdatePrompt(const char* text) {
  const char* t = text ? text : "Mouse pt";
  SetWindowText(t);
  // The text goes to the window itself in any case; control 902 is optional in the bar's template.
  if (GetDlgItem(902)) SetDlgItemText(902, t);
  UpdateWindow();
}

void CStatDlg::OnSetFocus(CWnd* old) {
  CDialogBar::OnSetFocus(old);
  // The entry control has a widget only after OnInitStatusDlg has attached it; until then the
  // focus stays with the bar.
  if (m_Pt2d.GetWidget()) m_Pt2d.SetFocus();
}
