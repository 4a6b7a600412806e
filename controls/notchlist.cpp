/*
 * Lists the notches of one entity with their distances from both ends, and runs the dialog that
 * edits them. A notch stores one distance and the end it is measured from; the list works out the
 * other distance from the owner's length. The dialog changes the owner's live notches at once and
 * holds clones made at opening, which Cancel puts back and OK discards. A change to how notches
 * look is bracketed by an erase before it and a draw after it, which the list requests through
 * m_ShowOwner. The dialog's notch vector, its selection and the list rows hold plain pointers to
 * the same notches and must be kept in step.
 */
#include "controls/notchlist.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

#include "controls/createdlgs.h"
#include "controls/paramdlg.h"
#include "entities/entity.h"
#include "entities/notch.h"
#include "geometry/colordc.h"
#include "model/units.h"
#include "model/viewbase.h"
#include "platform/qt/pictures.h"
#include "platform/vkeys.h"
#include "res/tvccore_res.h"

using paramdlg::Units;

// CNotchesListCtrl

IMPLEMENT_DYNAMIC(CNotchesListCtrl, CListCtrl)

CNotchesListCtrl::CNotchesListCtrl() { m_Edit.SetFormatString("%.3f"); }
CNotchesListCtrl::~CNotchesListCtrl() = default;

// Needs the list window to exist already, since without it no columns are made. The three marker
// columns take 60 pixels and the distance columns share the rest: a 260 pixel viewport gives them
// 100 each, and a very narrow one still 20 each.
void CNotchesListCtrl::InitUpdate() {
  // Style icons Vee to Castle; state images: none, anchored here.
  m_SmallImages.Add(4);
  m_StateImages.Add(3);
  SetImageList(&m_SmallImages, 1);
  SetImageList(&m_StateImages, 2);
  QTreeWidget* l = GetList();
  if (!l) return;
  l->setSelectionMode(QAbstractItemView::ExtendedSelection);
  int rest = std::max(40, l->viewport()->width() - 60);
  InsertColumn(COL_STYLE, "", LVCFMT_LEFT, 20);
  InsertColumn(COL_START_MARK, "", LVCFMT_LEFT, 20);
  InsertColumn(COL_FROM_START, "From Start", LVCFMT_LEFT, rest / 2);
  InsertColumn(COL_END_MARK, "", LVCFMT_LEFT, 20);
  InsertColumn(COL_FROM_END, "From End", LVCFMT_LEFT, rest / 2);
}

// The row's item data is a borrowed notch pointer, so a row whose notch was deleted must not be
// used before the rows are rebuilt.
ENotch* CNotchesListCtrl::GetNotch(int row) const { return reinterpret_cast<ENotch*>(GetItemData(row)); }

void CNotchesListCtrl::AddNotch(ENotch* notch) {
  if (!notch) return;
  // The length is taken when the first row goes in and then serves all rows, so the list must hold
  // notches of one owner only. Emptying and refilling the list picks up a changed length.
  if (GetItemCount() == 0 && notch->GetOwner()) m_dTotalLength = notch->GetOwner()->GetLength();
  const int row = InsertItem(GetItemCount(), "", static_cast<int>(notch->GetShape()) - 1);
  SetItemData(row, reinterpret_cast<DWORD_PTR>(notch));
  Update(row);
}

void CNotchesListCtrl::Update() {
  for (int r = 0; r < GetItemCount(); ++r) Update(r);
}

// The image index is kept in the item's own data, where GetItemImage finds it; the visible icon is
// set separately in Update.
void CNotchesListCtrl::SetItemImage(int row, int image) {
  if (QTreeWidget* l = GetList())
    if (QTreeWidgetItem* item = l->topLevelItem(row)) item->setData(0, Qt::UserRole + 2, image);
}

int CNotchesListCtrl::GetItemImage(int row) const {
  QTreeWidget* l = GetList();
  QTreeWidgetItem* item = l ? l->topLevelItem(row) : nullptr;
  return item ? item->data(0, Qt::UserRole + 2).toInt() : -1;
}

// The state image index sits in the four bits from bit 12 up, so a state of 0x2000 gives 2.
int CNotchesListCtrl::GetStateImage(int row) const { return static_cast<int>(GetItemState(row, LVIS_STATEIMAGEMASK) >> 12); }

