/*
 * Shows a pattern's revisions in a list and edits them through a second dialog. The list rows hold
 * pointers to the pattern's own records, so an accepted edit changes the history itself and the
 * row is then loaded again. The revision dialog works in two modes: over an existing record, or
 * over a new one that it owns until AppendRecord hands it to the pattern. The profile section
 * "User" carries the user name and the choice to show the dialog from one revision to the next.
 */
#include "controls/revhistory.h"

#include <QTreeWidget>

#include <clocale>
#include <ctime>
#include <locale.h>

#include "model/epattern.h"
#include "model/revision.h"
#include "platform/settings.h"

IMPLEMENT_DYNAMIC(CListClick, CListCtrl)
IMPLEMENT_DYNAMIC(CRevisionHistoryDlg, CPropertyPage)
IMPLEMENT_DYNAMIC(CRevisionInfoDlg, CDialog)

BEGIN_MESSAGE_MAP(CRevisionHistoryDlg, CPropertyPage)
  ON_CONTROL(NM_CLICK, CRevisionHistoryDlg::IDC_LIST, OnListClick)
  ON_CONTROL(NM_DBLCLK, CRevisionHistoryDlg::IDC_LIST, OnListDblClk)
  ON_CONTROL(HDN_ITEMDBLCLICK, CRevisionHistoryDlg::IDC_LIST, OnHeaderDblClk)
  ON_BN_CLICKED(CRevisionHistoryDlg::IDC_DETAILS, OnEditComment)
END_MESSAGE_MAP()

namespace {

constexpr const char* kUser = "User";
constexpr const char* kShowRevisionDlg = "ShowRevisionDlg";
constexpr const char* kUserName = "User Name";

// Local time; false when the platform cannot convert the time.
bool Local(std::uint32_t time, std::tm& out) {
  const std::time_t t = static_cast<std::time_t>(time);
  return localtime_r(&t, &out) != nullptr;
}

// Compares the record pointers that LoadRevision keeps as item data. The higher version comes
// first (5 against 3 gives -1) and a null record goes after a real one.
int CompareVersionsDown(DWORD_PTR a, DWORD_PTR b, DWORD_PTR) {
  auto* ra = reinterpret_cast<CRevisionInfo*>(a);
  auto* rb = reinterpret_cast<CRevisionInfo*>(b);
  if (!ra || !rb) return ra ? -1 : rb ? 1 : 0;
  if (ra->GetVersion() == rb->GetVersion()) return 0;
  return ra->GetVersion() > rb->GetVersion() ? -1 : 1;
}

}  // namespace

