/*
 * Gives Win32-style tree and report list controls on top of QTreeWidget, with each row or node
 * kept as a QTreeWidgetItem whose extra values sit in custom roles of column 0. Create or
 * CreateOver has to run first, because it builds the widget and wires its signals; until then the
 * widget lookup gives null and the calls that need it fail or return empty values. Events from Qt
 * and from program calls end in Notify, which stores the details in notify_ and then sends the
 * bare code to the parent. In the tree, quiet_ mutes Qt's own current-item signal while the code
 * changes items, so that a method can report the change itself or not at all.
 */
#include "controls/treelistctrl.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "platform/qt/qmwidget.h"
#include "platform/qt/qtconv.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(CTreeCtrl, CWidgetWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWidgetWnd)

namespace {

// What an item keeps beside its text.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelImageRole = Qt::UserRole + 3;
constexpr int kStateRole = Qt::UserRole + 4;

// These handles are marker values, not pointers to items, so they must be filtered out before a
// handle is dereferenced. Null is not among them and needs its own test.
bool IsSentinel(HTREEITEM item) { return item == TVI_ROOT || item == TVI_FIRST || item == TVI_LAST; }

// Runs f with the flag set and then puts back the earlier value rather than false, so a call
// nested in another leaves the outer one still muted. The result of f is stored, so f must return
// something; that is why the lambdas passed in end with return 0.
template <class F>
auto Quietly(bool& flag, F f) {
  const bool was = flag;
  flag = true;
  auto r = f();
  flag = was;
  return r;
}

// The rectangle holds edges, while Qt wants a size: left 10 and right 110 give a width of 100. The
// area is a Qt child of the parent's widget and is destroyed with it.
QWidget* MakeParentArea(CWnd* parent, const tagRECT& rect) {
  QWidget* p = CWidgetWnd::WidgetOf(parent);
  auto* area = new QWidget(p);
  area->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  return area;
}

}  // namespace

namespace qt {

// Puts a control into the placeholder that a dialog holds for this id. On success the layout makes
// the widget a child of the area, so Qt owns it from then on; on false the widget is untouched and
// still belongs to the caller.
bool PlaceInCustomArea(CWidgetWnd* parent, int id, QWidget* widget) {
  QWidget* area = parent ? parent->FindChildById(id) : nullptr;
  if (!area) return false;
  // The area's stand-in object lets it go, so the control's parent is the dialog.
  if (CWidgetWnd* old = CWidgetWnd::FromWidget(area)) old->UnsubclassWindow();
  // The control takes over the plain number as its object name below, so the area needs a
  // different one: for id 1005 the area becomes "area1005" and the control "1005".
  area->setObjectName(QString("area%1").arg(id));
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(widget);
  widget->setObjectName(QString::number(id));
  // The dialog took its size from the empty area: one not yet shown grows to show the
  // control at its own size.
  QWidget* top = area->window();
  // The layout has to be recalculated before sizeHint is read, or the hint would still describe
  // the empty area. expandedTo takes the larger value in each direction, so the dialog never
  // shrinks: 300x200 with a hint of 280x260 becomes 300x260. A window already on screen keeps its
  // size.
  if (top && top != area && !top->isVisible() && top->layout()) {
    area->updateGeometry();
    top->layout()->invalidate();
    top->layout()->activate();
    top->resize(top->size().expandedTo(top->sizeHint()));
  }
  return true;
}

}  // namespace qt

// Tree

CTreeCtrl::CTreeCtrl() = default;
CTreeCtrl::~CTreeCtrl() = default;

// Gives null before creation, and also if the attached widget is of another type, so callers test
// the result.
QTreeWidget* CTreeCtrl::GetTree() const { return qobject_cast<QTreeWidget*>(GetWidget()); }