// Refreshes the row from its notch. With a length of 10 and a distance of 3 from the end, the
// columns show 7 and 3, the end marker gets the star and the state image is 1. Distances are held
// in inches and converted only for the text.
void CNotchesListCtrl::Update(int row) {
  ENotch* n = GetNotch(row);
  if (!n) return;
  SetItemImage(row, static_cast<int>(n->GetShape()) - 1);
  const bool fromEnd = n->IsFromEnd();
  const double fromStart = fromEnd ? m_dTotalLength - n->GetDistance() : n->GetDistance();
  const double fromEndDist = fromEnd ? n->GetDistance() : m_dTotalLength - n->GetDistance();
  SetItemText(row, COL_START_MARK, fromEnd ? "" : "*");
  SetItemText(row, COL_END_MARK, fromEnd ? "*" : "");
  SetItemText(row, COL_FROM_START, m_Edit.GetValueString(Units().InchesTo(fromStart)));
  SetItemText(row, COL_FROM_END, m_Edit.GetValueString(Units().InchesTo(fromEndDist)));
  SetItemState(row, INDEXTOSTATEIMAGEMASK(fromEnd ? 1 : 2), LVIS_STATEIMAGEMASK);
  // The pictures: the style, and the anchored end's marker filled, the other's a ring.
  if (QTreeWidget* l = GetList())
    if (QTreeWidgetItem* item = l->topLevelItem(row)) {
      item->setIcon(COL_STYLE, QIcon(qt::BitmapPart(IDB_NOTCH_STYLES, static_cast<int>(n->GetShape()) - 1, 16)));
      item->setIcon(COL_START_MARK, QIcon(qt::BitmapPart(IDB_LIST_MARKERS, fromEnd ? 0 : 1, 16)));
      item->setIcon(COL_END_MARK, QIcon(qt::BitmapPart(IDB_LIST_MARKERS, fromEnd ? 1 : 0, 16)));
    }
}

// Changes the end a notch is measured from without moving it: with a length of 10, a distance of 3
// from the start becomes 7 from the end. Nothing is redrawn when that end is already the one in
// use.
void CNotchesListCtrl::CheckItem(int row, bool fromEnd) {
  ENotch* n = GetNotch(row);
  if (!n || n->IsFromEnd() == fromEnd) return;
  ShowOwner(false);
  // Measured from the other end, the notch stays where it is.
  n->SetDistance(m_dTotalLength - n->GetDistance());
  n->SetFromEnd(fromEnd);
  n->Update(nullptr);
  ShowOwner(true);
  Update(row);
}

// The column decides the end the notch is measured from, so a value entered under From End also
// re-anchors the notch there. The value is in inches and held to between 0 and the owner's length;
// the result is false for a column without a distance.
bool CNotchesListCtrl::SetItemValue(int row, int column, double inches) {
  ENotch* n = GetNotch(row);
  if (!n || (column != COL_FROM_START && column != COL_FROM_END)) return false;
  ShowOwner(false);
  n->SetFromEnd(column == COL_FROM_END);
  n->SetDistance(std::clamp(inches, 0.0, m_dTotalLength));
  n->Update(nullptr);
  ShowOwner(true);
  Update(row);
  return true;
}

// Gives the distance in inches for either end, whichever one the notch stores; EndEdit uses it as
// the value before the edit.
double CNotchesListCtrl::GetItemValue(int row, int column) const {
  ENotch* n = GetNotch(row);
  if (!n) return 0;
  const double d = n->GetDistance();
  if (column == COL_FROM_START) return n->IsFromEnd() ? m_dTotalLength - d : d;
  if (column == COL_FROM_END) return n->IsFromEnd() ? d : m_dTotalLength - d;
  return 0;
}

CString CNotchesListCtrl::MakeShortString(CDC* /*dc*/, const CString& text, int width, int margin) {
  // Without a device context the width of a character is taken as 7 pixels.
  constexpr int kChar = 7;
  const int room = width - margin;
  if (text.GetLength() * kChar <= room) return text;
  // Three characters are given up for the dots. With a width of 100 and a margin of 10 the room is
  // 90: 12 characters (84) fit, while 13 (91) are cut to 9 plus the dots. A very narrow cell
  // leaves the dots alone.
  const int keep = std::max(0, room / kChar - 3);
  return text.Left(keep) + "...";
}

