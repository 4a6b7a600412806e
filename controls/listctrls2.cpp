/*
 * Supplies the behaviour of list, tree and button controls laid over Qt widgets, and of icons in
 * the notification area. The option list keeps its mark as a state in the rows, which a delegate
 * reads back to paint the grade squares; the increment list builds on it, showing inches in the
 * user's unit and editing one cell at a time in a reused edit box. The tree keeps its caret (Qt's
 * current item) apart from the marked items and turns press, move and release into a selection
 * change or a drag. The button holds an image and layout settings that it can render to a picture.
 */
#include "controls/listctrls2.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QSystemTrayIcon>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#include "geometry/colordc.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/cformat.h"
#include "platform/qt/pictures.h"
#include "platform/qt/qtconv.h"
#include "platform/vkeys.h"
#include "res/tvccore_res.h"

IMPLEMENT_DYNAMIC(COptionListCtrl, CListCtrl)
IMPLEMENT_DYNAMIC(dXYListCtrl, COptionListCtrl)

BEGIN_MESSAGE_MAP(dXYListCtrl, COptionListCtrl)
  ON_EN_KILLFOCUS(dXYListCtrl::IDC_INPLACE, OnEditLeft)
END_MESSAGE_MAP()
IMPLEMENT_DYNAMIC(CTreeCtrlEx, CTreeCtrl)
IMPLEMENT_DYNAMIC(CSXButton, CButton)

namespace {
// Gives 0 for a null list or a hidden scroll bar, so callers can subtract it unconditionally.
int ScrollBarWidth(QTreeWidget* l) {
  return l && l->verticalScrollBar()->isVisible() ? l->verticalScrollBar()->width() : 0;
}
// The state picture number sits in bits 12 to 15 of the item state: 0x2000 gives 2, the marked
// picture, 0x1000 gives 1, the unmarked one, and 0 means the row has no picture.
UINT StateImage(const CListCtrl& list, int row) { return list.GetItemState(row, LVIS_STATEIMAGEMASK) >> 12; }

// The state a list keeps with a row (the list control's role of its first column).
constexpr int kRowStateRole = Qt::UserRole + 4;

// Rows of an option list: before the label a square in the row's grade colour
// against the marked row, under the row's state picture (a ring, or a dot when marked).
class OptionRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Reads the state from the first column whatever column the index is in, because that is where
  // the row's state is kept.
  static UINT StateOf(const QModelIndex& index) {
    return (index.siblingAtColumn(0).data(kRowStateRole).toUInt() & LVIS_STATEIMAGEMASK) >> 12;
  }
  // The first row whose state picture is the marked one.
  static int MarkedRow(const QAbstractItemModel* model) {
    // A null model or one without a marked row gives -1, which is then handed on as the marked row
    // for the colour.
    for (int r = 0; model && r < model->rowCount(); ++r)
      if (StateOf(model->index(r, 0)) == 2) return r;
    return -1;
  }
  // The state must be at least 1, since picture state - 1 is cut from the marker bitmap: state 1
  // takes picture 0 and state 2 takes picture 1. Callers turn state 0 away first.
  static QPixmap Square(int row, int marked, UINT state) {
    QPixmap pm(COptionListCtrl::kStateImageWidth, COptionListCtrl::kStateImageWidth);
    const COLORREF c = ColorDC::GetGradeColor(row, marked);
    pm.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    // The marker is drawn over the filled square, so the grade colour shows wherever the marker
    // picture is transparent.
    QPainter p(&pm);
    p.drawPixmap(0, 0, qt::BitmapPart(IDB_LIST_MARKERS, static_cast<int>(state) - 1, COptionListCtrl::kStateImageWidth));
    return pm;
  }

 protected:
  // Lets Qt draw the square as the row's ordinary decoration, so text and selection are still
  // painted by the base delegate. Other columns, and rows without a state picture, keep the base
  // options.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const UINT state = index.column() == 0 ? StateOf(index) : 0;
    if (state == 0) return;
    // The marked row is looked up anew at each paint, so the colours follow the mark without any
    // cached copy to keep in step.
    option->icon = QIcon(Square(index.row(), MarkedRow(index.model()), state));
    option->decorationSize = QSize(COptionListCtrl::kStateImageWidth, COptionListCtrl::kStateImageWidth);
    option->features |= QStyleOptionViewItem::HasDecoration;
  }
};

}  // namespace

// Builds the same square as the delegate, but from the control's own item states instead of the
// model. A row without a state picture gives a null pixmap.
QPixmap COptionListCtrl::RowSquare(int row) const {
  const UINT state = StateImage(*this, row);
  if (state == 0) return QPixmap();
  int marked = -1;
  for (int r = 0; r < GetItemCount() && marked < 0; ++r)
    if (StateImage(*this, r) == 2) marked = r;
  return OptionRowDelegate::Square(row, marked, state);
}

