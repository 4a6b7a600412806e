/*
 * Lets the grading data fill list and tree controls through small adapters. The adapters hold
 * references, so the controls must outlive them, and the data pointers are stored in the rows and
 * items as they are.
 */
#include "plugins/grade/gradelists.h"

#include <QDialog>
#include <QWidget>

void ShowRows(QWidget* list, int height) {
  if (!list) return;
  list->setMinimumHeight(height);
  if (QWidget* area = list->parentWidget()) area->setMinimumHeight(height);
  // A dialog grows around it; a bar's frame lays itself out.
  if (auto* dialog = qobject_cast<QDialog*>(list->window())) dialog->adjustSize();
}

void GradeSizeList::DeleteAllItems() {
  list_.DeleteAllItems();
  // The checked row is gone too, so its index must not linger.
  list_.m_nCheckedItem = -1;
}

void GradeSizeList::SetColumnWidth(int column, int width) { list_.SetColumnWidth(column, width); }

int GradeSizeList::AppendItem(const CString& text, GRSizes* data, int stateImage) {
  const int row = list_.InsertItem(list_.GetItemCount(), text);
  if (row < 0) return row;
  list_.SetItemData(row, reinterpret_cast<DWORD_PTR>(data));
  // Image 2 is the checked box, so that row goes through CheckItem as the base size instead of
  // only getting a picture.
  if (stateImage == 2)
    list_.CheckItem(row);
  else
    list_.SetItemState(row, INDEXTOSTATEIMAGEMASK(static_cast<UINT>(stateImage)), LVIS_STATEIMAGEMASK);
  return row;
}

GRTreeCtrl::Item GradeTree::InsertItem(const CString& text, Item parent, CObject* data) {
  // An item without a parent goes to the top level.
  HTREEITEM item = tree_.InsertItem(text, 0, 0, parent ? static_cast<HTREEITEM>(parent) : TVI_ROOT);
  if (item) tree_.SetItemData(item, reinterpret_cast<DWORD_PTR>(data));
  return item;
}

void GradeTree::DeleteAllItems() { tree_.DeleteAllItems(); }

void GradeTree::Expand(Item item) { tree_.Expand(static_cast<HTREEITEM>(item), 2); }