// The tree is the context object of the connections, so they end when the tree is destroyed. The
// lambdas hold this, which therefore has to stay alive for as long as the tree can send signals.
void CTreeCtrl::Wire(QTreeWidget* tree) {
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  AttachWidget(tree, false);
  QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
    // Qt passes the new item first, while OnCaretChanged takes the old one first, hence the
    // swapped arguments.
    if (!quiet_) OnCaretChanged(before, now);
  });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree,
                   [this](QTreeWidgetItem* item, int) { OnItemDoubleClicked(item); });
  QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [this](QTreeWidgetItem* item) {
    TreeNotify n;
    n.itemNew = item;
    n.itemData = GetItemData(item);
    Notify(TVN_ITEMEXPANDING, n);
  });
}

BOOL CTreeCtrl::Create(DWORD /*style*/, const tagRECT& rect, CWnd* parent, UINT id) {
  QWidget* area = MakeParentArea(parent, rect);
  auto* tree = new QmWidget<QTreeWidget>(area);
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tree);
  tree->setObjectName(QString::number(id));
  Wire(tree);
  return TRUE;
}

// The tree has no Qt parent until it is placed, so a failed placement must delete it here. Wiring
// waits until the placement has succeeded.
BOOL CTreeCtrl::CreateOver(CWidgetWnd* parent, int id) {
  auto* tree = new QmWidget<QTreeWidget>;
  if (!qt::PlaceInCustomArea(parent, id, tree)) {
    delete tree;
    return FALSE;
  }
  Wire(tree);
  return TRUE;
}

// A null or marker parent means the top level. The new item goes to the end unless told otherwise:
// TVI_FIRST gives index 0, and a real sibling gives the place after it, so following the item at
// index 1 yields index 2. A sibling that is not under this parent is not found, and the item is
// appended.
HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  QTreeWidget* t = GetTree();
  if (!t) return nullptr;
  auto* item = new QTreeWidgetItem(QStringList{FromCp1252(CString(text))});
  item->setData(0, kImageRole, image);
  item->setData(0, kSelImageRole, selectedImage);
  item->setData(0, kStateRole, 0u);
  item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
  QTreeWidgetItem* p = (!parent || IsSentinel(parent)) ? nullptr : parent;
  const int count = p ? p->childCount() : t->topLevelItemCount();
  int index = count;
  if (after == TVI_FIRST) {
    index = 0;
  } else if (after && !IsSentinel(after)) {
    const int at = p ? p->indexOfChild(after) : t->indexOfTopLevelItem(after);
    if (at >= 0) index = at + 1;
  }
  // A change of the current item that Qt makes during the insertion is not reported to the parent
  // window.
  Quietly(quiet_, [&] {
    if (p) p->insertChild(index, item);
    else t->insertTopLevelItem(index, item);
    return 0;
  });
  // Each insertion opens the parent item, even one that had been collapsed before.
  if (p) p->setExpanded(true);
  return item;
}

// Deletes the item with its whole subtree. The caret is lost when the current item is the deleted
// one or lies below it, so the walk up the parents must come before the delete, while those
// pointers are still valid.
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
  QTreeWidget* t = GetTree();
  if (!t || !item) return FALSE;
  if (item == TVI_ROOT) return DeleteAllItems();
  HTREEITEM before = t->currentItem();
  bool caretGoes = false;
  for (QTreeWidgetItem* i = before; i; i = i->parent())
    if (i == item) caretGoes = true;
  Quietly(quiet_, [&] {
    delete item;
    return 0;
  });
  // Qt's signal was muted during the delete, so the parent gets one message here, with whatever
  // item is current now. The old item is not passed on, because it has been freed.
  if (caretGoes) {
    TreeNotify n;
    n.itemNew = t->currentItem();
    Notify(TVN_SELCHANGED, n);
  }
  return TRUE;
}

// Unlike DeleteItem on a node that holds the caret, this sends no selection message.
BOOL CTreeCtrl::DeleteAllItems() {
  QTreeWidget* t = GetTree();
  if (!t) return FALSE;
  Quietly(quiet_, [&] {
    t->clear();
    return 0;
  });
  return TRUE;
}

