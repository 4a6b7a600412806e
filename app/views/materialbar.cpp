/*
 * Lets the user pick the current material, its table and its width, and push the selected copies
 * with arrow buttons. The handlers keep no document: they look up the active window's document or
 * view at the moment of use and skip the work when the lookup gives null. A picked material or
 * table goes to the document through SelectMaterial or SelectTable, while a new width is written
 * into the material here and then announced to the attached views. In the other direction Refresh
 * and ShowTableNumber fill the bar from a project, with m_bUpdating set so that the table edit's
 * change messages are not taken for typing.
 */
#include "app/views/materialbar.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

#include "app/appids.h"
#include "app/kestromdoc.h"
#include "app/views/viewres.h"
#include "model/material.h"
#include "model/project.h"
#include "model/task.h"
#include "platform/qt/frame.h"
#include "platform/qt/pictures.h"
#include "platform/qt/qmwidget.h"
#include "platform/qt/qtconv.h"
#include "platform/strings.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(CWidthEdit, CNumEdit)
IMPLEMENT_DYNAMIC(CMaterialToolBar, CToolBarEx)
IMPLEMENT_DYNAMIC(CArrowButton, CButton)
IMPLEMENT_DYNAMIC(CMoveTool, CDialogBar)
IMPLEMENT_DYNAMIC(CProjectMaterialsDlg, CDialog)
IMPLEMENT_DYNAMIC(CProjectTablesDlg, CDialog)

namespace {

// Null when the main window is not an MDI frame, as well as when MDIGetActive gives none.
CMDIChildWnd* ActiveChild() {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  return main ? main->MDIGetActive() : nullptr;
}

// The number typed, 0 when the text is none.
int TypedNumber(const CString& text) {
  // strtol stops at the first character that is no digit, so "12abc" gives 12, and it leaves end
  // at the start when there is no number at all. Text too large for a long comes back as the
  // largest or smallest long, which the range test turns into 0 before the cast to int.
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  return end != text.c_str() && n > 0 && n < 100000 ? static_cast<int>(n) : 0;
}

// The active window shows what changed: its title and caption.
void RefreshActiveTitle() {
  if (CMDIChildWnd* child = ActiveChild()) {
    child->OnUpdateFrameTitle(TRUE);
    child->OnIdleUpdateCmdUI();
  }
}

}  // namespace

// Also null when the active window holds a document of another class, so callers need only the one
// null test.
CKestromDoc* ActiveMarkerDoc() {
  CMDIChildWnd* child = ActiveChild();
  return child ? dynamic_cast<CKestromDoc*>(child->GetActiveDocument()) : nullptr;
}

// The view may be of any kind; a caller that needs a certain one tests for it, as PushKey does.
CView* ActiveMarkerView() {
  CMDIChildWnd* child = ActiveChild();
  return child ? child->GetActiveView() : nullptr;
}

// CWidthEdit

CWidthEdit::CWidthEdit(UINT notification) : CNumEdit(0), m_nNotify(notification) {}

// The message number is the edit's own control id, which the tool bar's map ties to OnWidthEnter.
// SendMessage returns only after the parent has handled it.
void CWidthEdit::Notify() {
  if (CWnd* parent = GetParent()) parent->SendMessage(m_nNotify, 0, 0);
}

BOOL CWidthEdit::PreTranslateMessage(MSG* msg) {
  // Returning TRUE ends the key's handling here, so Enter does not travel on to the default
  // processing.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    Notify();
    return TRUE;
  }
  return CNumEdit::PreTranslateMessage(msg);
}

void CWidthEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  // VK_RETURN is 13, the carriage return character, so an Enter that arrives as a character is
  // caught as well and is not typed.
  if (ch == VK_RETURN) {
    Notify();
    return;
  }
  CNumEdit::OnChar(ch, repeat, flags);
}

// CMaterialToolBar

