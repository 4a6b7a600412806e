/*
 * Shows the grade-rule library as a tree and carries edits made there back into the library's
 * objects. The item data is the link: it holds a CObject pointer, and dynamic_cast tells whether
 * an item stands for the library, a library pattern or a point. Edits change the object and the
 * item together and then mark the library modified. Label edits arrive through Qt's itemChanged
 * signal, which also fires for text set by code, so two members filter it.
 */
#include "plugins/grade/gradetreectrl.h"

#include <QTreeWidget>

#include "model/grinfo.h"
#include "model/grlibrary.h"
#include "model/viewbase.h"
#include "platform/qt/frame.h"
#include "platform/qt/qtconv.h"
#include "platform/vkeys.h"
#include "platform/winapp.h"
#include "plugins/grade/gradepointdlg.h"

CGradeRuleTreeCtrl::CGradeRuleTreeCtrl() { m_bEditLabels = true; }

BOOL CGradeRuleTreeCtrl::CreateOver(CWidgetWnd* parent, int id) {
  if (!CTreeCtrlEx::CreateOver(parent, id)) return FALSE;
  if (QTreeWidget* tree = GetTree())
    QObject::connect(tree, &QTreeWidget::itemChanged, tree, [this](QTreeWidgetItem* item, int column) {
      // Rename sets the item text itself and would come back here without m_bRenaming. Changes to
      // items that are not being edited are ignored as well.
      if (column != 0 || m_bRenaming || item != m_hEditing) return;
      // Cleared first, so that one edit renames once and later text changes of this item are not
      // taken for edits.
      m_hEditing = nullptr;
      Rename(item, ToCp1252(item->text(0)));
    });
  return TRUE;
}

// The item is noted before the editor opens, because the signal handler accepts a change only for
// this item.
bool CGradeRuleTreeCtrl::EditLabel(HTREEITEM item) {
  m_hEditing = item;
  return CTreeCtrlEx::EditLabel(item);
}

GRLibrary* CGradeRuleTreeCtrl::Library() const {
  HTREEITEM root = GetRootItem();
  return root ? dynamic_cast<GRLibrary*>(reinterpret_cast<CObject*>(GetItemData(root))) : nullptr;
}

GRPattern* CGradeRuleTreeCtrl::PatternOf(HTREEITEM item) const {
  for (; item; item = GetParentItem(item))
    if (auto* p = dynamic_cast<GRPattern*>(reinterpret_cast<CObject*>(GetItemData(item)))) return p;
  return nullptr;
}

bool CGradeRuleTreeCtrl::IsPointItem(HTREEITEM item) const {
  return item && dynamic_cast<GRInfoEnd*>(reinterpret_cast<CObject*>(GetItemData(item))) != nullptr;
}

// The parent's object decides which list an item is taken from: the library's patterns or a
// pattern's points. The object is unlinked from its list before it is deleted.
bool CGradeRuleTreeCtrl::DeleteSelected() {
  GRLibrary* library = Library();
  if (!library) return false;
  std::vector<HTREEITEM> items;
  for (HTREEITEM item = GetFirstSelectedItem(); item; item = GetNextSelectedItem(item)) items.push_back(item);
  bool any = false;
  for (HTREEITEM item : items) {
    HTREEITEM parent = GetParentItem(item);
    // Only the root has no parent, and it stays.
    if (!parent) continue;
    CObject* owner = reinterpret_cast<CObject*>(GetItemData(parent));
    CObject* object = reinterpret_cast<CObject*>(GetItemData(item));
    if (owner == library) {
      auto* pattern = dynamic_cast<GRPattern*>(object);
      POSITION at = pattern ? library->GetPatterns().Find(pattern) : nullptr;
      if (!at) continue;
      const_cast<CObList&>(library->GetPatterns()).RemoveAt(at);
      delete pattern;
    } else if (auto* pattern = dynamic_cast<GRPattern*>(owner)) {
      auto* point = dynamic_cast<GRInfoEnd*>(object);
      POSITION at = point ? pattern->GetPoints().Find(point) : nullptr;
      if (!at) continue;
      pattern->GetPoints().RemoveAt(at);
      delete point;
    } else {
      continue;
    }
    DeleteItem(item);
    library->SetModified(true);
    any = true;
  }
  return any;
}

void CGradeRuleTreeCtrl::Rename(HTREEITEM item, const CString& text) {
  if (!item) return;
  m_bRenaming = true;
  SetItemText(item, text);
  m_bRenaming = false;
  CObject* object = reinterpret_cast<CObject*>(GetItemData(item));
  GRLibrary* library = Library();
  // An adjustment without offsets is a length-only entry, so the text becomes its length name.
  // This test must come before the GRInfoEnd one, which would match it too.
  if (auto* point = dynamic_cast<GRInfo*>(object); point && point->GetOffsets().IsEmpty())
    point->SetLengthName(text);
  else if (auto* grade = dynamic_cast<GRInfoEnd*>(object))
    grade->SetName(text);
  else if (auto* pattern = dynamic_cast<GRPattern*>(object))
    pattern->SetName(text);
  else
    return;
  if (library) library->SetModified(true);
}

void CGradeRuleTreeCtrl::EditPoint(HTREEITEM item) {
  GRPattern* pattern = PatternOf(GetParentItem(item));
  auto* point = item ? dynamic_cast<GRInfoEnd*>(reinterpret_cast<CObject*>(GetItemData(item))) : nullptr;
  GRLibrary* library = Library();
  if (!pattern || !point || !library) return;
  POSITION at = pattern->GetPoints().Find(point);
  if (!at) return;
  auto* adjust = dynamic_cast<GRInfo*>(point);
  // The copy has the same type as the point; copying an adjustment as a plain GRInfoEnd would lose
  // its length changes.
  std::vector<GRInfoEnd*> copies{adjust ? new GRInfo(*adjust) : new GRInfoEnd(*point)};
  GradePointDlg dlg(nullptr, copies, library->GetSizes(), pattern->GetName());
  if (dlg.DoModal() == IDOK) {
    // The copy takes over the same list position, so the order of the points is kept, and the
    // pattern owns it from here on.
    pattern->GetPoints().SetAt(at, copies.front());
    delete point;
    // The pointer is converted to CObject first because readers of the item data cast it back to
    // exactly that type.
    SetItemData(item, reinterpret_cast<DWORD_PTR>(static_cast<CObject*>(copies.front())));
    library->SetModified(true);
  } else {
    delete copies.front();
  }
}

void CGradeRuleTreeCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_DELETE) {
    DeleteSelected();
    return;
  }
  CTreeCtrlEx::OnKeyDown(key, repeat, flags);
}

void CGradeRuleTreeCtrl::OnItemDoubleClicked(HTREEITEM item) {
  if (IsPointItem(item)) EditPoint(item);
  CTreeCtrlEx::OnItemDoubleClicked(item);
}