UINT CTreeCtrl::GetCount() const {
  QTreeWidget* t = GetTree();
  if (!t) return 0;
  UINT n = 0;
  // Visits the items at all levels, including those under collapsed parents, so the cost grows
  // with the size of the tree.
  for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
  return n;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  return item && !IsSentinel(item) ? ToCp1252(item->text(0)) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
  if (!item || IsSentinel(item)) return FALSE;
  item->setText(0, FromCp1252(CString(text)));
  return TRUE;
}

// The zero for a null handle matters to OnCaretChanged, which asks for the data of the new item
// even when nothing is current any more.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  return item && !IsSentinel(item) ? static_cast<DWORD_PTR>(item->data(0, kDataRole).toULongLong()) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  if (!item || IsSentinel(item)) return FALSE;
  item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
  return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  if (!item || IsSentinel(item)) return FALSE;
  image = item->data(0, kImageRole).toInt();
  selectedImage = item->data(0, kSelImageRole).toInt();
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  if (!item || IsSentinel(item)) return FALSE;
  item->setData(0, kImageRole, image);
  item->setData(0, kSelImageRole, selectedImage);
  return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
  if (!item || IsSentinel(item)) return 0;
  UINT state = item->data(0, kStateRole).toUInt();
  // An item that the user opened reports TVIS_EXPANDED although no call ever stored that bit.
  if (item->isExpanded()) state |= TVIS_EXPANDED;
  return state & mask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
  if (!item || IsSentinel(item)) return FALSE;
  const UINT old = item->data(0, kStateRole).toUInt();
  // Only the bits in mask change: old 6 with mask 2 and state 0 gives 4.
  const UINT now = (old & ~mask) | (state & mask);
  item->setData(0, kStateRole, now);
  // The marked items show as selected.
  if (mask & TVIS_SELECTED) {
    // Selecting an item this way does not move the caret: GetSelectedItem reads the current item,
    // which setSelected leaves alone.
    Quietly(quiet_, [&] {
      item->setSelected((now & TVIS_SELECTED) != 0);
      return 0;
    });
  }
  if (mask & TVIS_EXPANDED) item->setExpanded((state & TVIS_EXPANDED) != 0);
  return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  QTreeWidget* t = GetTree();
  return t && t->topLevelItemCount() ? t->topLevelItem(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return item && !IsSentinel(item) ? item->parent() : nullptr; }

// Null is treated like TVI_ROOT and gives the first top-level item, so a walk over the tree can
// start from either.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  if (!item || item == TVI_ROOT) return GetRootItem();
  if (IsSentinel(item)) return nullptr;
  return item->childCount() ? item->child(0) : nullptr;
}

// A top-level item has no parent item, so its position has to come from the tree itself. The last
// sibling gives null.
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  QTreeWidget* t = GetTree();
  if (!t || !item || IsSentinel(item)) return nullptr;
  if (QTreeWidgetItem* p = item->parent()) {
    const int i = p->indexOfChild(item) + 1;
    return i < p->childCount() ? p->child(i) : nullptr;
  }
  const int i = t->indexOfTopLevelItem(item) + 1;
  return i < t->topLevelItemCount() ? t->topLevelItem(i) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
  QTreeWidget* t = GetTree();
  if (!t || !item || IsSentinel(item)) return nullptr;
  if (QTreeWidgetItem* p = item->parent()) {
    const int i = p->indexOfChild(item) - 1;
    return i >= 0 ? p->child(i) : nullptr;
  }
  const int i = t->indexOfTopLevelItem(item) - 1;
  return i >= 0 ? t->topLevelItem(i) : nullptr;
}

// Visible in these three methods means reachable through open parents, not scrolled into view.
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetRootItem(); }