BEGIN_MESSAGE_MAP(CMaterialToolBar, CToolBarEx)
  ON_CBN_SELCHANGE(IDC_MATERIAL_LIST, OnSelChangeList)
  ON_EN_CHANGE(IDC_TABLE_NUMBER, OnChangeTable)
  ON_EN_KILLFOCUS(IDC_MATERIAL_WIDTH, OnKillFocusWidth)
  ON_MESSAGE(IDC_MATERIAL_WIDTH, OnWidthEnter)
END_MESSAGE_MAP()

CMaterialToolBar::CMaterialToolBar() = default;

CMaterialToolBar::~CMaterialToolBar() = default;

BOOL CMaterialToolBar::Create(CWnd* parent) {
  // The count is checked because the item numbers 1 to 7 used below are fixed to a bar of nine
  // items.
  if (!CreateEx(parent, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, CRect(),
                IDW_MATERIAL_BAR) ||
      !LoadToolBar(IDB_MATERIAL_BAR) || GetCount() != 9)
    return FALSE;
  // The places of the edits and the list (id 0: only the windows carry the ids).
  SetButtonInfo(1, ID_SEPARATOR, TBBS_SEPARATOR, 25);
  // Items 3, 5 and 7 are plain gaps of 9; items 1, 4 and 6 are as wide as the table edit, the
  // material list and the width edit they hold.
  SetButtonInfo(3, ID_SEPARATOR, TBBS_SEPARATOR, 9);
  SetButtonInfo(4, ID_SEPARATOR, TBBS_SEPARATOR, 120);
  SetButtonInfo(5, ID_SEPARATOR, TBBS_SEPARATOR, 9);
  SetButtonInfo(6, ID_SEPARATOR, TBBS_SEPARATOR, 60);
  SetButtonInfo(7, ID_SEPARATOR, TBBS_SEPARATOR, 9);

  // The rectangles are read only after all widths are set, since a wider item shifts those behind
  // it.
  CRect rect;
  GetItemRect(1, &rect);
  rect.top = 3;
  if (!m_TableEdit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, this, IDC_TABLE_NUMBER)) return FALSE;
  m_TableEdit.GetLineEdit()->setAlignment(Qt::AlignCenter);
  SetItemWindow(1, &m_TableEdit);

  GetItemRect(6, &rect);
  rect.top = 3;
  if (!m_WidthEdit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, this, IDC_MATERIAL_WIDTH)) return FALSE;
  m_WidthEdit.GetLineEdit()->setAlignment(Qt::AlignCenter);
  SetItemWindow(6, &m_WidthEdit);

  // The drop-down list; its widget belongs to the bar, the object only speaks for it.
  auto* combo = new QmWidget<QComboBox>(GetWidget());
  combo->setObjectName(QString::number(IDC_MATERIAL_LIST));
  combo->setMaxVisibleItems(8);
  m_List.Attach(combo);
  const HWND list = m_List.GetSafeHwnd();
  // Qt emits activated only when the user picks an entry, so the SetCurSel in Refresh does not
  // come back as a selection. The lambda keeps the handle and looks the window up at each pick,
  // doing nothing if the lookup fails.
  QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo, [list] {
    if (auto* w = dynamic_cast<CWidgetWnd*>(CWnd::FromHandle(list))) w->NotifyParent(CBN_SELCHANGE);
  });
  SetItemWindow(4, &m_List);

  m_Font.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                    LoadStringRes(IDS_MATERIAL_BAR_FONT));
  m_List.SetFont(&m_Font);
  EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  return TRUE;
}

void CMaterialToolBar::ShowMaterial(CProject* project) {
  const Material* m = project ? project->GetCurMaterial() : nullptr;
  CString number;
  if (m) number.Format("%i", m->GetCurTableIndex());
  // The text is replaced only when it differs, which leaves the caret alone while the user types
  // the number that has just become current.
  if (m_TableEdit.GetWindowTextString() != number) m_TableEdit.SetWindowText(number);
  if (m) m_WidthEdit.SetWindowValue(CTaskManager::Units.InchesTo(m->m_Width));
  else m_WidthEdit.SetWindowText("");
}