// Option list

COptionListCtrl::COptionListCtrl(bool selectable, bool checkable)
    : m_bSelectable(selectable), m_bCheckable(checkable) {}

void COptionListCtrl::InitUpdate() {
  // Bitmap 306: the unmarked and the marked picture, 16 pixels wide.
  m_StateImages = CImageList();
  // The width has to be set before SetImageList, which copies it as the width of the clickable
  // strip at the row's left.
  m_StateImages.m_cx = kStateImageWidth;
  m_StateImages.Add(2);
  SetImageList(&m_StateImages, 2);
  InsertColumn(0, "Sizes", LVCFMT_LEFT, 120);
  if (QTreeWidget* l = GetList()) {
    l->setSelectionMode(m_bSelectable ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    l->setItemDelegateForColumn(0, new OptionRowDelegate(l));
  }
}

// Type 2 is the state image list. Its width is remembered because Click compares the mouse
// position with it; a null list leaves the former width in place.
CImageList* COptionListCtrl::SetImageList(CImageList* list, int type) {
  if (type == 2 && list) m_nStateImageWidth = list->m_cx;
  return CListCtrl::SetImageList(list, type);
}

// Moves the single mark: the old row goes back to picture 1 and the new one gets picture 2. A row
// out of range, such as -1, only removes the mark, though it is still stored as the checked item.
void COptionListCtrl::CheckItem(int row) {
  // The stored row may lie past the end if rows have gone since, so it is checked against the
  // present count.
  if (m_nCheckedItem >= 0 && m_nCheckedItem < GetItemCount())
    SetItemState(m_nCheckedItem, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
  m_nLastChecked = m_nCheckedItem;
  m_nCheckedItem = row;
  if (row >= 0 && row < GetItemCount()) SetItemState(row, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
  // Every square's colour depends on the marked row, so the whole strip of squares is repainted
  // and not just the two rows whose state changed.
  if (QTreeWidget* l = GetList()) l->viewport()->update(0, 0, 16, l->viewport()->height());
}

// Text that fits within width less margin comes back unchanged. Otherwise it keeps the longest
// start that fits together with the dots; with room for 50 pixels and dots of 9, the kept part may
// take up to 41. If not even one character fits, the result is the dots alone.
CString COptionListCtrl::MakeShortString(const QFontMetrics& metrics, const CString& text, int width, int margin) {
  const QString q = FromCp1252(text);
  if (metrics.horizontalAdvance(q) <= width - margin) return text;
  const int dots = metrics.horizontalAdvance(QStringLiteral("..."));
  int n = 0;
  while (n < q.size() && metrics.horizontalAdvance(q.left(n + 1)) + dots <= width - margin) ++n;
  return ToCp1252(q.left(n)) + "...";
}

void COptionListCtrl::OnSize(int cx, int) {
  m_nListWidth = cx;
  SetColumnWidth(0, cx - ScrollBarWidth(GetList()));
}

// Returns true when the click is used up by the state picture strip, so that the caller does not
// select the row as well. With a strip of 16 pixels, x = 15 is used up and x = 16 goes on to
// selection. In a list that is not checkable the strip still swallows the click.
bool COptionListCtrl::Click(int row, CPoint point) {
  // Stored before the test, so a click below the last row leaves a negative number here.
  m_nClickedItem = row;
  if (row < 0) return false;
  // The state image sits at the row's left, before its icon.
  if (point.x < m_nStateImageWidth) {
    if (m_bCheckable) CheckItem(row);
    return true;
  }
  return false;
}

void COptionListCtrl::OnRowClicked(int row, int column, UINT flags, CPoint point) {
  if (!m_bSelectable && !m_bCheckable) return;
  if (Click(row, point)) return;
  if (m_bSelectable) CListCtrl::OnRowClicked(row, column, flags, point);
}

void COptionListCtrl::OnRowDoubleClicked(int row, int column, UINT flags, CPoint point) {
  if (!m_bSelectable && !m_bCheckable) return;
  if (Click(row, point)) return;
  if (m_bSelectable) CListCtrl::OnRowDoubleClicked(row, column, flags, point);
}

void COptionListCtrl::OnRButtonDown(UINT flags, CPoint point) {
  if (m_bSelectable || m_bCheckable) CListCtrl::OnRButtonDown(flags, point);
}

void COptionListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Without auto-repeat (bit 30 of the flags: the key was already down).
  if (key == VK_DELETE && !(flags & 0x4000)) {
    // Read before the deletion, as the row number is needed afterwards to correct the checked row.
    const int row = GetNextSelectedItem();
    if (row >= 0) {
      DeleteItem(row);
      // Keeps the mark on the same entry after the rows move up: with row 4 checked, deleting row
      // 2 makes it 3, deleting row 4 leaves none checked, and deleting row 6 changes nothing.
      if (row == m_nCheckedItem) m_nCheckedItem = -1;
      else if (row < m_nCheckedItem) --m_nCheckedItem;
    }
  }
  CListCtrl::OnKeyDown(key, repeat, flags);
}

// Grade increment list

dXYListCtrl::dXYListCtrl(bool selectable) : COptionListCtrl(selectable, false) {}

void dXYListCtrl::InitUpdate() {
  COptionListCtrl::InitUpdate();
  BuildColumns();
}

// Can be run again at any time: the value columns are removed from the right and rebuilt, while
// column 0 with the labels stays.
void dXYListCtrl::BuildColumns() {
  while (GetColumnCount() > 1) DeleteColumn(GetColumnCount() - 1);
  if (m_bOneValue) {
    InsertColumn(1, "dL", LVCFMT_RIGHT);
  } else {
    InsertColumn(1, "dX", LVCFMT_RIGHT);
    InsertColumn(2, "dY", LVCFMT_RIGHT);
  }
  m_bColumnsMade = true;
  QTreeWidget* l = GetList();
  const int client = l ? l->viewport()->width() : 0;
  int widest = 0;
  if (l)
    for (int r = 0; r < GetItemCount(); ++r)
      widest = std::max(widest, l->fontMetrics().horizontalAdvance(l->topLevelItem(r)->text(0)));
  // The label column gets the widest label plus 20 pixels, but at least a third of the view. In a
  // view of 300 with a widest label of 60 that is max(80, 100) = 100, which leaves 100 for each of
  // two value columns when no scroll bar shows.
  const int first = std::max(widest + 20, client / 3);
  SetColumnWidth(0, first);
  const int rest = std::max(0, client - first - ScrollBarWidth(l)) / m_nValues;
  for (int c = 1; c <= m_nValues; ++c) SetColumnWidth(c, rest);
}

// Any number up to 1 gives the single column and anything above gives two, so m_nValues is 1 or 2
// and can be divided by. Before InitUpdate the choice is only stored, and BuildColumns uses it
// later.
void dXYListCtrl::SetWidth(int values) {
  m_bOneValue = values <= 1;
  m_nValues = m_bOneValue ? 1 : 2;
  if (m_bColumnsMade) BuildColumns();
}

// The cell text is the only store of the value, so what GetItemValue reads back is rounded to
// three decimals of the user's unit.
bool dXYListCtrl::SetItemValue(int row, int column, double inches) {
  const CString text(cformat::Format("%.3f", CTaskManager::Units.InchesTo(inches)).c_str());
  return SetItemText(row, column, text) != FALSE;
}

double dXYListCtrl::GetItemValue(int row, int column) const {
  // Text that does not start with a number counts as 0, as atof returns 0 for it.
  return CTaskManager::Units.InchesFrom(std::atof(GetItemText(row, column).c_str()));
}

// Opens the edit on a cell, closing one that is already open and taking its text. Returns false
// for a row or column that cannot be edited, and in that case an open edit is left alone.
bool dXYListCtrl::BeginEdit(int row, int column) {
  if (row < 0 || row >= GetItemCount()) return false;
  // While tabbing, the column follows from the cell position and the argument is ignored. With two
  // values, position 5 gives column 5 % 2 + 1 = 2.
  if (m_bTabEditing) column = m_nTabPos % m_nValues + 1;
  if (column < 1 || column > m_nValues) return false;  // the row's label
  // Must come before the row and column are replaced, since EndEdit writes to the cell they name.
  if (m_nEditColumn >= 0) EndEdit(GetEditText());
  m_nEditRow = row;
  m_nEditColumn = column;
  // Numbers the value cells row by row from 0, so tabbing goes on from a clicked cell: row 2,
  // column 2 of two values is 2 * 2 + 2 - 1 = 5.
  m_nTabPos = row * m_nValues + column - 1;
  m_strEdit = GetItemText(row, column);
  QTreeWidget* l = GetList();
  // Without a list widget or an edit box the edit still counts as open; GetEditText then returns
  // the text saved from the cell.
  if (!l) return true;
  if (!m_Edit.GetWidget()) {
    if (!m_Edit.Create(0, CRect(0, 0, 60, 20), this, IDC_INPLACE)) return true;
    m_Edit.SetFormatString("%.3f");
  }
  if (QWidget* w = m_Edit.GetWidget()) {
    // Over the cell: at its left edge, one pixel above its top.
    const QRect r = l->visualItemRect(l->topLevelItem(row));
    // The cell's position is in viewport coordinates, while the edit box is placed in those of the
    // list, which also take in the header.
    const QPoint at = l->viewport()->mapTo(l, QPoint(l->header()->sectionViewportPosition(column), r.top() - 1));
    w->setGeometry(at.x(), at.y(), l->columnWidth(column), r.height() + 2);
    w->show();
    w->setFocus();
  }
  m_Edit.SetWindowText(m_strEdit);
  return true;
}

CString dXYListCtrl::GetEditText() const {
  return m_Edit.GetWidget() && m_nEditColumn >= 0 ? m_Edit.GetWindowTextString() : m_strEdit;
}

// Closes the edit and reports whether a value was written. Empty text leaves the cell as it was
// and returns false, as does a call with no edit open.
bool dXYListCtrl::EndEdit(const CString& text) {
  if (m_nEditColumn < 0 || m_bEnding) return false;
  // Guards against a second call from inside this one: hiding the focused edit box can take its
  // focus away while the edit still counts as open.
  m_bEnding = true;
  bool taken = false;
  if (!text.IsEmpty()) {
    // Held within 10000 inches either way in the user's unit, and written back.
    double inches = 0;
    if (m_Edit.GetWidget()) {
      m_Edit.SetWindowText(text);
      m_Edit.Validate(inches, -10000.0, 10000.0, &CTaskManager::Units);
    } else {
      inches = std::clamp(CTaskManager::Units.InchesFrom(std::atof(text.c_str())), -10000.0, 10000.0);
    }
    // Validated text is written through SetItemValue, so the cell ends up in the list's
    // three-decimal form however it was typed.
    SetItemValue(m_nEditRow, m_nEditColumn, inches);
    taken = true;
  }
  if (QWidget* w = m_Edit.GetWidget()) w->hide();
  SetItemState(m_nEditRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_nEditColumn = -1;
  m_nEditRow = -1;
  m_strEdit.Empty();
  m_bEnding = false;
  return taken;
}

// Steps to the next or previous value cell and wraps at both ends. With 3 rows of two values,
// going back from position 0 gives ((0 - 1) % 6 + 6) % 6 = 5, which is row 2, column 2. The added
// 6 is needed because % keeps the minus sign.
void dXYListCtrl::TabStep(bool back) {
  const int cells = GetItemCount() * m_nValues;
  if (cells == 0) return;
  if (m_nEditColumn >= 0) EndEdit(GetEditText());
  m_nTabPos = ((m_nTabPos + (back ? -1 : 1)) % cells + cells) % cells;
  // Makes BeginEdit work out the column from m_nTabPos; the 0 passed below would otherwise be
  // refused as the label column.
  m_bTabEditing = true;
  BeginEdit(m_nTabPos / m_nValues, 0);
  m_bTabEditing = false;
}

void dXYListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Delete does not remove rows here.
  CListCtrl::OnKeyDown(key, repeat, flags);
}

// Tree with a multiple selection

CTreeCtrlEx::CTreeCtrlEx() = default;

// Top-level items have depth 0, and so does a null item.
int CTreeCtrlEx::Depth(HTREEITEM item) {
  int n = 0;
  for (HTREEITEM p = item ? item->parent() : nullptr; p; p = p->parent()) ++n;
  return n;
}

bool CTreeCtrlEx::IsVisible(HTREEITEM item) const {
  for (HTREEITEM i = GetFirstVisibleItem(); i; i = GetNextVisibleItem(i))
    if (i == item) return true;
  return false;
}

// Counts just the marked items that the walk over visible items reaches, as do the searches for
// the first, next and previous marked item.
UINT CTreeCtrlEx::GetSelectedCount() const {
  UINT n = 0;
  for (HTREEITEM i = GetFirstVisibleItem(); i; i = GetNextVisibleItem(i))
    if (IsMarked(i)) ++n;
  return n;
}

HTREEITEM CTreeCtrlEx::GetFirstSelectedItem() const {
  for (HTREEITEM i = GetFirstVisibleItem(); i; i = GetNextVisibleItem(i))
    if (IsMarked(i)) return i;
  return nullptr;
}

HTREEITEM CTreeCtrlEx::GetNextSelectedItem(HTREEITEM item) const {
  for (HTREEITEM i = GetNextVisibleItem(item); i; i = GetNextVisibleItem(i))
    if (IsMarked(i)) return i;
  return nullptr;
}

HTREEITEM CTreeCtrlEx::GetPrevSelectedItem(HTREEITEM item) const {
  for (HTREEITEM i = GetPrevVisibleItem(item); i; i = GetPrevVisibleItem(i))
    if (IsMarked(i)) return i;
  return nullptr;
}

// Moves the current item without touching the marks, which NoUpdate ensures. The former value of
// quiet_ is put back instead of false, so a call made while it is set does not end the outer quiet
// period.
void CTreeCtrlEx::SetCaret(HTREEITEM item) {
  QTreeWidget* t = GetTree();
  if (!t) return;
  const bool was = quiet_;
  quiet_ = true;
  t->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
  quiet_ = was;
}

// Makes an item the caret and adds it to the marked ones; the old caret stays marked. For the item
// that is already the caret, keep returns FALSE with nothing changed, and otherwise the caret is
// taken away.
BOOL CTreeCtrlEx::SelectItemEx(HTREEITEM item, bool keep) {
  HTREEITEM caret = GetSelectedItem();
  if (item == caret) {
    if (keep) return FALSE;
    SetCaret(nullptr);
    return TRUE;
  }
  if (caret) SetItemState(caret, TVIS_SELECTED, TVIS_SELECTED);
  SetCaret(item);
  if (item) SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
  m_hFirstSelectedItem = item;
  return TRUE;
}

// Marks the range between two visible items of equal depth, in either order, and unmarks the other
// visible items. Items of another depth inside the range are unmarked too: from A to C, with A1 a
// child of A, marks A, B and C but not A1. If the ends do not qualify, nothing changes.
BOOL CTreeCtrlEx::SelectItems(HTREEITEM from, HTREEITEM to) {
  if (!from || !to || Depth(from) != Depth(to) || !IsVisible(from) || !IsVisible(to)) return FALSE;
  SetCaret(to);
  const int depth = Depth(to);
  bool inside = false;
  for (HTREEITEM i = GetFirstVisibleItem(); i; i = GetNextVisibleItem(i)) {
    const bool edge = i == from || i == to;
    if (edge && !inside) {
      inside = true;
      SetItemState(i, TVIS_SELECTED, TVIS_SELECTED);
      // With both ends the same there is no second edge to close the range, so it is closed at
      // once; otherwise the marking would run to the end.
      if (from == to) inside = false;
      continue;
    }
    if (inside) {
      SetItemState(i, Depth(i) == depth ? TVIS_SELECTED : 0, TVIS_SELECTED);
      if (edge) inside = false;
      continue;
    }
    SetItemState(i, 0, TVIS_SELECTED);
  }
  return TRUE;
}

void CTreeCtrlEx::ClearSelection(bool keepCaret) {
  for (HTREEITEM i = GetFirstVisibleItem(); i; i = GetNextVisibleItem(i)) SetItemState(i, 0, TVIS_SELECTED);
  if (!keepCaret) SetCaret(nullptr);
}

HTREEITEM CTreeCtrlEx::ItemFromData(DWORD_PTR data, HTREEITEM start) const {
  // Depth first from the start, then on through the following siblings of the start
  // and of each of its ancestors.
  std::function<HTREEITEM(HTREEITEM)> walk = [&](HTREEITEM item) -> HTREEITEM {
    // An item is tested before its children, so with duplicate data the topmost match in the
    // branch wins.
    if (GetItemData(item) == data) return item;
    for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c))
      if (HTREEITEM f = walk(c)) return f;
    return nullptr;
  };
  HTREEITEM from = start ? start : GetRootItem();
  for (HTREEITEM level = from; level; level = GetParentItem(level)) {
    // On the starting level the item itself is searched, but higher up the search begins after the
    // ancestor. The ancestors themselves are therefore not tested.
    for (HTREEITEM s = level == from ? level : GetNextSiblingItem(level); s; s = GetNextSiblingItem(s))
      if (HTREEITEM f = walk(s)) return f;
    if (!start) break;
  }
  return nullptr;
}