// Goes down into an open item first, otherwise climbs until some ancestor has a next sibling. With
// A open over its only child B, and C after A, the item after A is B, and from B the climb reaches
// A and returns C. The last item gives null.
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const {
  if (!item || IsSentinel(item)) return nullptr;
  if (item->isExpanded() && item->childCount()) return item->child(0);
  for (HTREEITEM i = item; i; i = i->parent())
    if (HTREEITEM next = GetNextSiblingItem(i)) return next;
  return nullptr;
}

// The reverse walk: from C the previous sibling is A, and since A is open the loop descends to its
// last child B. A first child gives its parent, and the first top-level item gives null.
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM item) const {
  if (!item || IsSentinel(item)) return nullptr;
  HTREEITEM prev = GetPrevSiblingItem(item);
  if (!prev) return item->parent();
  while (prev->isExpanded() && prev->childCount()) prev = prev->child(prev->childCount() - 1);
  return prev;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
  if (!item || item == TVI_ROOT) return GetRootItem() != nullptr;
  return !IsSentinel(item) && item->childCount() > 0;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
  QTreeWidget* t = GetTree();
  return t ? t->currentItem() : nullptr;
}

// Null or a marker clears the selection. Choosing the item that is already current succeeds
// without a message.
BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
  QTreeWidget* t = GetTree();
  if (!t) return FALSE;
  if (IsSentinel(item)) item = nullptr;
  HTREEITEM before = t->currentItem();
  if (before == item) return TRUE;
  Quietly(quiet_, [&] {
    if (item) {
      t->setCurrentItem(item);
    } else {
      // The highlight is separate from the current item in Qt, so it is cleared explicitly as
      // well.
      t->setCurrentItem(nullptr);
      t->clearSelection();
    }
    return 0;
  });
  // Called after the muting has ended, so the parent gets exactly one message for this change, and
  // a handler that selects something else finds quiet_ back at its earlier value.
  OnCaretChanged(before, item);
  return TRUE;
}

// Any code other than 2 or 3 closes the item, just as 1 does.
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
  if (!item || IsSentinel(item)) return FALSE;
  // 1 collapse, 2 expand, 3 toggle.
  const bool open = code == 2 || (code == 3 && !item->isExpanded());
  item->setExpanded(open);
  return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
  QTreeWidget* t = GetTree();
  if (!t || !item || IsSentinel(item)) return FALSE;
  // The ancestors are opened first, because an item under a closed parent has no position to
  // scroll to.
  for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
  t->scrollToItem(item);
  return TRUE;
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int type) {
  // The slot is a reference to the chosen member, so the assignment below changes that member.
  // Only the pointer is kept: the list is neither copied nor freed here, and the previous one goes
  // back to the caller.
  CImageList*& slot = type == 2 ? stateImages_ : images_;
  CImageList* old = slot;
  slot = list;
  return old;
}

bool CTreeCtrl::EditLabel(HTREEITEM item) {
  QTreeWidget* t = GetTree();
  if (!t || !item || IsSentinel(item) || !m_bEditLabels) return false;
  // Tree items are not editable by default in Qt, and editItem would open no editor without this
  // flag.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  t->editItem(item);
  return true;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
  QTreeWidget* t = GetTree();
  if (flags) *flags = 0;
  if (!t) return nullptr;
  // itemAt expects viewport coordinates, while the point is relative to the whole widget including
  // its frame.
  const QPoint vp = t->viewport()->mapFrom(t, QPoint(point.x, point.y));
  HTREEITEM item = t->itemAt(vp);
  if (flags && item) *flags = 0x0004;  // on the label
  return item;
}

// The details must be stored before the code is sent, since the code alone reaches the parent. The
// next message overwrites notify_, so a handler that may cause another one has to copy what it
// needs first.
void CTreeCtrl::Notify(int code, const TreeNotify& info) {
  notify_ = info;
  NotifyParent(code);
}

void CTreeCtrl::OnCaretChanged(HTREEITEM oldItem, HTREEITEM newItem) {
  TreeNotify n;
  n.itemOld = oldItem;
  n.itemNew = newItem;
  n.itemData = GetItemData(newItem);
  Notify(TVN_SELCHANGED, n);
}