void CMaterialToolBar::Refresh(CProject* project) {
  if (!GetWidget()) return;
  // Without the flag, SetWindowText on the table edit would reach OnChangeTable and be read as a
  // typed table number.
  m_bUpdating = true;
  m_List.ResetContent();
  // With no current material the first one becomes current; with none at all there is
  // nothing to show (and nothing to select).
  if (project && !project->GetCurMaterial() && project->m_Materials.GetCount() > 0) project->SetCurMaterialIndex(0);
  if (project && project->GetCurMaterial()) {
    // The names are added in the order of m_Materials, so a row number is also the material's
    // index; OnSelChangeList relies on this.
    for (POSITION pos = project->m_Materials.GetHeadPosition(); pos;)
      m_List.AddString(project->m_Materials.GetNext(pos)->m_Name);
    m_List.SetCurSel(project->GetCurMaterialIndex());
  }
  ShowMaterial(project);
  m_bUpdating = false;
}

void CMaterialToolBar::ShowTableNumber(CProject* project) {
  if (!GetWidget()) return;
  m_bUpdating = true;
  ShowMaterial(project);
  m_bUpdating = false;
}

void CMaterialToolBar::OnSelChangeList() {
  CKestromDoc* doc = ActiveMarkerDoc();
  const int index = m_List.GetCurSel();
  if (!doc || index < 0 || index >= doc->m_Project.m_Materials.GetCount()) return;
  // Every view takes the material; the bars follow (WM_UPDATE_MATERIAL_BAR).
  doc->SelectMaterial(index, 0);
  ShowTableNumber(&doc->m_Project);
  RefreshActiveTitle();
}

void CMaterialToolBar::OnChangeTable() {
  if (m_bUpdating) return;
  CKestromDoc* doc = ActiveMarkerDoc();
  const Material* m = doc ? doc->m_Project.GetCurMaterial() : nullptr;
  if (!m) return;
  // Only a table the material has: a typed 0 or 100 selects nothing.
  const int number = TypedNumber(m_TableEdit.GetWindowTextString());
  // With three tables and table 2 current, typing 3 selects it, while 7 and 2 are ignored. An edit
  // emptied for retyping reads as 0 and leaves the current table as it is.
  if (number < 1 || number > m->GetNumTables() || number == m->GetCurTableIndex()) return;
  doc->SelectTable(number);
  RefreshActiveTitle();
}

void CMaterialToolBar::ApplyWidth() {
  CKestromDoc* doc = ActiveMarkerDoc();
  Material* m = doc ? doc->m_Project.GetCurMaterial() : nullptr;
  if (!m) return;
  // Validate works on a copy in inches, so the material is written only when a change is reported.
  double width = m->m_Width;
  const bool changed = m_WidthEdit.Validate(width, kMinMaterialWidth, kMaxMaterialWidth, &CTaskManager::Units);
  if (changed) {
    // The new width must be stored before the message goes out, because the views read it from the
    // material while handling it.
    m->m_Width = width;
    // lParam 1: the table view reads the width again and fits the table anew.
    doc->SendToAllAttachedViews(WM_SELECT_MATERIAL, static_cast<unsigned>(doc->m_Project.GetCurMaterialIndex()), 1);
    doc->SetModifiedFlag(TRUE);
  }
  // The focus moves to the view even if the width stayed the same. After Enter this takes it from
  // the edit, so OnKillFocusWidth runs ApplyWidth again, by then with the new width already
  // stored.
  if (CView* view = ActiveMarkerView())
    if (CWnd* wnd = view->GetViewWnd()) wnd->SetFocus();
}

void CMaterialToolBar::OnKillFocusWidth() { ApplyWidth(); }

LRESULT CMaterialToolBar::OnWidthEnter(WPARAM, LPARAM) {
  ApplyWidth();
  return 0;
}

// CArrowButton