void CNotchesListCtrl::CellClicked(int row, int column) {
  ENotch* n = GetNotch(row);
  if (!n) return;
  if (column == COL_STYLE) {
    ShowOwner(false);
    // Steps through the four shapes and wraps: 1 gives 2, and 4 gives 1.
    const unsigned next = n->GetShape() % 4 + 1;
    n->SetStyle((n->GetStyle() & ~ENotch::SHAPE_MASK) | next);
    ShowOwner(true);
    Update(row);
  } else if (column == COL_START_MARK) {
    CheckItem(row, false);
  } else if (column == COL_END_MARK || column == COL_FROM_END) {
    CheckItem(row, true);
  }
}

void CNotchesListCtrl::ClickCell(int row, int column, bool doubleClick) {
  if (doubleClick) OnRowDoubleClicked(row, column, 0, CPoint());
  else OnRowClicked(row, column, 0, CPoint());
}

// The edit opens last because it copies the cell's text, which CellClicked may just have
// rewritten.
void CNotchesListCtrl::OnRowClicked(int row, int column, UINT flags, CPoint point) {
  CellClicked(row, column);
  CListCtrl::OnRowClicked(row, column, flags, point);
  if (column == COL_FROM_START || column == COL_FROM_END) BeginEdit(row, column);
}

void CNotchesListCtrl::OnRowDoubleClicked(int row, int column, UINT flags, CPoint point) {
  CellClicked(row, column);
  CListCtrl::OnRowDoubleClicked(row, column, flags, point);
  if (column == COL_FROM_START || column == COL_FROM_END) BeginEdit(row, column);
}

namespace {
// The third argument is the list itself, needed for the total length. Distances are first brought
// to the start of the owner, so notches anchored at different ends compare by their real place.
int CompareFromStart(DWORD_PTR a, DWORD_PTR b, DWORD_PTR list) {
  auto* l = reinterpret_cast<CNotchesListCtrl*>(list);
  auto dist = [l](DWORD_PTR d) {
    auto* n = reinterpret_cast<ENotch*>(d);
    return n->IsFromEnd() ? l->m_dTotalLength - n->GetDistance() : n->GetDistance();
  };
  const double x = dist(a), y = dist(b);
  return x < y ? -1 : x > y ? 1 : 0;
}
// The order from the end is the reverse of the order from the start, so swapping the arguments is
// enough.
int CompareFromEnd(DWORD_PTR a, DWORD_PTR b, DWORD_PTR list) { return CompareFromStart(b, a, list); }
}  // namespace

// Sorting moves only the rows. The owner's notches and the dialog's vector keep their order, so
// after a sort a row number need not be an index into that vector.
void CNotchesListCtrl::OnHeaderClicked(int column) {
  if (column == COL_FROM_START) SortItems(CompareFromStart, reinterpret_cast<DWORD_PTR>(this));
  else if (column == COL_FROM_END) SortItems(CompareFromEnd, reinterpret_cast<DWORD_PTR>(this));
  CListCtrl::OnHeaderClicked(column);
}

// Opens the single in-place edit over a distance cell. The edit is created on first use and then
// reused, so an edit still open elsewhere is ended, and its value taken, before this one starts.
bool CNotchesListCtrl::BeginEdit(int row, int column) {
  if (column != COL_FROM_START && column != COL_FROM_END) return false;
  if (row < 0 || row >= GetItemCount()) return false;
  if (m_nEditColumn >= 0) EndEdit();
  QTreeWidget* l = GetList();
  if (!l) return false;
  if (!m_Edit.GetWidget()) {
    if (!m_Edit.Create(0, CRect(0, 0, 60, 20), this, IDC_INPLACE)) return false;
    m_Edit.DisallowMinus();
  }
  m_nEditRow = row;
  m_nEditColumn = column;
  // Tab positions run through the cells row by row, two to a row: row 2, From End, is position 5.
  // Storing it here lets Tab go on from a cell opened by mouse.
  m_nTabPos = row * 2 + (column == COL_FROM_END ? 1 : 0);
  if (QWidget* w = m_Edit.GetWidget()) {
    // At the cell's left edge, one pixel above its top.
    const QRect r = l->visualItemRect(l->topLevelItem(row));
    // The item's rectangle and the column position are relative to the viewport, so they are
    // mapped to the tree widget, which also contains the header.
    const QPoint at = l->viewport()->mapTo(l, QPoint(l->header()->sectionViewportPosition(column), r.top() - 1));
    w->setGeometry(at.x(), at.y(), l->columnWidth(column), r.height() + 2);
    w->show();
  }
  m_Edit.SetWindowText(GetItemText(row, column));
  return true;
}