// Applies one click to the selection. Shift marks the range from the anchor, which stays put for
// further Shift clicks; Ctrl toggles one item, if it has the caret's depth; a plain click leaves
// just this item marked and makes it the anchor.
void CTreeCtrlEx::ApplyChange(HTREEITEM item, UINT flags) {
  HTREEITEM caret = GetSelectedItem();
  // Holds back the base class's handling of caret changes during the update, so that the one
  // TVN_SELCHANGED below, sent once the marks are final, reports the change.
  m_bSelectionChangeNotify = false;
  if (flags & MK_SHIFT) {
    if (!m_hFirstSelectedItem) m_hFirstSelectedItem = caret ? caret : item;
    SelectItems(m_hFirstSelectedItem, item);
  } else if (flags & MK_CONTROL) {
    if (!caret || Depth(item) == Depth(caret)) {
      if (caret) SetItemState(caret, TVIS_SELECTED, TVIS_SELECTED);
      SetCaret(item);
      // The caret here is the one from before the click, so a Ctrl click on it leaves it marked,
      // while any other marked item loses its mark.
      SetItemState(item, IsMarked(item) && item != caret ? 0 : TVIS_SELECTED, TVIS_SELECTED);
      if (!m_hFirstSelectedItem) m_hFirstSelectedItem = item;
    }
  } else {
    ClearSelection(true);
    SetCaret(item);
    SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
    m_hFirstSelectedItem = item;
  }
  m_bSelectionChangeNotify = true;
  // Sent even when the change was refused, for instance for a Ctrl click at another depth, so a
  // handler must not assume that the marks differ.
  TreeNotify n;
  n.itemOld = caret;
  n.itemNew = item;
  n.itemData = GetItemData(item);
  Notify(TVN_SELCHANGED, n);
}