CArrowButton::CArrowButton(int index, UINT key) : m_nIndex(index), m_nKey(key) {}

const char* CArrowButton::BaseName(int index) {
  static const char* const names[] = {"UP", "DOWN", "LFAR", "RTAR"};
  return index >= 0 && index < 4 ? names[index] : "";
}

BOOL CArrowButton::AutoLoad(UINT id, CWnd* parent) {
  // The order matters: LoadBitmaps needs the widget that SubclassDlgItem attaches.
  return SubclassDlgItem(static_cast<int>(id), parent) && LoadBitmaps(BaseName(m_nIndex));
}

BOOL CArrowButton::LoadBitmaps(const char* base) {
  auto* button = qobject_cast<QAbstractButton*>(GetWidget());
  // Only the "U" picture is required: "UP" needs "UPU", while "UPD", "UPF" and "UPX" may be
  // absent, in which case QIcon derives that mode from the pictures it has.
  const PictureRes* up = FindViewPicture((CString(base) + "U").c_str());
  if (!button || !up) return FALSE;
  QIcon icon(QPixmap::fromImage(qt::ImageOf(*up)));
  const std::pair<const char*, QIcon::Mode> others[] = {{"D", QIcon::Active}, {"F", QIcon::Selected}, {"X", QIcon::Disabled}};
  for (const auto& [suffix, mode] : others)
    if (const PictureRes* p = FindViewPicture((CString(base) + suffix).c_str()))
      icon.addPixmap(QPixmap::fromImage(qt::ImageOf(*p)), mode);
  const QSize size(up->Width(), up->Height());
  button->setIcon(icon);
  button->setIconSize(size);
  button->setText(QString());
  // Leaves 4 pixels around the picture on each side, so a 16 by 16 picture gives a 24 by 24
  // button.
  button->setFixedSize(size + QSize(8, 8));
  return TRUE;
}

// CMoveTool

BEGIN_MESSAGE_MAP(CMoveTool, CDialogBar)
  ON_BN_CLICKED(IDC_MOVE_UP, OnUp)
  ON_BN_CLICKED(IDC_MOVE_DOWN, OnDown)
  ON_BN_CLICKED(IDC_MOVE_LEFT, OnLeft)
  ON_BN_CLICKED(IDC_MOVE_RIGHT, OnRight)
END_MESSAGE_MAP()

CMoveTool::CMoveTool()
    : m_Buttons{CArrowButton(0, VK_UP), CArrowButton(1, VK_DOWN), CArrowButton(2, VK_LEFT), CArrowButton(3, VK_RIGHT)} {}

// An index outside 0 to 3 gives the up button, since a reference has to name some button.
CArrowButton& CMoveTool::GetButton(int index) { return m_Buttons[index >= 0 && index < 4 ? index : 0]; }

BOOL CMoveTool::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
  if (!CDialogBar::Create(parent, templateId, style, id)) return FALSE;
  EnableDocking(CBRS_ALIGN_ANY);
  // Listed in the order of m_Buttons. The id values run in another order (1307, 1310, 1308, 1306),
  // so they cannot be counted up from the index.
  const UINT ids[4] = {IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_MOVE_LEFT, IDC_MOVE_RIGHT};
  const char* tips[4] = {"Up", "Down", "Left", "Right"};
  for (int i = 0; i < 4; ++i) {
    if (!m_Buttons[i].AutoLoad(ids[i], this)) return FALSE;
    if (QWidget* w = m_Buttons[i].GetWidget()) w->setToolTip(tips[i]);
  }
  return TRUE;
}

// Returns a reference to the stored test, so a caller can put another in its place. The default
// finds the class by its name at run time, which spares this code its header, and answers false
// while no such class is registered.
std::function<bool(const CView*)>& CMoveTool::IsTableView() {
  static std::function<bool(const CView*)> test = [](const CView* view) {
    const CRuntimeClass* cls = CRuntimeClass::FromName("MaterialView");
    return view && cls && view->IsKindOf(cls);
  };
  return test;
}