void CTreeCtrl::OnItemDoubleClicked(HTREEITEM item) {
  TreeNotify n;
  n.itemNew = item;
  Notify(NM_DBLCLK, n);
}

// Enter is reported as NM_RETURN and goes no further. Other keys are reported before the base
// class handles them, so itemNew is the caret from before any move the key makes.
void CTreeCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  TreeNotify n;
  n.key = key;
  n.itemNew = GetSelectedItem();
  if (key == VK_RETURN) {
    Notify(NM_RETURN, n);
    return;
  }
  Notify(TVN_KEYDOWN, n);
  CWidgetWnd::OnKeyDown(key, repeat, flags);
}

void CTreeCtrl::OnSetFocus(CWnd* old) {
  CWidgetWnd::OnSetFocus(old);
  Notify(NM_SETFOCUS, TreeNotify{});
}

void CTreeCtrl::OnKillFocus(CWnd* next) {
  CWidgetWnd::OnKillFocus(next);
  Notify(NM_KILLFOCUS, TreeNotify{});
}

// Report list

CListCtrl::CListCtrl() = default;
CListCtrl::~CListCtrl() = default;

QTreeWidget* CListCtrl::GetList() const { return qobject_cast<QTreeWidget*>(GetWidget()); }

// Rows are top-level items, so the space for expanders is switched off. The list starts without
// columns; InsertColumn adds them, and InsertItem adds one if there is still none.
void CListCtrl::Wire(QTreeWidget* list) {
  list->setRootIsDecorated(false);
  list->setColumnCount(0);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->header()->setSectionsClickable(true);
  AttachWidget(list, false);
  QObject::connect(list, &QTreeWidget::itemClicked, list, [this, list](QTreeWidgetItem* item, int column) {
    const QRect r = list->visualItemRect(item);
    // The reported point is the centre of the row, not the mouse position, converted to the list
    // coordinates that HitTest also takes.
    const QPoint p = list->viewport()->mapTo(list, r.center());
    OnRowClicked(list->indexOfTopLevelItem(item), column, CurrentMouseFlags(), CPoint(p.x(), p.y()));
  });
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, list, [this, list](QTreeWidgetItem* item, int column) {
    const QRect r = list->visualItemRect(item);
    const QPoint p = list->viewport()->mapTo(list, r.center());
    OnRowDoubleClicked(list->indexOfTopLevelItem(item), column, CurrentMouseFlags(), CPoint(p.x(), p.y()));
  });
  QObject::connect(list->header(), &QHeaderView::sectionClicked, list, [this](int c) { OnHeaderClicked(c); });
  QObject::connect(list->header(), &QHeaderView::sectionDoubleClicked, list,
                   [this](int c) { OnHeaderDoubleClicked(c); });
}

BOOL CListCtrl::Create(DWORD /*style*/, const tagRECT& rect, CWnd* parent, UINT id) {
  QWidget* area = MakeParentArea(parent, rect);
  auto* list = new QmWidget<QTreeWidget>(area);
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list);
  list->setObjectName(QString::number(id));
  Wire(list);
  return TRUE;
}

// Ownership works as in the tree: a failed placement leaves the list without a parent, so it is
// deleted here.
BOOL CListCtrl::CreateOver(CWidgetWnd* parent, int id) {
  auto* list = new QmWidget<QTreeWidget>;
  if (!qt::PlaceInCustomArea(parent, id, list)) {
    delete list;
    return FALSE;
  }
  Wire(list);
  return TRUE;
}