CString RevisionDateText(std::uint32_t time) {
  std::tm tm{};
  if (!Local(time, tm)) return "?";
  CString s;
  // tm_mon counts from 0 and tm_year from 1900, so month 2, day 5, year 124 reads "3/5/2024".
  s.Format("%d/%d/%d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  return s;
}

CString RevisionTimeText(std::uint32_t time) {
  std::tm tm{};
  if (!Local(time, tm)) return "?";
  // Month names in English whatever the user's locale.
  locale_t c = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  // The longest month still fits: "September 30, 2024, 23:59:59" takes 28 characters.
  char buf[64] = "";
  strftime_l(buf, sizeof buf, "%B %d, %Y, %H:%M:%S", &tm, c);
  freelocale(c);
  return CString(buf);
}

// The list

void CListClick::OnRowClicked(int row, int column, UINT flags, CPoint point) {
  // Stored before the base class handles the click, so that a click handler run from there finds
  // this press and not the one before.
  m_LastPress = CPoint(5, point.y);
  CListCtrl::OnRowClicked(row, column, flags, point);
}

void CListClick::HitAgain() {
  const int row = HitTest(m_LastPress);
  // A press below the last row hits nothing and leaves the selection as it was.
  if (row < 0) return;
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// The page

CRevisionHistoryDlg::CRevisionHistoryDlg(CWnd* parent, EPattern* pattern)
    : CPropertyPage(IDD), m_pPattern(pattern), m_pParent(parent) {}

CRevisionHistoryDlg::~CRevisionHistoryDlg() {
  delete m_pList;
  m_pList = nullptr;
}

INT_PTR CRevisionHistoryDlg::DoModal() {
  if (!m_pPattern) return IDCANCEL;
  return CDialog::DoModal();
}

BOOL CRevisionHistoryDlg::Create(CWnd* parent) { return CDialog::Create(IDD, parent); }

// The list goes with the page's window. Clearing the pointer keeps the destructor from deleting it
// twice and makes the methods that check m_pList do nothing from here on.
void CRevisionHistoryDlg::OnWidgetDestroyed() {
  delete m_pList;
  m_pList = nullptr;
  m_bCreated = false;
  CPropertyPage::OnWidgetDestroyed();
}

BOOL CRevisionHistoryDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Frees the list of an earlier opening, if one is still held.
  delete m_pList;
  m_pList = new CListClick;
  m_bCreated = m_pList->CreateOver(this, IDC_LIST) != FALSE;
  if (!m_bCreated) return TRUE;
  CRect client;
  m_pList->GetClientRect(&client);
  m_pList->InsertColumn(0, "Version", LVCFMT_CENTER, 48);
  m_pList->InsertColumn(1, "Date", LVCFMT_LEFT, 72);
  m_pList->InsertColumn(2, "User", LVCFMT_LEFT, 48);
  // 168 is the sum of the other three columns (48 + 72 + 48). The comment gets what is left, 232
  // of a 400-wide list, but at least 40.
  m_pList->InsertColumn(3, "Comment", LVCFMT_LEFT, std::max(40, static_cast<int>(client.Width()) - 168));
  if (m_pPattern) {
    SetDlgItemText(IDC_NAME, "Pattern Name: " + m_pPattern->GetName());
    AddItems(&m_pPattern->GetRevisionList());
  }
  // Has to follow AddItems, since the comparison reads the item data set there.
  m_pList->SortItems(CompareVersionsDown, 0);
  m_pList->SetFocus();
  // FALSE tells the dialog code that the focus has already been set, here to the list.
  return FALSE;
}

void CRevisionHistoryDlg::AddItems(CRevisionInfoList* list) {
  if (!list || !m_pList) return;
  for (POSITION pos = list->GetHeadPosition(); pos;) {
    CRevisionInfo* r = list->GetNextRevision(pos);
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), "");
    LoadRevision(row, r);
  }
}

void CRevisionHistoryDlg::LoadRevision(int row, CRevisionInfo* r) {
  if (!m_pList || !r) return;
  CString version;
  version.Format("%d", static_cast<int>(r->GetVersion()));
  m_pList->SetItemText(row, 0, version);
  m_pList->SetItemText(row, 1, RevisionDateText(r->GetTime()));
  m_pList->SetItemText(row, 2, r->GetUser());
  m_pList->SetItemText(row, 3, r->GetComment());
  // The row keeps the pointer, not a copy: sorting and GetSelectedRevision read it back, so the
  // record must outlive the row.
  m_pList->SetItemData(row, reinterpret_cast<DWORD_PTR>(r));
}

CRevisionInfo* CRevisionHistoryDlg::GetSelectedRevision() {
  if (!m_pList) return nullptr;
  const int row = m_pList->GetNextSelectedItem();
  return row < 0 ? nullptr : reinterpret_cast<CRevisionInfo*>(m_pList->GetItemData(row));
}

void CRevisionHistoryDlg::SetSelectedRevision(CRevisionInfo* record) {
  if (!m_pList) return;
  const int row = m_pList->GetNextSelectedItem();
  // Refills the selected row, whichever record it showed before; with no selection nothing
  // happens.
  if (row >= 0) LoadRevision(row, record);
}

void CRevisionHistoryDlg::OnListClick() {
  if (m_pList) m_pList->HitAgain();
}

void CRevisionHistoryDlg::OnListDblClk() { OnEditComment(); }
void CRevisionHistoryDlg::OnHeaderDblClk() { OnEditComment(); }

