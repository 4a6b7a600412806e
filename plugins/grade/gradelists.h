// The grader's lists as the grading data fills them: the size lists (the sizes bar,
// the Comparison Table, Edit Sizes) and the library tree of the grade-rules bar.
#pragma once

#include "controls/listctrls2.h"
#include "model/grinfo.h"
#include "model/grsizes.h"

class QWidget;

// Gives a list taken over from a dialog's area the height to show its rows, the area
// and a dialog holding it growing with it.
void ShowRows(QWidget* list, int height);

// A size list: one row per size, the base size checked.
class GradeSizeList : public GRSizeListCtrl {
 public:
  explicit GradeSizeList(COptionListCtrl& list) : list_(list) {}
  void DeleteAllItems() override;
  void SetColumnWidth(int column, int width) override;
  int AppendItem(const CString& text, GRSizes* data, int stateImage) override;
  COptionListCtrl& List() { return list_; }

 private:
  COptionListCtrl& list_;
};

// The grade-rules tree: each item carries the library, library pattern or point it
// shows.
class GradeTree : public GRTreeCtrl {
 public:
  explicit GradeTree(CTreeCtrl& tree) : tree_(tree) {}
  Item InsertItem(const CString& text, Item parent, CObject* data) override;
  void DeleteAllItems() override;
  void Expand(Item item) override;

 private:
  CTreeCtrl& tree_;
};