// An unmarked item is selected at once; for a marked one the change waits for the release. A plain
// press on the caret in a tree with editable labels starts editing instead and returns before a
// click is recorded that could become a drag.
void CTreeCtrlEx::PressItem(HTREEITEM item, UINT flags, CPoint point) {
  if (!item) return;
  if (QWidget* w = GetWidget()) w->setFocus(Qt::MouseFocusReason);
  if (!(flags & (MK_SHIFT | MK_CONTROL)) && m_bEditLabels && item == GetSelectedItem()) {
    ClearSelection(true);
    EditLabel(item);
    return;
  }
  m_hClickedItem = item;
  m_ptClick = point;
  if (IsMarked(item)) m_bSelectPending = true;  // a drag may take the whole selection
  else ApplyChange(item, flags);
}

void CTreeCtrlEx::MoveTo(CPoint point) {
  if (!m_hClickedItem) return;
  const int drag = QApplication::startDragDistance();
  // Either axis is enough, and the distance must be exceeded: with a drag distance of 10, a move
  // of 10 pixels is still a click and 11 starts a drag.
  if (std::abs(point.x - m_ptClick.x) > drag || std::abs(point.y - m_ptClick.y) > drag) {
    // Dropping the pending change keeps the whole selection for the drag, as the release will no
    // longer reduce it to the clicked item.
    m_bSelectPending = false;
    TreeNotify n;
    n.itemNew = m_hClickedItem;
    n.itemState = GetItemState(m_hClickedItem, 0xFFFF);
    n.itemData = GetItemData(m_hClickedItem);
    n.point = point;
    // Cleared before the notification, so further mouse moves, even from within the handler, do
    // not start a second drag.
    m_hClickedItem = nullptr;
    Notify(TVN_BEGINDRAG, n);
  }
}

