/*
 * Drives the notch list dialog of a line through cell clicks, in-place edits and button presses,
 * and compares the notches with the texts and pictures their rows show. Each test puts notches on
 * a ten-inch line, queues a callback with the scripted modals and then calls DoModal, which runs
 * the callback while the dialog is open. Checks inside the callback see live editing, while those
 * after DoModal see what OK or Cancel left on the line. The fixture pins the unit to inches, since
 * the expected texts are in inches.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QTreeWidget>

#include "controls/notchlist.h"
#include "controls/tests/controlsupport.h"
#include "entities/eline.h"
#include "entities/notch.h"
#include "model/task.h"
#include "model/units.h"
#include "model/viewbase.h"

namespace test_notchlist {
namespace {

// Walks the owner's dynamic entities by kind, so other entities are passed over and the notches
// come out in list order. The pointers are borrowed from that list.
std::vector<ENotch*> Notches(entity& owner) {
  std::vector<ENotch*> out;
  CDynamicEntityList& dyn = owner.GetDynEntList();
  for (POSITION p = dyn.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch)); p;)
    out.push_back(static_cast<ENotch*>(dyn.GetNextOfKind(p, RUNTIME_CLASS(ENotch))));
  return out;
}

// Anchors the notch at the start before giving the distance, so that the number is measured from
// there. Update comes last, with the notch set up and in the list, because tests read its position
// straight away.
ENotch* Attach(ELine& owner, double fromStart, unsigned style = ENotch::VEE) {
  auto* n = new ENotch(0.0, &owner, style);
  n->SetFromEnd(false);
  n->SetDistance(fromStart);
  owner.GetDynEntList().AddTail(n);
  n->Update(&owner);
  return n;
}

class NotchList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unit is global state shared with other tests, so it is kept here and put back in
    // TearDown.
    saved = CTaskManager::Units.m_nType;
    CTaskManager::Units.m_nType = CUnits::INCHES;
  }
  void TearDown() override {
    CTaskManager::Units.m_nType = saved;
    EXPECT_EQ(modals.unexpected, 0);
    EXPECT_EQ(boxes.unexpected, 0);
  }
  int saved = 0;
  CPatternView view;
  // The line runs along x from 0 to 10, so a notch's x equals its distance from the start, and 2
  // from the start is 8 from the end.
  ELine owner{point2d(0, 0), point2d(10, 0)};
  qt::ScriptedModals modals;
  platform::ScriptedMessageBoxes boxes;
};

}  // namespace

TEST_F(NotchList, ShowsBothDistancesAndAnEndMarkerClickKeepsTheNotchInPlace) {
  ENotch* n = Attach(owner, 2);
  const point2d at = n->GetPosition();
  EditNotchesDlg dlg(&owner, n, &view.m_DC, &view);
  modals.Then([&](CWidgetWnd&) {
    CNotchesListCtrl& l = dlg.m_List;
    ASSERT_EQ(l.GetItemCount(), 1);
    EXPECT_EQ(l.GetItemText(0, 2).str(), "2.000");
    EXPECT_EQ(l.GetItemText(0, 4).str(), "8.000");
    EXPECT_EQ(l.GetItemText(0, 1).str(), "*");
    EXPECT_EQ(l.GetItemText(0, 3).str(), "");
    // The state image also tells the anchored end: 2 for the start here, 1 after the switch to the
    // end below.
    EXPECT_EQ(l.GetStateImage(0), 2);
    l.ClickCell(0, CNotchesListCtrl::COL_END_MARK);
    EXPECT_TRUE(n->IsFromEnd());
    // The anchor changes and the distance is worked out again as 10 - 2 = 8, so the position stays
    // at x = 2.
    EXPECT_DOUBLE_EQ(n->GetDistance(), 8);
    EXPECT_NEAR(n->GetPosition().x, at.x, 1e-9);
    EXPECT_EQ(l.GetItemText(0, 3).str(), "*");
    EXPECT_EQ(l.GetStateImage(0), 1);
    // Anchoring at the end it has changes nothing.
    l.ClickCell(0, CNotchesListCtrl::COL_END_MARK);
    EXPECT_DOUBLE_EQ(n->GetDistance(), 8);
    // Column 0 cycles the style.
    l.ClickCell(0, CNotchesListCtrl::COL_STYLE);
    EXPECT_EQ(n->GetShape(), ENotch::SLIT);
    EXPECT_EQ(l.GetItemImage(0), 1);
    l.EndEdit();
    qt::ClickButton(dlg, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(Notches(owner).size(), 1u);
}

// The picture a cell shows, as an image to compare.
QImage CellPicture(CNotchesListCtrl& l, int row, int column) {
  // QImage's comparison takes the format into account, so both size and format are fixed here to
  // leave only the pixels to differ.
  return l.GetList()->topLevelItem(row)->icon(column).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(NotchList, RowsShowTheStylePictureAndTheAnchoredEndsMarker) {
  ENotch* n = Attach(owner, 2);
  EditNotchesDlg dlg(&owner, n, &view.m_DC, &view);
  modals.Then([&](CWidgetWnd&) {
    CNotchesListCtrl& l = dlg.m_List;
    // These pictures are taken before any click, as the checks after the clicks compare against
    // them.
    const QImage vee = CellPicture(l, 0, CNotchesListCtrl::COL_STYLE);
    const QImage start = CellPicture(l, 0, CNotchesListCtrl::COL_START_MARK);
    const QImage end = CellPicture(l, 0, CNotchesListCtrl::COL_END_MARK);
    EXPECT_FALSE(vee.isNull());
    // Anchored at its start: the start's marker is the filled one.
    EXPECT_NE(start, end);
    COLORREF dot;
    ASSERT_TRUE(PicturePaletteColor('b', dot));
    // COLORREF and QRgb keep their channels in opposite order, so the colour is taken apart and
    // put together again. Pixel (7, 7) lies near the middle of the 16 by 16 picture.
    EXPECT_EQ(start.pixel(7, 7), qRgb(GetRValue(dot), GetGValue(dot), GetBValue(dot)));
    l.ClickCell(0, CNotchesListCtrl::COL_END_MARK);
    EXPECT_EQ(CellPicture(l, 0, CNotchesListCtrl::COL_END_MARK), start);
    EXPECT_EQ(CellPicture(l, 0, CNotchesListCtrl::COL_START_MARK), end);
    // Another style, another picture.
    l.ClickCell(0, CNotchesListCtrl::COL_STYLE);
    EXPECT_NE(CellPicture(l, 0, CNotchesListCtrl::COL_STYLE), vee);
    l.EndEdit();
    qt::ClickButton(dlg, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(NotchList, ReverseAllMeasuresEveryNotchFromTheOtherEnd) {
  ENotch* n = Attach(owner, 2);
  EditNotchesDlg dlg(&owner, n, &view.m_DC, &view);
  modals.Then([&](CWidgetWnd&) {
    // Unlike a click on an end marker, this keeps the distance and moves the notch: 2 from the
    // start (x = 2) becomes 2 from the end (x = 8).
    qt::ClickButton(dlg, 993);
    EXPECT_TRUE(n->IsFromEnd());
    EXPECT_DOUBLE_EQ(n->GetDistance(), 2);
    EXPECT_NEAR(n->GetPosition().x, 8, 1e-9);
    EXPECT_EQ(dlg.m_List.GetItemText(0, 2).str(), "8.000");
    qt::ClickButton(dlg, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(NotchList, CancelAfterRemoveAllBringsEveryNotchBack) {
  Attach(owner, 2, ENotch::VEE);
  Attach(owner, 7, ENotch::CASTLE);
  EditNotchesDlg dlg(&owner, nullptr, &view.m_DC, &view);
  modals.Then([&](CWidgetWnd&) {
    qt::ClickButton(dlg, 994);
    // The notches leave the line at once, not at OK, so Cancel has to restore them.
    EXPECT_TRUE(Notches(owner).empty());
    EXPECT_EQ(dlg.m_List.GetItemCount(), 0);
    qt::ClickButton(dlg, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Fetched anew from the line, because the restored notches need not be the objects attached
  // above. Order, distance, style and owner all have to match.
  const auto back = Notches(owner);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_DOUBLE_EQ(back[0]->GetDistance(), 2);
  EXPECT_EQ(back[0]->GetShape(), ENotch::VEE);
  EXPECT_DOUBLE_EQ(back[1]->GetDistance(), 7);
  EXPECT_EQ(back[1]->GetShape(), ENotch::CASTLE);
  EXPECT_EQ(back[1]->GetOwner(), &owner);
}

TEST_F(NotchList, InPlaceEditIsHeldToTheLengthAndTabWraps) {
  ENotch* a = Attach(owner, 2);
  ENotch* b = Attach(owner, 4);
  EditNotchesDlg dlg(&owner, a, &view.m_DC, &view);
  modals.Then([&](CWidgetWnd&) {
    CNotchesListCtrl& l = dlg.m_List;
    ASSERT_TRUE(l.BeginEdit(0, CNotchesListCtrl::COL_FROM_END));
    EXPECT_EQ(l.GetInPlaceEdit()->GetWindowTextString().str(), "8.000");
    // 12 is longer than the line and is held to 10. Editing the "From End" column also anchors the
    // notch there, so its distance from the start becomes 0.
    l.GetInPlaceEdit()->SetWindowText("12");
    l.EndEdit();
    EXPECT_TRUE(a->IsFromEnd());
    EXPECT_DOUBLE_EQ(a->GetDistance(), 10);
    EXPECT_EQ(l.GetItemText(0, 2).str(), "0.000");
    // A text that is no number leaves the distance.
    ASSERT_TRUE(l.BeginEdit(1, CNotchesListCtrl::COL_FROM_START));
    l.GetInPlaceEdit()->SetWindowText("x");
    l.EndEdit();
    EXPECT_DOUBLE_EQ(b->GetDistance(), 4);
    // From the last row's "From End" Tab goes on at the first row's "From Start".
    ASSERT_TRUE(l.BeginEdit(1, CNotchesListCtrl::COL_FROM_END));
    l.TabStep(false);
    EXPECT_EQ(l.GetEditRow(), 0);
    EXPECT_EQ(l.GetEditColumn(), CNotchesListCtrl::COL_FROM_START);
    // True steps backwards and must undo the wrap just made.
    l.TabStep(true);
    EXPECT_EQ(l.GetEditRow(), 1);
    EXPECT_EQ(l.GetEditColumn(), CNotchesListCtrl::COL_FROM_END);
    l.EndEdit();
    qt::ClickButton(dlg, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(NotchList, HeaderSortsByDistanceAndDisagreeingStylesMarkNoButton) {
  // Attached in falling order of distance, so the first sort has to swap the rows.
  ENotch* far = Attach(owner, 6, ENotch::TEE);
  ENotch* near = Attach(owner, 1, ENotch::VEE);
  EditNotchesDlg dlg(&owner, far, &view.m_DC, &view);
  modals.Then([&](CWidgetWnd&) {
    CNotchesListCtrl& l = dlg.m_List;
    l.ClickHeader(CNotchesListCtrl::COL_FROM_START);
    EXPECT_EQ(l.GetNotch(0), near);
    // From the end the distances are 10 - 6 = 4 and 10 - 1 = 9, so the order turns round.
    l.ClickHeader(CNotchesListCtrl::COL_FROM_END);
    EXPECT_EQ(l.GetNotch(0), far);
    l.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    l.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Called directly so that the dialog takes up both selected rows before its buttons are read.
    dlg.OnListSelect();
    for (int id = 974; id <= 977; ++id) EXPECT_FALSE(dlg.IsDlgButtonChecked(id)) << id;
    ASSERT_NE(dlg.FindChildById(977), nullptr);
    EXPECT_TRUE(dlg.GetDlgItem(977)->IsWindowEnabled());
    EXPECT_EQ(dlg.m_Selected.size(), 2u);
    // One press gives the style to both selected notches, and as they now agree the button shows
    // as checked.
    qt::ClickButton(dlg, 977);
    EXPECT_EQ(far->GetShape(), ENotch::CASTLE);
    EXPECT_EQ(near->GetShape(), ENotch::CASTLE);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(977));
    qt::ClickButton(dlg, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

}  // namespace test_notchlist
