// The grade-rules bar's tree of the library: the library at the root, its library
// patterns under it, their grade points under those. Delete takes the selected
// patterns and points out of the library, an edited label renames them, and a double
// click edits a library grade point in the Grade Point dialog.
#pragma once

#include "controls/listctrls2.h"

class GRLibrary;
class GRPattern;

class CGradeRuleTreeCtrl : public CTreeCtrlEx {
 public:
  CGradeRuleTreeCtrl();

  // Takes over the tree area of the bar and starts listening for edited labels.
  BOOL CreateOver(CWidgetWnd* parent, int id);

  // The library the root item shows, or null.
  GRLibrary* Library() const;
  // The library pattern of an item or of the nearest item above it that shows one.
  GRPattern* PatternOf(HTREEITEM item) const;
  // What an item shows, when it is a grade or adjustment point.
  bool IsPointItem(HTREEITEM item) const;

  // Takes the selected library patterns and points out of the library (the root
  // stays); true when something went.
  bool DeleteSelected();
  // The item's object takes the text as its name; the root only changes its text.
  void Rename(HTREEITEM item, const CString& text);
  // The Grade Point dialog on a copy of the item's point; OK puts the copy in its place.
  void EditPoint(HTREEITEM item);
  // Only a label edited in place renames: the tree's own text changes do not.
  bool EditLabel(HTREEITEM item) override;

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnItemDoubleClicked(HTREEITEM item) override;

 private:
  bool m_bRenaming = false;
  HTREEITEM m_hEditing = nullptr;
};