// The header can only grow at its end, so the existing headings, formats and widths are read out,
// the new column is put between them, and all are written back. A position past the end is pulled
// in, so 5 in a list of two columns becomes 2; the position really used is returned, or -1 on
// failure.
int CListCtrl::InsertColumn(int column, const char* heading, int format, int width) {
  QTreeWidget* l = GetList();
  if (!l || column < 0) return -1;
  const int count = l->columnCount();
  column = std::min(column, count);
  QTreeWidgetItem* header = l->headerItem();
  std::vector<QString> texts;
  std::vector<int> formats, widths;
  for (int c = 0; c < count; ++c) {
    texts.push_back(header->text(c));
    formats.push_back(header->data(c, kDataRole).toInt());
    widths.push_back(l->columnWidth(c));
  }
  texts.insert(texts.begin() + column, FromCp1252(CString(heading)));
  formats.insert(formats.begin() + column, format);
  // A negative width stands for no wish and becomes 100.
  widths.insert(widths.begin() + column, width < 0 ? 100 : width);
  l->setColumnCount(count + 1);
  for (int c = 0; c <= count; ++c) {
    header->setText(c, texts[c]);
    // On the header item this role holds the column format, which GetColumnFormat reads back. A
    // format that is neither centre nor right is shown left-aligned.
    header->setData(c, kDataRole, formats[c]);
    const Qt::Alignment a = formats[c] == LVCFMT_CENTER  ? Qt::AlignHCenter
                            : formats[c] == LVCFMT_RIGHT ? Qt::AlignRight
                                                         : Qt::AlignLeft;
    header->setTextAlignment(c, a | Qt::AlignVCenter);
    l->setColumnWidth(c, widths[c]);
  }
  // The rows' cells move right with the new column.
  for (int r = 0; r < l->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = l->topLevelItem(r);
    // Runs from the right so that no cell is overwritten before it is copied. With cells a, b, c
    // and a new column 1, cell 3 gets c, cell 2 gets b, and cell 1 is then emptied. Only text
    // moves, so the row's data, image and state stay in column 0, where the row methods look for
    // them.
    for (int c = count; c > column; --c) item->setText(c, item->text(c - 1));
    if (column < count) item->setText(column, QString());
  }
  return column;
}

BOOL CListCtrl::DeleteColumn(int column) {
  QTreeWidget* l = GetList();
  if (!l || column < 0 || column >= l->columnCount()) return FALSE;
  const int count = l->columnCount();
  QTreeWidgetItem* header = l->headerItem();
  // Runs from the left, each column taking over its right neighbour. Deleting column 0 of a, b, c
  // first gives b, c, c, and the surplus last column is cut off after the loop.
  for (int c = column; c + 1 < count; ++c) {
    header->setText(c, header->text(c + 1));
    header->setData(c, kDataRole, header->data(c + 1, kDataRole));
    l->setColumnWidth(c, l->columnWidth(c + 1));
    for (int r = 0; r < l->topLevelItemCount(); ++r) l->topLevelItem(r)->setText(c, l->topLevelItem(r)->text(c + 1));
  }
  l->setColumnCount(count - 1);
  return TRUE;
}

int CListCtrl::GetColumnCount() const {
  QTreeWidget* l = GetList();
  return l ? l->columnCount() : 0;
}

CString CListCtrl::GetColumnHeading(int column) const {
  QTreeWidget* l = GetList();
  return l && column >= 0 && column < l->columnCount() ? ToCp1252(l->headerItem()->text(column)) : CString();
}

int CListCtrl::GetColumnFormat(int column) const {
  QTreeWidget* l = GetList();
  return l && column >= 0 && column < l->columnCount() ? l->headerItem()->data(column, kDataRole).toInt() : 0;
}

int CListCtrl::GetColumnWidth(int column) const {
  QTreeWidget* l = GetList();
  return l && column >= 0 && column < l->columnCount() ? l->columnWidth(column) : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
  QTreeWidget* l = GetList();
  if (!l || column < 0 || column >= l->columnCount()) return FALSE;
  l->setColumnWidth(column, width);
  return TRUE;
}