// Takes the edit's value and closes it; without an open edit it does nothing. Hiding the edit
// makes it lose the focus, so m_bEnding turns away a call that comes in while the first is still
// at work.
void CNotchesListCtrl::EndEdit() {
  if (m_nEditColumn < 0 || m_bEnding) return;
  m_bEnding = true;
  const int row = m_nEditRow, column = m_nEditColumn;
  CString text;
  if (m_Edit.GetWindowString(text)) {
    double value = GetItemValue(row, column);
    const double before = value;
    // Only this copy gets the point, for the number test; Validate reads the edit itself. With a
    // comma as the decimal character, "1,5" is tested as "1.5".
    CString t = text;
    if (CNumEdit::DecimalChar != '.') t.Replace(CNumEdit::DecimalChar, '.');
    // A text that is no number leaves the distance as it was.
    if (paramdlg::IsNumberText(t) && m_Edit.Validate(value, 0.0, m_dTotalLength, &Units())) {
      ENotch* n = GetNotch(row);
      // An unchanged value still counts when the cell belongs to the other end, because
      // SetItemValue then re-anchors the notch.
      if (value != before || (n && n->IsFromEnd() != (column == COL_FROM_END))) SetItemValue(row, column, value);
    }
  }
  if (QWidget* w = m_Edit.GetWidget()) w->hide();
  SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
  // Cleared only after the value is stored; a column of -1 is how the other methods know that no
  // edit is open.
  m_nEditColumn = -1;
  m_nEditRow = -1;
  m_bEnding = false;
}

void CNotchesListCtrl::TabStep(bool back) {
  const int cells = 2 * GetItemCount();
  if (cells == 0) return;
  if (m_nEditColumn >= 0) EndEdit();
  // Wraps at both ends. With 3 rows there are 6 positions: forward from 5 gives 0 and back from 0
  // gives 5; adding the count first keeps the left side of the remainder from going negative.
  m_nTabPos = back ? (m_nTabPos + cells - 1) % cells : (m_nTabPos + 1) % cells;
  m_bTabEditing = true;
  BeginEdit(m_nTabPos / 2, m_nTabPos % 2 ? COL_FROM_END : COL_FROM_START);
  m_bTabEditing = false;
}

void CNotchesListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_TAB) {
    TabStep(GetKeyState(VK_SHIFT) < 0);
    return;
  }
  // Bit 0x4000 of the flags is the key's previous state, set while a held key repeats, so only the
  // first press takes this branch. The list deletes nothing itself: the dialog finds the key in
  // the notification and does the work.
  if (key == VK_DELETE && !(flags & 0x4000)) {
    TreeNotify n;
    n.key = key;
    Notify(TVN_KEYDOWN, n);
    return;
  }
  CListCtrl::OnKeyDown(key, repeat, flags);
}

BEGIN_MESSAGE_MAP(CNotchesListCtrl, CListCtrl)
  ON_EN_KILLFOCUS(CNotchesListCtrl::IDC_INPLACE, OnEditLeft)
END_MESSAGE_MAP()

// EditNotchesDlg

IMPLEMENT_DYNAMIC(EditNotchesDlg, CPosEDlg)

namespace {
// The controls of each tab, shown and hidden together by SelectTab. A new control needs an entry
// in its tab's table, or it stays visible on all three tabs.
constexpr int kStyleIds[] = {903, 1026, 1027, 1029, 1083, 1084, 904, 974, 975, 976, 977};
constexpr int kSizeIds[] = {901, 942, 230, 902, 943, 231};
constexpr int kGradeIds[] = {1092, 1093, 1094, 941, 1095};

// Returns a separate vector, so callers can take notches out of the owner's list while looping
// over the result. A null owner gives an empty vector.
std::vector<ENotch*> OwnerNotches(entity* owner) {
  std::vector<ENotch*> out;
  if (!owner) return out;
  CDynamicEntityList& dyn = owner->GetDynEntList();
  for (POSITION p = dyn.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch)); p;)
    out.push_back(static_cast<ENotch*>(dyn.GetNextOfKind(p, RUNTIME_CLASS(ENotch))));
  return out;
}

// Takes the notch out of the owner's list without freeing it; callers do this before deleting a
// notch, so the owner is not left with a dead pointer.
void Detach(entity* owner, ENotch* n) {
  CDynamicEntityList& dyn = owner->GetDynEntList();
  if (POSITION p = dyn.Find(n)) dyn.RemoveAt(p);
}

