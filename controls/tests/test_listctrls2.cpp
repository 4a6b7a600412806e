#include <gtest/gtest.h>

#include <QStyleOptionViewItem>

#include <QApplication>
#include <QFontMetrics>
#include <QTreeWidget>

#include <string>

#include "controls/listctrls2.h"
#include "geometry/colordc.h"
#include "controls/tests/controlsupport.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/vkeys.h"

namespace test_listctrls2 {
namespace {

// A plain window to hold the controls.
struct Host {
  CWidgetWnd wnd;
  QWidget widget;
  Host() {
    widget.resize(400, 300);
    wnd.Attach(&widget);
    widget.show();
  }
};

CRect Area() { return CRect(0, 0, 300, 200); }

}  // namespace

TEST(OptionList, TheStateImageMovesTheMarkAndTheTextDoesNot) {
  Host host;
  COptionListCtrl list(false, true);
  ASSERT_TRUE(list.Create(0, Area(), &host.wnd, 1047));
  list.InitUpdate();
  EXPECT_EQ(list.GetColumnHeading(0).str(), "Sizes");
  EXPECT_EQ(list.GetColumnWidth(0), 120);
  for (const char* s : {"S", "M", "L"}) list.InsertItem(list.GetItemCount(), s);
  list.CheckItem(0);
  struct Step {
    int row;
    int x;       // 0..15 the state image, beyond it the text
    int marked;  // after the click
  } steps[] = {{1, 4, 1}, {2, 60, 1}, {2, 10, 2}, {0, 100, 2}};
  for (const Step& s : steps) {
    QTreeWidget* l = list.GetList();
    const QRect r = l->visualItemRect(l->topLevelItem(s.row));
    const QPoint at = l->viewport()->mapTo(l, QPoint(s.x, r.center().y()));
    list.ClickAt(CPoint(s.x, at.y()));
    EXPECT_EQ(list.GetCheckedItem(), s.marked) << s.row << "," << s.x;
    for (int r2 = 0; r2 < 3; ++r2)
      EXPECT_EQ(list.GetItemState(r2, LVIS_STATEIMAGEMASK) >> 12 == 2u, r2 == s.marked) << r2;
  }
  // Neither selectable nor checkable: clicks do nothing.
  COptionListCtrl inert(false, false);
  ASSERT_TRUE(inert.Create(0, Area(), &host.wnd, 1048));
  inert.InitUpdate();
  inert.InsertItem(0, "S");
  inert.ClickAt(CPoint(4, 10));
  EXPECT_EQ(inert.GetCheckedItem(), -1);
}

TEST(OptionList, EachRowShowsItsGradeColourUnderItsStatePicture) {
  Host host;
  COptionListCtrl list(false, true);
  ASSERT_TRUE(list.Create(0, Area(), &host.wnd, 1049));
  list.InitUpdate();
  for (const char* s : {"S", "M", "L"}) {
    const int row = list.InsertItem(list.GetItemCount(), s);
    list.SetItemState(row, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
  }
  list.CheckItem(1);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const QImage square = list.RowSquare(row).toImage();
    ASSERT_FALSE(square.isNull());
    // The corner shows the grade colour against the marked row; the middle the state.
    const COLORREF c = ColorDC::GetGradeColor(row, 1);
    EXPECT_EQ(square.pixel(0, 0) & 0xFFFFFF, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF);
    COLORREF dot;
    ASSERT_TRUE(PicturePaletteColor('b', dot));
    EXPECT_EQ(square.pixel(7, 7) == qRgb(GetRValue(dot), GetGValue(dot), GetBValue(dot)), row == 1);
  }
  // The list draws the same before each label.
  QStyleOptionViewItem option;
  option.initFrom(list.GetList());
  QAbstractItemDelegate* delegate = list.GetList()->itemDelegateForColumn(0);
  ASSERT_NE(delegate, nullptr);
  EXPECT_EQ(delegate->sizeHint(option, list.GetList()->model()->index(0, 0)).height() >= 16, true);
}

TEST(OptionList, ShortStringsEndInDots) {
  QFontMetrics fm(QApplication::font());
  const CString longText("A rather long size name that will not fit");
  const int w = fm.horizontalAdvance("A rather") + fm.horizontalAdvance("...");
  const CString shortText = COptionListCtrl::MakeShortString(fm, longText, w, 0);
  EXPECT_TRUE(shortText.str().size() > 3 && shortText.str().substr(shortText.str().size() - 3) == "...");
  EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(shortText.str())), w);
  EXPECT_EQ(COptionListCtrl::MakeShortString(fm, "S", 200, 12).str(), "S");
}