void CTreeCtrlEx::ReleaseItem(UINT flags) {
  // Carries out the change put off by PressItem, using the Shift and Ctrl state at the release and
  // not at the press.
  if (m_bSelectPending && m_hClickedItem) ApplyChange(m_hClickedItem, flags);
  m_bSelectPending = false;
  m_hClickedItem = nullptr;
}

void CTreeCtrlEx::OnLButtonDown(UINT flags, CPoint point) {
  if (HTREEITEM item = HitTest(point)) PressItem(item, flags, point);
  else CTreeCtrl::OnLButtonDown(flags, point);
}

void CTreeCtrlEx::OnLButtonUp(UINT flags, CPoint point) {
  ReleaseItem(flags);
  CTreeCtrl::OnLButtonUp(flags, point);
}

void CTreeCtrlEx::OnMouseMove(UINT flags, CPoint point) {
  MoveTo(point);
  CTreeCtrl::OnMouseMove(flags, point);
}

void CTreeCtrlEx::OnRButtonDown(UINT flags, CPoint point) {
  if (HTREEITEM item = HitTest(point))
    if (GetSelectedCount() < 2) SetCaret(item);
  CTreeCtrl::OnRButtonDown(flags, point);
}

void CTreeCtrlEx::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_UP || key == VK_DOWN) {
    HTREEITEM caret = GetSelectedItem();
    // Null at either end of the list, and also when there is no caret.
    HTREEITEM next = caret ? (key == VK_UP ? GetPrevVisibleItem(caret) : GetNextVisibleItem(caret)) : nullptr;
    if (GetKeyState(VK_SHIFT) < 0) {
      if (next) {
        // Starting from unmarked ground, the item being left is marked as well, so both ends of
        // the step belong to the selection. Moving back over marked items does not unmark them.
        if (!IsMarked(next) && caret) SetItemState(caret, TVIS_SELECTED, TVIS_SELECTED);
        SetCaret(next);
        SetItemState(next, TVIS_SELECTED, TVIS_SELECTED);
      }
      TreeNotify n;
      n.key = key;
      n.itemNew = GetSelectedItem();
      Notify(TVN_KEYDOWN, n);
      return;
    }
    ClearSelection(true);
    // At the end of the list, or without a caret, the marks are still cleared but the key goes no
    // further.
    if (next) CTreeCtrl::OnKeyDown(key, repeat, flags);
    return;
  }
  CTreeCtrl::OnKeyDown(key, repeat, flags);
}