bool CMoveTool::PushKey(UINT key) {
  CView* view = ActiveMarkerView();
  // The test itself is checked first, because calling an empty std::function throws.
  if (!view || !view->GetDocument() || !IsTableView() || !IsTableView()(view)) return false;
  // An arrow nest of the selected copies, as the key itself would give.
  view->OnKeyDown(key, 1, 0);
  // With the focus on the view, arrow keys pressed next go there and not to the pad.
  if (CWnd* wnd = view->GetViewWnd()) wnd->SetFocus();
  return true;
}

// The pickers

BEGIN_MESSAGE_MAP(CProjectMaterialsDlg, CDialog)
  ON_LBN_DBLCLK(IDC_PROJECT_MATERIAL_LIST, OnDblClk)
END_MESSAGE_MAP()

CProjectMaterialsDlg::CProjectMaterialsDlg(CWnd* parent) : CDialog(IDD_PROJECT_MATERIALS, parent) {}

BOOL CProjectMaterialsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_PROJECT_MATERIAL_LIST));
  CKestromDoc* doc = ActiveMarkerDoc();
  // The dialog still opens without a document, with an empty list; TRUE leaves the initial focus
  // to the framework.
  if (!list || !doc) return TRUE;
  CProject& project = doc->m_Project;
  for (POSITION pos = project.m_Materials.GetHeadPosition(); pos;)
    list->AddString(project.m_Materials.GetNext(pos)->m_Name);
  if (project.GetCurMaterial()) list->SetCurSel(project.GetCurMaterialIndex());
  return TRUE;
}

void CProjectMaterialsDlg::OnOK() {
  auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_PROJECT_MATERIAL_LIST));
  // The document is looked up again, not remembered from OnInitDialog, so the row is checked
  // against the materials it has now. Without a valid row the dialog just closes.
  CKestromDoc* doc = ActiveMarkerDoc();
  const int index = list ? list->GetCurSel() : -1;
  if (doc && index >= 0 && index < doc->m_Project.m_Materials.GetCount()) {
    // The views take it and the material bar is filled again.
    doc->SelectMaterial(index, 0);
    doc->SetModifiedFlag(TRUE);
  }
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CProjectTablesDlg, CDialog)
  ON_LBN_DBLCLK(IDC_PROJECT_TABLE_LIST, OnDblClk)
END_MESSAGE_MAP()

CProjectTablesDlg::CProjectTablesDlg(CWnd* parent) : CDialog(IDD_PROJECT_TABLES, parent) {}

BOOL CProjectTablesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_PROJECT_TABLE_LIST));
  CKestromDoc* doc = ActiveMarkerDoc();
  const Material* m = doc ? doc->m_Project.GetCurMaterial() : nullptr;
  if (!list || !m) return TRUE;
  for (int i = 1; i <= m->GetNumTables(); ++i) {
    CString text;
    text.Format("Table    %d", i);
    list->AddString(text);
  }
  // Tables count from 1 and rows from 0, so table 3 is row 2; OnOK adds the 1 back.
  if (m->GetCurTableIndex() >= 1 && m->GetCurTableIndex() <= m->GetNumTables()) list->SetCurSel(m->GetCurTableIndex() - 1);
  return TRUE;
}

void CProjectTablesDlg::OnOK() {
  auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_PROJECT_TABLE_LIST));
  CKestromDoc* doc = ActiveMarkerDoc();
  const Material* m = doc ? doc->m_Project.GetCurMaterial() : nullptr;
  const int index = list ? list->GetCurSel() : -1;
  // A material is found only through a document, so testing m covers doc too.
  if (m && index >= 0 && index < m->GetNumTables()) {
    // The views show it and the material bar its number (WM_UPDATE_TABLE_NUMBER).
    doc->SelectTable(index + 1);
    doc->SetModifiedFlag(TRUE);
  }
  EndDialog(IDOK);
}