TEST(GradeIncrementList, ColumnsValuesAndTabEditing) {
  const int saved = CTaskManager::Units.m_nType;
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  Host host;
  dXYListCtrl list(true);
  ASSERT_TRUE(list.Create(0, Area(), &host.wnd, 1050));
  for (const char* s : {"S", "M"}) list.InsertItem(list.GetItemCount(), s);
  list.SetWidth(1);
  list.InitUpdate();
  ASSERT_EQ(list.GetColumnCount(), 2);
  EXPECT_EQ(list.GetColumnHeading(1).str(), "dL");
  list.SetWidth(2);
  ASSERT_EQ(list.GetColumnCount(), 3);
  EXPECT_EQ(list.GetColumnHeading(1).str(), "dX");
  EXPECT_EQ(list.GetColumnHeading(2).str(), "dY");

  ASSERT_TRUE(list.SetItemValue(1, 2, 1.0));
  EXPECT_EQ(list.GetItemText(1, 2).str(), "25.400");
  EXPECT_NEAR(list.GetItemValue(1, 2), 1.0, 1e-7);  // back through millimetres' 0.039370079

  EXPECT_FALSE(list.BeginEdit(0, 0));  // the label is not edited
  ASSERT_TRUE(list.BeginEdit(0, 2));
  EXPECT_EQ(list.GetTabPosition(), 1);
  // The cell is edited in a number edit over it, holding the cell's text.
  ASSERT_NE(list.GetInPlaceEdit(), nullptr);
  QWidget* edit = list.GetInPlaceEdit()->GetWidget();
  EXPECT_TRUE(edit->isVisibleTo(list.GetList()));
  const QRect cell = list.GetList()->visualItemRect(list.GetList()->topLevelItem(0));
  EXPECT_NEAR(edit->geometry().top(), list.GetList()->viewport()->mapTo(list.GetList(), cell.topLeft()).y() - 1, 1);
  EXPECT_EQ(list.GetEditText().str(), list.GetItemText(0, 2).str());
  // Typed and left, the number is the cell's.
  list.GetInPlaceEdit()->SetWindowText("12.7");
  qttest::FocusOut(edit);
  EXPECT_EQ(list.GetEditColumn(), -1);
  EXPECT_FALSE(edit->isVisibleTo(list.GetList()));
  EXPECT_EQ(list.GetItemText(0, 2).str(), "12.700");
  ASSERT_TRUE(list.BeginEdit(0, 2));
  EXPECT_TRUE(list.EndEdit("1000000"));  // held to 10000 inches
  EXPECT_NEAR(list.GetItemValue(0, 2), 10000.0, 1e-3);
  // Tab over the four cells, wrapping; Shift+Tab back.
  list.BeginEdit(0, 2);
  list.TabStep(false);
  EXPECT_EQ(list.GetEditRow(), 1);
  EXPECT_EQ(list.GetEditColumn(), 1);
  list.TabStep(false);
  list.TabStep(false);
  EXPECT_EQ(list.GetEditRow(), 0);
  EXPECT_EQ(list.GetEditColumn(), 1);
  list.TabStep(true);
  EXPECT_EQ(list.GetEditRow(), 1);
  EXPECT_EQ(list.GetEditColumn(), 2);
  EXPECT_FALSE(list.EndEdit(""));  // an empty text leaves the cell
  EXPECT_EQ(list.GetItemText(1, 2).str(), "25.400");
  CTaskManager::Units.m_nType = saved;
}