// Reached from the details button and from a double click on a row or on the header; in each case
// the selected row's record is edited, and without a selection no dialog opens.
void CRevisionHistoryDlg::OnEditComment() {
  CRevisionInfo* record = GetSelectedRevision();
  if (record && m_pPattern) {
    CString label = "Pattern Name: " + m_pPattern->GetName();
    CRevisionInfoDlg dlg(this, record, &label);
    if (dlg.DoModal() == IDOK) {
      CRevisionInfoList& list = m_pPattern->GetRevisionList();
      if (POSITION pos = list.Find(record)) {
        // The dialog edited the record in place, so this is the same pointer that Find located;
        // the call after it brings the row's text up to date.
        list.SetAt(pos, dlg.m_pRecord);
        SetSelectedRevision(dlg.m_pRecord);
      }
    }
  }
  if (m_pList) m_pList->SetFocus();
}

// The revision dialog

CRevisionInfoDlg::CRevisionInfoDlg(CWnd* parent, CRevisionInfo* record, CString* label)
    : CDialog(IDD, parent), m_pRecord(record) {
  if (label) m_Label = *label;
}

CRevisionInfoDlg::CRevisionInfoDlg(CWnd* parent, EPattern* pattern) : CDialog(IDD, parent), m_pPattern(pattern) {
  // Without a pattern m_pRecord stays null, and DoModal then answers IDCANCEL.
  if (!pattern) return;
  auto* r = new CRevisionInfo;
  CRevisionInfoList& list = pattern->GetRevisionList();
  // The next number after the last one in the history: 5 when that is 4.
  r->SetVersion(list.GetLastVersion() + 1);
  m_pRecord = r;
  m_bOwnsRecord = true;
  m_Label = "Pattern Name: " + pattern->GetName();
}

CRevisionInfoDlg::~CRevisionInfoDlg() {
  // Frees a new record that never joined the history, as after a cancel.
  if (m_bOwnsRecord) delete m_pRecord;
}

void CRevisionInfoDlg::AppendRecord() {
  // Does nothing for an existing record, nor a second time for a new one, because the ownership
  // flag is cleared below.
  if (!m_bOwnsRecord || !m_pPattern) return;
  m_pPattern->GetRevisionList().AddTail(m_pRecord);
  m_bOwnsRecord = false;
}

INT_PTR CRevisionInfoDlg::DoModal() {
  // OnInitDialog and OnOK use the record without checking it and depend on this test.
  if (!m_pRecord) return IDCANCEL;
  m_bShow = GetProfileInt(kUser, kShowRevisionDlg, 1);
  const CString user = GetProfileString(kUser, kUserName, "");
  // Only a new revision can skip the dialog; an existing record is shown whatever the stored
  // choice says.
  if (m_pPattern) {
    if (!m_bShow) {
      AppendRecord();
      return IDOK;
    }
    m_pRecord->SetUser(user);
  }
  const INT_PTR answer = CDialog::DoModal();
  if (answer == IDOK) AppendRecord();
  return answer;
}

BOOL CRevisionInfoDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString version;
  version.Format("%d", static_cast<int>(m_pRecord->GetVersion()));
  SetDlgItemText(IDC_VERSION, version);
  SetDlgItemText(IDC_TIME, RevisionTimeText(m_pRecord->GetTime()));
  SetDlgItemText(IDC_USER, m_pRecord->GetUser());
  SetDlgItemText(IDC_COMMENT, m_pRecord->GetComment());
  SetDlgItemText(IDC_LABEL, m_Label);
  CheckDlgButton(IDC_SHOW, m_bShow ? 1 : 0);
  return TRUE;
}

// The record is written only here, so a cancel leaves an existing one untouched. The user name is
// stored as well and is offered for the next new revision.
void CRevisionInfoDlg::OnOK() {
  CString text;
  GetDlgItemText(IDC_COMMENT, text);
  m_pRecord->SetComment(text);
  GetDlgItemText(IDC_USER, text);
  m_pRecord->SetUser(text);
  m_bShow = IsDlgButtonChecked(IDC_SHOW) ? 1 : 0;
  WriteProfileInt(kUser, kShowRevisionDlg, m_bShow);
  WriteProfileString(kUser, kUserName, m_pRecord->GetUser());
  EndDialog(IDOK);
}