// The rule is in the upper four bits: 0x30 gives 3. A notch without a rule counts as rule 1, so
// one of the three buttons can still be checked.
unsigned RuleOf(const ENotch* n) {
  const unsigned r = n->GetGradeRule() >> 4;
  return r == 0 ? 1 : r;
}
}  // namespace

// The clones are made here, before anything can be edited, so they hold the state that Cancel must
// bring back.
EditNotchesDlg::EditNotchesDlg(entity* owner, ENotch* current, ColorDC* dc, CPatternView* view)
    : CPosEDlg(145, view ? view->GetWnd() : nullptr, true), m_pOwner(owner), m_pNotch(current), m_pDC(dc), m_pView(view) {
  m_Notches = OwnerNotches(owner);
  for (ENotch* n : m_Notches) m_Clones.push_back(static_cast<ENotch*>(n->Clone(owner)));
  if (current) m_Selected.push_back(current);
}

// Frees the clones if neither OK nor Cancel has dealt with them; both empty the vector, so nothing
// is deleted twice.
EditNotchesDlg::~EditNotchesDlg() {
  for (ENotch* c : m_Clones) delete c;
}

// Erasing paints the owner as it is now, so it has to come before a change; afterwards the old
// picture could no longer be matched. The device context is prepared only when it is not valid yet
// and is finished after the draw, so an erase and its draw share it.
void EditNotchesDlg::ShowEnt(bool draw) {
  if (!m_pOwner || !m_pDC) return;
  CWnd* wnd = m_pView ? m_pView->GetWnd() : nullptr;
  if (!m_pDC->IsDCValid() && wnd) m_pDC->PrepDC(wnd, nullptr, nullptr, false);
  if (!m_pDC->IsDCValid()) return;
  if (draw) m_pDC->Drawing();
  else m_pDC->Erasing();
  m_pOwner->Show(*m_pDC, true);
  if (draw && wnd) m_pDC->FinishDC(wnd);
  if (wnd) wnd->ReleaseCapture();
}

BOOL EditNotchesDlg::OnInitDialog() {
  // The dialog's own opening: no stored position is applied.
  CDialog::OnInitDialog();
  m_List.CreateOver(this, 1060);
  m_List.InitUpdate();
  // Set before rows can be edited, so the list's own changes are erased and redrawn just like the
  // dialog's.
  m_List.m_ShowOwner = [this](bool draw) { ShowEnt(draw); };
  paramdlg::SetSmallUnitLabels(*this, {230, 231});
  paramdlg::AttachNumEdit(*this, m_MoveBy, 941);
  paramdlg::AttachNumEdit(*this, m_Depth, 942, paramdlg::kNoMinus);
  paramdlg::AttachNumEdit(*this, m_Width, 943, paramdlg::kNoMinus);
  for (ENotch* n : m_Notches) m_List.AddNotch(n);
  auto found = std::find(m_Notches.begin(), m_Notches.end(), m_pNotch);
  // A current notch that is not among the owner's falls back to the first one, and with no notches
  // at all there is neither a current notch nor a selection.
  if (found == m_Notches.end() || found == m_Notches.begin()) {
    m_nCur = 0;
    m_pNotch = m_Notches.empty() ? nullptr : m_Notches.front();
    m_Selected.clear();
    if (m_pNotch) m_Selected.push_back(m_pNotch);
  } else {
    m_nCur = static_cast<int>(found - m_Notches.begin());
  }
  auto* tabs = new QTabBar;
  tabs->addTab("Style");
  tabs->addTab("Sizes");
  tabs->addTab("Grading");
  // The signal is connected after the tabs are added, because adding the first tab already changes
  // the current index. If the bar cannot be placed, nothing else owns it and it is deleted here.
  if (qt::PlaceInCustomArea(this, 1091, tabs))
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [this](int i) { SelectTab(i); });
  else
    delete tabs;
  SelectTab(0);
  if (m_pNotch) m_List.SetItemState(m_nCur, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  return TRUE;
}

void EditNotchesDlg::SelectTab(int tab) {
  m_nTab = tab;
  auto show = [this](const int* ids, std::size_t n, bool on) {
    for (std::size_t i = 0; i < n; ++i)
      if (CWnd* c = GetDlgItem(ids[i])) c->ShowWindow(on ? SW_SHOW : SW_HIDE);
  };
  show(kStyleIds, std::size(kStyleIds), tab == 0);
  show(kSizeIds, std::size(kSizeIds), tab == 1);
  show(kGradeIds, std::size(kGradeIds), tab == 2);
  if (auto* tabs = qobject_cast<QTabBar*>(FindChildById(1091))) {
    // Without the blocker, setting the index would signal a tab change and call SelectTab again
    // from within itself.
    const QSignalBlocker block(tabs);
    tabs->setCurrentIndex(tab);
  }
  FillControls();
}