TEST(MultiSelectTree, RangesTogglesAndSearches) {
  Host host;
  CTreeCtrlEx tree;
  ASSERT_TRUE(tree.Create(0, Area(), &host.wnd, 1060));
  HTREEITEM a = tree.InsertItem("A");
  HTREEITEM a1 = tree.InsertItem("A1", 0, 0, a);
  HTREEITEM a2 = tree.InsertItem("A2", 0, 0, a);
  HTREEITEM b = tree.InsertItem("B");
  HTREEITEM b1 = tree.InsertItem("B1", 0, 0, b);
  HTREEITEM c = tree.InsertItem("C");
  int data = 1;
  for (HTREEITEM i : {a, a1, a2, b, b1, c}) tree.SetItemData(i, data++);

  tree.PressItem(a, 0, CPoint(0, 0));
  tree.ReleaseItem(0);
  EXPECT_EQ(tree.GetSelectedItem(), a);
  EXPECT_EQ(tree.GetSelectedCount(), 1u);
  EXPECT_EQ(tree.GetLastNotify().itemNew, a);

  // Shift across to C: the top-level items only.
  tree.PressItem(c, MK_SHIFT, CPoint(0, 0));
  EXPECT_EQ(tree.GetSelectedCount(), 3u);
  EXPECT_TRUE(tree.IsMarked(b));
  EXPECT_FALSE(tree.IsMarked(a1));
  EXPECT_EQ(tree.GetFirstSelectedItem(), a);
  EXPECT_EQ(tree.GetNextSelectedItem(a), b);
  EXPECT_EQ(tree.GetPrevSelectedItem(c), b);
  // Shift to an item at another depth selects nothing new.
  EXPECT_FALSE(tree.SelectItems(a, b1));
  EXPECT_EQ(tree.GetSelectedCount(), 3u);

  // Ctrl on a marked item at the caret's depth toggles it (on release: it may be dragged).
  tree.PressItem(b, MK_CONTROL, CPoint(0, 0));
  tree.ReleaseItem(MK_CONTROL);
  EXPECT_FALSE(tree.IsMarked(b));
  EXPECT_EQ(tree.GetSelectedCount(), 2u);
  // A drag from a marked item keeps the selection and tells the parent.
  tree.PressItem(a, 0, CPoint(10, 10));
  tree.MoveTo(CPoint(40, 40));
  EXPECT_EQ(tree.GetLastNotify().itemNew, a);
  tree.ReleaseItem(0);
  EXPECT_EQ(tree.GetSelectedCount(), 2u);

  tree.ClearSelection(false);
  EXPECT_EQ(tree.GetSelectedCount(), 0u);
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);

  EXPECT_EQ(tree.ItemFromData(5), b1);
  EXPECT_EQ(tree.ItemFromData(5, a2), b1);  // after the start's subtree
  EXPECT_EQ(tree.ItemFromData(1, a2), nullptr);  // not before it
  EXPECT_EQ(tree.ItemFromData(2, b), nullptr);
  EXPECT_EQ(tree.ItemFromData(99), nullptr);
  EXPECT_TRUE(tree.SameLevel(a1, b1));
  EXPECT_FALSE(tree.SameLevel(a, b1));
}

TEST(ImageButton, LayoutAndSetters) {
  CSXButton button;
  CPoint img, txt;
  // No image, no text: the text centred (one pixel up).
  button.Layout(CSize(80, 24), CSize(40, 12), img, txt);
  EXPECT_EQ(txt, CPoint(20, 5));
  // An image and no text: the image centred.
  button.m_Icon = QIcon(QPixmap(16, 16));
  button.m_ImageSize = CSize(16, 16);
  ASSERT_TRUE(button.HasImage());
  button.Layout(CSize(80, 24), CSize(0, 0), img, txt);
  EXPECT_EQ(img, CPoint(32, 4));
  // An image and text: the image at its offset, the text right of it.
  button.Layout(CSize(80, 24), CSize(20, 12), img, txt);
  EXPECT_EQ(img, CPoint(4, 4));
  EXPECT_EQ(txt.x, 4 + 16 + 8 + (80 - 28 - 20) / 2);
  EXPECT_EQ(button.SetImageOffset(6), 4);
  EXPECT_EQ(button.SetTextPos(CPoint(3, -1)), CPoint(-1, -1));
  EXPECT_FALSE(button.m_bAutoLayout);
  button.Layout(CSize(80, 24), CSize(20, 12), img, txt);
  EXPECT_EQ(txt, CPoint(3, 5));
  EXPECT_EQ(button.SetTextOffset(10), 8);
  EXPECT_TRUE(button.m_bAutoLayout);
  EXPECT_FALSE(button.SetIcon(0xFFFF, 16, 16));  // no such icon
  EXPECT_FALSE(button.SetBitmap(0xFFFF, 16, 16));
  EXPECT_FALSE(button.SetDefaultButton(true));
  EXPECT_TRUE(button.SetDefaultButton(false));
}

TEST(NotificationIcon, TipIsCutAndNoTrayMeansNoIcon) {
  const std::string tip(100, 'x');
  EXPECT_EQ(TaskBarTipText(tip.c_str()).str(), std::string(63, 'x'));
  EXPECT_EQ(TaskBarTipText("Plotting").str(), "Plotting");
  EXPECT_EQ(TaskBarTipText(nullptr).str(), "");
  CWidgetWnd wnd;
  const bool shown = MyTaskBarAddIcon(&wnd, 7, QIcon(QPixmap(16, 16)), tip.c_str());
  if (shown) {
    EXPECT_EQ(MyTaskBarTip(&wnd, 7).str(), std::string(63, 'x'));
    EXPECT_TRUE(MyTaskBarDeleteIcon(&wnd, 7));
  } else {
    EXPECT_EQ(MyTaskBarTip(&wnd, 7).str(), "");
    EXPECT_FALSE(MyTaskBarDeleteIcon(&wnd, 7));
  }
}

}  // namespace test_listctrls2