// The row is forced into range, so -5 inserts at the top and 99 in a list of three rows appends at
// 3. Callers should go on with the returned row, not the one they passed.
int CListCtrl::InsertItem(int row, const char* text, int image) {
  QTreeWidget* l = GetList();
  if (!l) return -1;
  if (l->columnCount() == 0) l->setColumnCount(1);
  row = std::clamp(row, 0, l->topLevelItemCount());
  auto* item = new QTreeWidgetItem;
  item->setText(0, FromCp1252(CString(text)));
  item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
  item->setData(0, kImageRole, image);
  item->setData(0, kStateRole, 0u);
  l->insertTopLevelItem(row, item);
  return row;
}

BOOL CListCtrl::DeleteItem(int row) {
  QTreeWidget* l = GetList();
  if (!l || row < 0 || row >= l->topLevelItemCount()) return FALSE;
  // Taking the row out hands its ownership to this code, so it has to be deleted here.
  delete l->takeTopLevelItem(row);
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  QTreeWidget* l = GetList();
  if (!l) return FALSE;
  l->clear();
  return TRUE;
}

int CListCtrl::GetItemCount() const {
  QTreeWidget* l = GetList();
  return l ? l->topLevelItemCount() : 0;
}

// The column needs no test, since Qt gives an empty text for a column that the item does not have.
CString CListCtrl::GetItemText(int row, int column) const {
  QTreeWidget* l = GetList();
  if (!l || row < 0 || row >= l->topLevelItemCount()) return CString();
  return ToCp1252(l->topLevelItem(row)->text(column));
}

BOOL CListCtrl::SetItemText(int row, int column, const char* text) {
  QTreeWidget* l = GetList();
  if (!l || row < 0 || row >= l->topLevelItemCount() || column < 0) return FALSE;
  if (column >= l->columnCount()) return FALSE;
  l->topLevelItem(row)->setText(column, FromCp1252(CString(text)));
  return TRUE;
}

// Zero is also the value of a new row, so it does not tell a bad row number from a row without
// data.
DWORD_PTR CListCtrl::GetItemData(int row) const {
  QTreeWidget* l = GetList();
  if (!l || row < 0 || row >= l->topLevelItemCount()) return 0;
  return static_cast<DWORD_PTR>(l->topLevelItem(row)->data(0, kDataRole).toULongLong());
}

BOOL CListCtrl::SetItemData(int row, DWORD_PTR data) {
  QTreeWidget* l = GetList();
  if (!l || row < 0 || row >= l->topLevelItemCount()) return FALSE;
  l->topLevelItem(row)->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
  return TRUE;
}

UINT CListCtrl::GetItemState(int row, UINT mask) const {
  QTreeWidget* l = GetList();
  if (!l || row < 0 || row >= l->topLevelItemCount()) return 0;
  QTreeWidgetItem* item = l->topLevelItem(row);
  // Selection and focus change through the user's clicks without touching the stored bits, so
  // these two are dropped from the stored state and read from the widget instead.
  UINT state = item->data(0, kStateRole).toUInt() & ~(LVIS_SELECTED | LVIS_FOCUSED);
  if (item->isSelected()) state |= LVIS_SELECTED;
  if (l->currentItem() == item) state |= LVIS_FOCUSED;
  return state & mask;
}

BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask) {
  QTreeWidget* l = GetList();
  if (!l || row < 0 || row >= l->topLevelItemCount()) return FALSE;
  QTreeWidgetItem* item = l->topLevelItem(row);
  const UINT old = item->data(0, kStateRole).toUInt();
  item->setData(0, kStateRole, (old & ~mask) | (state & mask));
  // NoUpdate moves the focus without changing the selection, so each of the two bits takes effect
  // only when the mask names it. Neither change sends a message to the parent, as the list reports
  // only clicks.
  if (mask & LVIS_FOCUSED) {
    if (state & LVIS_FOCUSED) l->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    else if (l->currentItem() == item) l->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
  }
  if (mask & LVIS_SELECTED) item->setSelected((state & LVIS_SELECTED) != 0);
  return TRUE;
}