// Clears all controls, then fills in only what the whole selection agrees on, so a property that
// differs between the selected notches shows as blank or unchecked. With nothing selected the
// current notch stands in; with no notch at all the fields stay empty and disabled.
void EditNotchesDlg::FillControls() {
  const bool any = m_pNotch != nullptr;
  for (int id : {1026, 1027, 1029, 1083, 1084, 974, 975, 976, 977, 942, 943, 1092, 1093, 1094})
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(any);
  for (int id : {1026, 1027, 1029, 1083, 1084, 974, 975, 976, 977, 1092, 1093, 1094}) CheckDlgButton(id, 0);
  // The increment belongs to rule 3 only, and the current notch decides, not the whole selection.
  if (CWnd* c = GetDlgItem(941)) c->EnableWindow(any && RuleOf(m_pNotch) == 3);
  m_Depth.SetWindowText("");
  m_Width.SetWindowText("");
  m_MoveBy.SetWindowText("");
  if (!any) return;
  std::vector<ENotch*> sel = m_Selected.empty() ? std::vector<ENotch*>{m_pNotch} : m_Selected;
  auto agree = [&sel](auto get) {
    return std::all_of(sel.begin(), sel.end(), [&](ENotch* n) { return get(n) == get(sel.front()); });
  };
  ENotch* f = sel.front();
  if (agree([](ENotch* n) { return n->GetPlotType(); })) {
    const int p = f->GetPlotType();
    CheckDlgButton(p == 0 ? 1026 : p == 1 ? 1027 : 1029, 1);
  }
  if (agree([](ENotch* n) { return n->IsInternal(); })) CheckDlgButton(f->IsInternal() ? 1083 : 1084, 1);
  // Shapes 1 to 4 map to buttons 974 to 977; a shape outside that range checks none.
  if (agree([](ENotch* n) { return n->GetShape(); }) && f->GetShape() >= 1 && f->GetShape() <= 4)
    CheckDlgButton(973 + static_cast<int>(f->GetShape()), 1);
  // Rules 1 to 3 map to buttons 1092 to 1094, the reverse of the sum in SetRule.
  if (agree([](ENotch* n) { return RuleOf(n); })) CheckDlgButton(1091 + static_cast<int>(RuleOf(f)), 1);
  if (agree([](ENotch* n) { return n->GetDepth(); })) paramdlg::ShowValue(m_Depth, f->GetDepth());
  if (agree([](ENotch* n) { return n->GetWidth(); })) paramdlg::ShowValue(m_Width, f->GetWidth());
  if (agree([](ENotch* n) { return n->GetPerSizeInc(); })) paramdlg::ShowValue(m_MoveBy, f->GetPerSizeInc());
}

// Rebuilds the selection from the rows, with the last selected row as the current notch. The index
// is looked up by pointer because sorting can make rows and vector differ. An empty selection
// keeps the former current notch.
void EditNotchesDlg::OnListSelect() {
  m_Selected.clear();
  for (int r = m_List.GetNextSelectedItem(-1); r >= 0; r = m_List.GetNextSelectedItem(r))
    m_Selected.push_back(m_List.GetNotch(r));
  if (!m_Selected.empty()) {
    m_pNotch = m_Selected.back();
    auto it = std::find(m_Notches.begin(), m_Notches.end(), m_pNotch);
    m_nCur = it == m_Notches.end() ? 0 : static_cast<int>(it - m_Notches.begin());
  }
  FillControls();
}

void EditNotchesDlg::OnListNotify() {
  const TreeNotify& n = m_List.GetLastNotify();
  if (n.key == VK_DELETE) {
    OnDelete();
    return;
  }
  OnListSelect();
}

void EditNotchesDlg::SetPlotType(UINT id) {
  // Button 1029 stands for type 3, the same value the property page gets from its offset.
  const int type = id == 1026 ? 0 : id == 1027 ? 1 : 3;
  ShowEnt(false);
  for (ENotch* n : m_Selected) n->SetPlotType(type);
  ShowEnt(true);
  FillControls();
}