void CTreeCtrlEx::OnCaretChanged(HTREEITEM oldItem, HTREEITEM newItem) {
  if (m_bSelectionChangeNotify) CTreeCtrl::OnCaretChanged(oldItem, newItem);
}

// Image button

CSXButton::CSXButton() = default;

// An icon takes precedence over a bitmap, and with neither the button's picture is removed.
// Without a widget the settings are merely kept.
void CSXButton::Repaint() {
  auto* b = qobject_cast<QPushButton*>(GetWidget());
  if (!b) return;
  if (!m_Icon.isNull()) b->setIcon(m_Icon);
  else if (!m_Bitmap.isNull()) b->setIcon(QIcon(QPixmap::fromImage(m_Bitmap)));
  else b->setIcon(QIcon());
  b->setIconSize(QSize(m_ImageSize.cx, m_ImageSize.cy));
  b->update();
}

bool CSXButton::SetIcon(UINT id, int width, int height) {
  QIcon icon = qt::LoadIcon(id);
  // An unknown icon leaves the former image untouched. On success the bitmaps are dropped, so just
  // one kind of image is held at a time.
  if (icon.isNull()) return false;
  m_Icon = icon;
  m_Bitmap = QImage();
  m_DisabledBitmap = QImage();
  m_ImageSize = CSize(width, height);
  Repaint();
  return true;
}