// The search begins after start, so pass -1 for the first call and the last result for the next;
// start must not be below -1. With only row 4 selected, -1 gives 4, and 4 gives -1.
int CListCtrl::GetNextSelectedItem(int start) const {
  QTreeWidget* l = GetList();
  if (!l) return -1;
  for (int r = start + 1; r < l->topLevelItemCount(); ++r)
    if (l->topLevelItem(r)->isSelected()) return r;
  return -1;
}

int CListCtrl::HitTest(CPoint point) const {
  QTreeWidget* l = GetList();
  if (!l) return -1;
  // The viewport begins below the column header, so the header's height has to come off the point
  // before the row is looked up.
  const QPoint vp = l->viewport()->mapFrom(l, QPoint(point.x, point.y));
  QTreeWidgetItem* item = l->itemAt(vp);
  return item ? l->indexOfTopLevelItem(item) : -1;
}

// Orders rows by their item data, not by their text; compare gets the two values and param, and a
// negative result puts the first one ahead. It must be a consistent ordering, as the standard sort
// requires. Rows that compare equal keep their order, because they are taken out from the top and
// sorted stably. Row numbers held from before are no longer valid, while each row keeps its own
// data.
BOOL CListCtrl::SortItems(int (*compare)(DWORD_PTR, DWORD_PTR, DWORD_PTR), DWORD_PTR param) {
  QTreeWidget* l = GetList();
  if (!l || !compare) return FALSE;
  std::vector<QTreeWidgetItem*> rows;
  while (l->topLevelItemCount()) rows.push_back(l->takeTopLevelItem(0));
  std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    return compare(static_cast<DWORD_PTR>(a->data(0, kDataRole).toULongLong()),
                   static_cast<DWORD_PTR>(b->data(0, kDataRole).toULongLong()), param) < 0;
  });
  for (QTreeWidgetItem* r : rows) l->addTopLevelItem(r);
  return TRUE;
}

// As in the tree, only the pointer is stored, and the list it replaces is returned to the caller.
CImageList* CListCtrl::SetImageList(CImageList* list, int type) {
  CImageList*& slot = type == 2 ? stateImages_ : images_;
  CImageList* old = slot;
  slot = list;
  return old;
}

void CListCtrl::Notify(int code, const TreeNotify& info) {
  notify_ = info;
  NotifyParent(code);
}

// The mouse flags are not passed on; the parent gets the row, the column and the point.
void CListCtrl::OnRowClicked(int row, int column, UINT /*flags*/, CPoint point) {
  TreeNotify n;
  n.row = row;
  n.column = column;
  n.point = point;
  Notify(NM_CLICK, n);
}

void CListCtrl::OnRowDoubleClicked(int row, int column, UINT /*flags*/, CPoint point) {
  TreeNotify n;
  n.row = row;
  n.column = column;
  n.point = point;
  Notify(NM_DBLCLK, n);
}

void CListCtrl::OnHeaderClicked(int column) {
  TreeNotify n;
  n.column = column;
  Notify(LVN_COLUMNCLICK, n);
}

void CListCtrl::OnHeaderDoubleClicked(int column) {
  TreeNotify n;
  n.column = column;
  Notify(HDN_ITEMDBLCLICK, n);
}

// Sends the message of a click without a mouse event, so Qt's selection does not change. Over an
// empty area the row is -1, and the column is reported as 0 wherever the point lies.
void CListCtrl::ClickAt(CPoint point, bool doubleClick, UINT flags) {
  const int row = HitTest(point);
  if (doubleClick) OnRowDoubleClicked(row, 0, flags, point);
  else OnRowClicked(row, 0, flags, point);
}

// The column is passed on without a range check, so the handler gets exactly the number given
// here.
void CListCtrl::ClickHeader(int column, bool doubleClick) {
  if (doubleClick) OnHeaderDoubleClicked(column);
  else OnHeaderClicked(column);
}