void EditNotchesDlg::SetInternal(UINT id) {
  ShowEnt(false);
  for (ENotch* n : m_Selected) {
    n->SetInternal(id == 1083);
    n->Update(nullptr);
  }
  ShowEnt(true);
  FillControls();
}

void EditNotchesDlg::SetStyle(UINT id) {
  // Button 975 gives shape 2. Only the shape bits change, and the list is refreshed afterwards
  // because its icons show the shape.
  const unsigned shape = id - 973;
  ShowEnt(false);
  for (ENotch* n : m_Selected) n->SetStyle((n->GetStyle() & ~ENotch::SHAPE_MASK) | shape);
  ShowEnt(true);
  m_List.Update();
  FillControls();
}

void EditNotchesDlg::SetRule(UINT id) {
  // Button 1094 gives 3, stored as 0x30, so the shape in the lower bits is untouched. FillControls
  // then enables or disables the increment field to suit the new rule.
  const unsigned rule = (id - 1091) << 4;
  for (ENotch* n : m_Selected) n->SetStyle((n->GetStyle() & ~0xF0u) | rule);
  FillControls();
}

void EditNotchesDlg::OnMoveByLeft() {
  if (m_Selected.empty()) return;
  double v = m_Selected.back()->GetPerSizeInc();
  if (paramdlg::TakeValue(m_MoveBy, v, -1000, 1000) == paramdlg::Take::refused) return;
  for (ENotch* n : m_Selected) n->SetPerSizeInc(v);
}

void EditNotchesDlg::OnDepthLeft() {
  if (m_Selected.empty()) return;
  double v = m_Selected.back()->GetDepth();
  // Only a changed value goes on to the selection. With any other result the selected notches keep
  // their own depths, which may differ, and nothing is redrawn.
  if (paramdlg::TakeValue(m_Depth, v, 0.01, 2) != paramdlg::Take::changed) return;
  ShowEnt(false);
  for (ENotch* n : m_Selected) n->SetDepth(v);
  ShowEnt(true);
}

void EditNotchesDlg::OnWidthLeft() {
  if (m_Selected.empty()) return;
  double v = m_Selected.back()->GetWidth();
  // As with the depth, only a changed value within 0.01 to 2 reaches the selected notches.
  if (paramdlg::TakeValue(m_Width, v, 0.01, 2) != paramdlg::Take::changed) return;
  ShowEnt(false);
  for (ENotch* n : m_Selected) n->SetWidth(v);
  ShowEnt(true);
}