// Prepares the normal and the disabled picture up front. Every failure returns before the members
// are assigned, so the former image survives.
bool CSXButton::MakeBitmaps(UINT id, int width, int height, bool masked, COLORREF mask) {
  const PictureRes* pic = FindPictureRes(PictureKind::bitmap, id);
  if (!pic || width <= 0 || height <= 0) return false;
  QImage src = qt::ImageOf(*pic).convertToFormat(QImage::Format_ARGB32);
  if (src.isNull()) return false;
  // The default scaling picks existing pixels without blending them, so the exact comparison with
  // the mask colour still works afterwards.
  src = src.scaled(width, height);
  const QColor face = QApplication::palette().color(QPalette::Button);
  QImage normal = src, disabled = src;
  const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      const QRgb p = src.pixel(x, y);
      // Transparent pixels and the mask colour take the face (normal) or white (disabled).
      const bool background = qAlpha(p) == 0 || (masked && (p | 0xFF000000) == (key | 0xFF000000));
      if (background) {
        normal.setPixel(x, y, face.rgb());
        disabled.setPixel(x, y, qRgb(255, 255, 255));
      }
    }
  m_Bitmap = normal;
  m_DisabledBitmap = disabled;
  m_Icon = QIcon();
  m_ImageSize = CSize(width, height);
  Repaint();
  return true;
}

bool CSXButton::SetBitmap(UINT id, int width, int height) { return MakeBitmaps(id, width, height, false, 0); }
bool CSXButton::SetMaskedBitmap(UINT id, int width, int height, COLORREF mask) {
  return MakeBitmaps(id, width, height, true, mask);
}

void CSXButton::SetColorTab(COLORREF colour) {
  m_bColorTab = true;
  m_crColorTab = colour;
  Repaint();
}

bool CSXButton::SetDefaultButton(bool on) {
  const bool was = m_bDefault;
  m_bDefault = on;
  if (auto* b = qobject_cast<QPushButton*>(GetWidget())) {
    // Clears the Qt default from the buttons of the whole window, this one included, before it is
    // set here.
    if (on)
      for (QPushButton* other : b->window()->findChildren<QPushButton*>()) other->setDefault(false);
    b->setDefault(on);
  }
  Repaint();
  return was;
}

int CSXButton::SetImageOffset(int offset) {
  const int was = m_nImageOffset;
  m_nImageOffset = offset;
  // Offsets switch to the automatic layout and fixed positions switch it off, so the last kind of
  // setter called decides how Layout works.
  m_bAutoLayout = true;
  Repaint();
  return was;
}

int CSXButton::SetTextOffset(int offset) {
  const int was = m_nTextOffset;
  m_nTextOffset = offset;
  m_bAutoLayout = true;
  Repaint();
  return was;
}

CPoint CSXButton::SetImagePos(CPoint pos) {
  const CPoint was = m_ptImage;
  m_ptImage = pos;
  m_bAutoLayout = false;
  Repaint();
  return was;
}

CPoint CSXButton::SetTextPos(CPoint pos) {
  const CPoint was = m_ptText;
  m_ptText = pos;
  m_bAutoLayout = false;
  Repaint();
  return was;
}

// Places image and text in the button. In the automatic layout, a button of 100 by 30 with a 16
// pixel image, both offsets 4 and text of 40 by 12 puts the image at (4, 7); the text starts from
// 4 + 16 + 4 = 24 and is centred in the rest, at 24 + (100 - 24 - 40) / 2 = 42, with y = 9 - 1 =
// 8.
void CSXButton::Layout(CSize button, CSize text, CPoint& image, CPoint& textAt) const {
  const int iw = HasImage() ? m_ImageSize.cx : 0, ih = HasImage() ? m_ImageSize.cy : 0;
  const bool hasText = text.cx > 0;
  const auto centre = [](int outer, int inner) { return (outer - inner) / 2; };
  if (!m_bAutoLayout) {
    // A negative coordinate means centred, separately for each axis.
    image.x = m_ptImage.x < 0 ? centre(button.cx, iw) : m_ptImage.x;
    image.y = m_ptImage.y < 0 ? centre(button.cy, ih) : m_ptImage.y;
    textAt.x = m_ptText.x < 0 ? centre(button.cx, text.cx) : m_ptText.x;
    textAt.y = m_ptText.y < 0 ? centre(button.cy, text.cy) - 1 : m_ptText.y;
    return;
  }
  if (hasText) image = CPoint(m_nImageOffset, centre(button.cy, ih));
  else image = CPoint(centre(button.cx, iw), centre(button.cy, ih));
  if (HasImage()) {
    const int left = m_nImageOffset + iw + m_nTextOffset;
    // Text wider than the remaining room starts right after the image and runs over at the right,
    // instead of sliding under the image.
    textAt.x = left + std::max(0, (button.cx - left - text.cx) / 2);
  } else {
    textAt.x = centre(button.cx, text.cx);
  }
  textAt.y = centre(button.cy, text.cy) - 1;
}

QImage CSXButton::Render() const {
  const QWidget* w = GetWidget();
  const QSize size = w ? w->size() : QSize(80, 24);
  QImage out(size, QImage::Format_RGB32);
  out.fill(QApplication::palette().color(QPalette::Button));
  QPainter p(&out);
  const bool enabled = !w || w->isEnabled();
  // One less than the size, because drawRect with a thin pen draws its right and bottom lines one
  // pixel beyond the rectangle's size.
  QRect frame(0, 0, size.width() - 1, size.height() - 1);
  if (m_bDefault) {
    p.setPen(Qt::black);
    p.drawRect(frame);
    frame.adjust(1, 1, -1, -1);
  }
  p.setPen(QApplication::palette().color(QPalette::Dark));
  p.drawRect(frame);
  if (m_bColorTab) {
    p.setPen(QColor(GetRValue(m_crColorTab), GetGValue(m_crColorTab), GetBValue(m_crColorTab)));
    // Draws a filled corner triangle whose rows shrink from 7 pixels to 1; the last pass has no
    // width left and is skipped.
    for (int i = 0; i < 8; ++i)
      if (7 - i > 0) p.drawLine(frame.left() + 1, frame.top() + 1 + i, frame.left() + 1 + (7 - i) - 1, frame.top() + 1 + i);
  }
  QString text = w ? static_cast<const QPushButton*>(w)->text() : QString();
  text.remove('&');
  const QFontMetrics fm = w ? w->fontMetrics() : QFontMetrics(QApplication::font());
  const CSize ts = text.isEmpty() ? CSize(0, 0) : CSize(fm.horizontalAdvance(text), fm.height());
  CPoint at, tat;
  Layout(CSize(size.width(), size.height()), ts, at, tat);
  if (!m_Icon.isNull()) {
    p.drawPixmap(at.x, at.y, m_Icon.pixmap(m_ImageSize.cx, m_ImageSize.cy, enabled ? QIcon::Normal : QIcon::Disabled));
  } else if (!m_Bitmap.isNull()) {
    p.drawImage(at.x, at.y, enabled ? m_Bitmap : m_DisabledBitmap);
  }
  if (!text.isEmpty()) {
    p.setPen(QApplication::palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // drawText takes the baseline, while Layout gives the top of the text, hence the added ascent.
    p.drawText(tat.x, tat.y + fm.ascent(), text);
  }
  return out;
}

// Notification-area icon

namespace {
// Owns the icons, one for each pair of window and id. The map is created at first use, and
// removing an entry destroys its icon.
std::map<std::pair<CWnd*, UINT>, std::unique_ptr<QSystemTrayIcon>>& TrayIcons() {
  static std::map<std::pair<CWnd*, UINT>, std::unique_ptr<QSystemTrayIcon>> icons;
  return icons;
}
}  // namespace

// Cuts the tip to 63 characters, so one of 70 loses its last 7; a null tip gives an empty text.
CString TaskBarTipText(const char* tip) {
  if (!tip) return CString();
  CString s(tip);
  return s.GetLength() > 63 ? s.Left(63) : s;
}

bool MyTaskBarAddIcon(CWnd* window, UINT id, const QIcon& icon, const char* tip) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  // Looking the pair up also creates an empty entry, which is filled at once. Adding an existing
  // pair again therefore changes its icon and tip instead of making a second one.
  auto& slot = TrayIcons()[{window, id}];
  if (!slot) slot = std::make_unique<QSystemTrayIcon>();
  slot->setIcon(icon);
  slot->setToolTip(FromCp1252(TaskBarTipText(tip)));
  slot->show();
  return true;
}

bool MyTaskBarDeleteIcon(CWnd* window, UINT id) { return TrayIcons().erase({window, id}) > 0; }

CString MyTaskBarTip(CWnd* window, UINT id) {
  // Uses find, so asking for the tip of an unknown icon does not leave an empty entry in the map.
  auto it = TrayIcons().find({window, id});
  return it == TrayIcons().end() ? CString() : ToCp1252(it->second->toolTip());
}