// Leaves the given row as the only selected one; a negative row just clears the selection.
void EditNotchesDlg::SelectRow(int row) {
  for (int r = 0; r < m_List.GetItemCount(); ++r) m_List.SetItemState(r, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (row >= 0) m_List.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Puts the rows back into the vector's order, undoing any sort, so that m_nCur is a valid row
// number again for SelectRow.
void EditNotchesDlg::Rebuild() {
  m_List.DeleteAllItems();
  for (ENotch* n : m_Notches) m_List.AddNotch(n);
}

void EditNotchesDlg::OnAdd() {
  if (!m_pOwner) return;
  // Until the dialog is accepted the notch belongs to nobody but this method, so leaving it with
  // anything but OK deletes it. After that the owner's list holds it.
  auto* notch = new ENotch(0.0, m_pOwner);
  FreeNotchDlg dlg(m_pView, m_pDC, notch);
  dlg.m_dElemLength = m_pOwner->GetLength();
  if (dlg.DoModal() != IDOK) {
    delete notch;
    return;
  }
  ShowEnt(false);
  m_pOwner->GetDynEntList().AddTail(notch);
  notch->Update(m_pOwner);
  m_pNotch = notch;
  m_Notches.push_back(notch);
  m_nCur = static_cast<int>(m_Notches.size()) - 1;
  m_List.AddNotch(notch);
  SelectRow(m_nCur);
  FillControls();
  ShowEnt(true);
}

// Erases first, while the doomed notches can still be drawn, then removes each one from the vector
// and from the owner before freeing it. A selected notch that is not in the vector is skipped.
void EditNotchesDlg::OnDelete() {
  if (m_Selected.empty() || !m_pOwner) return;
  ShowEnt(false);
  int last = -1;
  for (ENotch* n : m_Selected) {
    auto it = std::find(m_Notches.begin(), m_Notches.end(), n);
    if (it == m_Notches.end()) continue;
    last = static_cast<int>(it - m_Notches.begin());
    m_Notches.erase(it);
    Detach(m_pOwner, n);
    delete n;
  }
  Rebuild();
  ShowEnt(true);
  m_Selected.clear();
  if (m_Notches.empty()) {
    m_pNotch = nullptr;
    m_nCur = 0;
  } else {
    // The notch before the last one removed becomes current. Deleting 1 and 3 of notches 0 to 4
    // finds the second at index 2, since the vector has already shrunk, so index 1 is chosen,
    // which is the old notch 2. Deleting the first gives -1, held to 0.
    m_nCur = std::clamp(last - 1, 0, static_cast<int>(m_Notches.size()) - 1);
    m_pNotch = m_Notches[m_nCur];
    m_Selected.push_back(m_pNotch);
    SelectRow(m_nCur);
  }
  FillControls();
}

// Flips the end but keeps the distance, so the notches move to their mirrored places: with a
// length of 10, a notch 2 from the start ends up 2 from the end. This is unlike CheckItem, which
// keeps the place.
void EditNotchesDlg::OnReverseAll() {
  ShowEnt(false);
  for (ENotch* n : OwnerNotches(m_pOwner)) {
    n->SetFromEnd(!n->IsFromEnd());
    n->Update(nullptr);
  }
  m_List.Update();
  ShowEnt(true);
}

// Goes through the owner's list rather than the dialog's vector, then empties the vector, the
// selection and the rows, since they all pointed to the freed notches.
void EditNotchesDlg::OnRemoveAll() {
  ShowEnt(false);
  for (ENotch* n : OwnerNotches(m_pOwner)) {
    Detach(m_pOwner, n);
    delete n;
  }
  m_Notches.clear();
  m_Selected.clear();
  m_pNotch = nullptr;
  m_List.DeleteAllItems();
  ShowEnt(true);
  FillControls();
}

void EditNotchesDlg::OnOK() {
  // An edit still open is taken over first, so a distance just typed is not lost.
  m_List.EndEdit();
  for (ENotch* c : m_Clones) delete c;
  m_Clones.clear();
  EndDialog(IDOK);
}

void EditNotchesDlg::OnCancel() {
  // The open edit is closed while its notch still exists, because closing it can write to that
  // notch.
  m_List.EndEdit();
  if (m_pOwner) {
    ShowEnt(false);
    // All of the owner's notches are replaced, even untouched ones, so a notch pointer kept from
    // before the dialog is no longer valid after Cancel.
    for (ENotch* n : OwnerNotches(m_pOwner)) {
      Detach(m_pOwner, n);
      delete n;
    }
    // The notches as they were when the dialog opened.
    for (ENotch* c : m_Clones) {
      m_pOwner->GetDynEntList().AddTail(c);
      c->Update(m_pOwner);
    }
    // The clones now belong to the owner; emptying the vector keeps the destructor from deleting
    // them.
    m_Clones.clear();
    ShowEnt(true);
  }
  m_Notches.clear();
  m_Selected.clear();
  m_pNotch = nullptr;
  EndDialog(IDCANCEL);
}

BEGIN_MESSAGE_MAP(EditNotchesDlg, CPosEDlg)
  ON_CONTROL(NM_CLICK, 1060, OnListNotify)
  ON_CONTROL(NM_DBLCLK, 1060, OnListNotify)
  ON_CONTROL(TVN_KEYDOWN, 1060, OnListNotify)
  ON_BN_CLICKED(1026, OnPlot)
  ON_BN_CLICKED(1027, OnCut)
  ON_BN_CLICKED(1029, OnCut2)
  ON_BN_CLICKED(1083, OnInternal)
  ON_BN_CLICKED(1084, OnExternal)
  ON_BN_CLICKED(974, OnVee)
  ON_BN_CLICKED(975, OnSlit)
  ON_BN_CLICKED(976, OnTee)
  ON_BN_CLICKED(977, OnCastle)
  ON_BN_CLICKED(1092, OnRuleDistance)
  ON_BN_CLICKED(1093, OnRuleProportional)
  ON_BN_CLICKED(1094, OnRuleMoveBy)
  ON_EN_KILLFOCUS(941, OnMoveByLeft)
  ON_EN_KILLFOCUS(942, OnDepthLeft)
  ON_EN_KILLFOCUS(943, OnWidthLeft)
  ON_BN_CLICKED(991, OnAdd)
  ON_BN_CLICKED(992, OnDelete)
  ON_BN_CLICKED(993, OnReverseAll)
  ON_BN_CLICKED(994, OnRemoveAll)
END_MESSAGE_MAP()
