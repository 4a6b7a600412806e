// Notch rulers: opened by a double click on a seam, notches dragged along them snapping
// to the facing ruler's notches.
#include <gtest/gtest.h>

#include <algorithm>

#include "entities/notch.h"
#include "plugins/fit/fitids.h"
#include "plugins/fit/notchruler.h"
#include "plugins/fit/tests/fitwindow.h"

namespace test_notchruler {

using namespace fittest;

// The scale is set after the base SetUp has made the view. At 100 pixels an inch the 4-inch bottom
// seam makes a strip 400 pixels wide, from which the pixel numbers in these tests follow.
class NotchRulers : public TwoPieces {
 protected:
  void SetUp() override {
    TwoPieces::SetUp();
    HundredPixelsAnInch();
  }
  // Looks the seam up at each call, which matters after a paste, when another entity stands in its
  // place.
  entity* Bottom(EPattern* p) { return p->GetEntList().GetHeadEntity(); }
  // The middle of the pattern's bottom seam, in the view's device points.
  CPoint SeamPoint(EPattern* p) { return Dev(PlacedPoint(*p, point2d(2, 0))); }
};

TEST_F(NotchRulers, ADoubleClickOnASeamOpensOneRulerAndASecondRaisesTheSame) {
  view->OnLButtonDblClk(MK_LBUTTON, SeamPoint(Working(0)));
  ASSERT_EQ(view->m_Rulers.size(), 1u);
  CNotchRulerDlg* ruler = view->m_Rulers[0];
  EXPECT_EQ(ruler->GetElement(), Bottom(Working(0)));
  EXPECT_EQ(ruler->Width(), 400);
  ASSERT_NE(ruler->GetWidget(), nullptr);
  EXPECT_TRUE(ruler->GetWidget()->isVisible());
  view->OnLButtonDblClk(MK_LBUTTON, SeamPoint(Working(0)));
  ASSERT_EQ(view->m_Rulers.size(), 1u);
  // The same pointer shows that the open ruler was reused, and not closed and replaced by a new
  // one.
  EXPECT_EQ(view->m_Rulers[0], ruler);
  view->OnLButtonDblClk(MK_LBUTTON, SeamPoint(Working(1)));
  EXPECT_EQ(view->m_Rulers.size(), 2u);
}

TEST_F(NotchRulers, ADraggedNotchSnapsToTheFacingNotchUnderTenPixels) {
  entity* mine = Bottom(Working(0));
  entity* theirs = Bottom(Working(1));
  ENotch* moving = NotchAt(mine, 1.0);
  NotchAt(theirs, 1.5);
  auto* upper = new CNotchRulerDlg(Working(0), mine, CPoint(10, 10), view);
  auto* lower = new CNotchRulerDlg(Working(1), theirs, CPoint(10, 60), view);
  // The rulers are made by hand here, so they must be entered in the view's list before they are
  // paired and used.
  view->m_Rulers = {upper, lower};
  upper->Pair(lower);
  // Of a pair, the upper strip runs from the far end of its seam, so a notch at 1.0 stands at 400
  // - 100 = 300. The lower strip runs forwards.
  ASSERT_TRUE(upper->IsReversed());
  // The facing notch, 1.5 from the lower seam's start, stands at pixel 150 of both strips.
  const std::vector<int> places = upper->SnapPositions();
  ASSERT_NE(std::find(places.begin(), places.end(), 150), places.end());

  struct Case {
    int offset;
    bool snaps;
  };
  // The drops land at pixels 159, 141 and 160. The first two are 9 pixels from the notch at 150
  // and jump to it; at exactly 10 the notch stays where it was dropped.
  for (const Case& c : {Case{9, true}, Case{-9, true}, Case{10, false}}) {
    // Each pass ends with the notch moved, so it is set back to where Press expects to find it.
    moving->SetDistance(1.0);  // pixel 300 on the reversed ruler
    upper->Press(CPoint(300, 30));
    ASSERT_TRUE(view->m_TaskManager.IsInTask());
    upper->Drag(CPoint(150 + c.offset, 30));
    upper->Release(CPoint(150 + c.offset, 30));
    // Worked out from the notch's stored distance after the release, so it tests what was
    // committed and not what was drawn during the drag.
    const int at = upper->DistanceToPixel(CNotchRulerDlg::NotchPlace(*moving, upper->Length()));
    EXPECT_EQ(at == 150, c.snaps) << c.offset << " landed at " << at;
    EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Move Notch");
  }
  // One undo takes back just the last move, which began at 1.0.
  view->m_TaskManager.Undo(doc);
  EXPECT_EQ(moving->GetDistance(), 1.0);
}

TEST_F(NotchRulers, ClosingOneRulerOfAPairClosesBoth) {
  auto* upper = new CNotchRulerDlg(Working(0), Bottom(Working(0)), CPoint(10, 10), view);
  auto* lower = new CNotchRulerDlg(Working(1), Bottom(Working(1)), CPoint(10, 60), view);
  view->m_Rulers = {upper, lower};
  upper->Pair(lower);
  lower->Close();
  // Closing lower also takes upper out of the view, so neither pointer may be used after this.
  EXPECT_TRUE(view->m_Rulers.empty());
  EXPECT_EQ(view->m_pActiveRuler, nullptr);
}

TEST_F(NotchRulers, TheEaseRegionIsDrawnCompressedAndThePlacesAfterItLineUp) {
  auto* ruler = new CNotchRulerDlg(Working(0), Bottom(Working(0)), CPoint(10, 10), view);
  view->m_Rulers = {ruler};
  // The stretch from 1.0 to 2.0 loses half an inch and is drawn at 50 pixels an inch: 1.5 falls at
  // 100 + 25 = 125. Beyond it the full scale returns, shifted by 50 pixels, so 3.0 falls at 250.
  ruler->SetEase(0.5, 1.0, 2.0);  // 4 inches drawn in 3.5
  EXPECT_EQ(ruler->Width(), 350);
  EXPECT_EQ(ruler->LengthText(), "4.000 (-0.50)");
  struct Case {
    double along;
    int pixel;
  };
  for (const Case& c : {Case{0.5, 50}, Case{1.0, 100}, Case{1.5, 125}, Case{2.0, 150}, Case{3.0, 250}, Case{4.0, 350}}) {
    EXPECT_EQ(ruler->DistanceToPixel(c.along), c.pixel) << c.along;
    // The way back from a pixel must undo the compression too, or a notch dragged inside the eased
    // stretch would land at the wrong distance.
    EXPECT_NEAR(ruler->PixelToDistance(c.pixel), c.along, 1e-9) << c.pixel;
  }
  ruler->ResetRangeBar();
  EXPECT_EQ(ruler->Width(), 400);
  EXPECT_EQ(ruler->LengthText(), "4.000");
}

TEST_F(NotchRulers, PressingTheRangeBarOfTheLongerSeamOfAPairSetsTheEase) {
  struct Case {
    double longer;
    double ease;
  };
  // 0.5 inch longer: eased; 2 inches longer, 30 % of the 6-inch seam or more: not.
  for (const Case& c : {Case{4.5, 0.5}, Case{6.0, 0.0}}) {
    entity* mine = Bottom(Working(0));
    mine->SetEndPt(point2d(c.longer, 0));
    auto* upper = new CNotchRulerDlg(Working(0), mine, CPoint(10, 10), view);
    auto* lower = new CNotchRulerDlg(Working(1), Bottom(Working(1)), CPoint(10, 60), view);
    view->m_Rulers = {upper, lower};
    upper->Pair(lower);
    upper->BarPress(200);
    EXPECT_NEAR(upper->GetEase(), c.ease, 1e-9) << c.longer;
    if (c.ease > 0.0) {
      EXPECT_EQ(upper->LengthText(), "4.500 (-0.50)");
      // With the ease, 4.5 - 0.5 = 4 inches are drawn, so both strips are 400 pixels wide and
      // their places line up.
      EXPECT_EQ(upper->Width(), lower->Width());
    }
    // Closes the partner as well, leaving the list empty for the pair of the next pass.
    upper->Close();
    EXPECT_TRUE(view->m_Rulers.empty());
  }
}

TEST_F(NotchRulers, NotchesCopiedFromARulerPasteOntoTheFacingRulerFacingThem) {
  entity* mine = Bottom(Working(0));
  entity* theirs = Bottom(Working(1));
  NotchAt(mine, 1.0);
  auto* upper = new CNotchRulerDlg(Working(0), mine, CPoint(10, 10), view);
  auto* lower = new CNotchRulerDlg(Working(1), theirs, CPoint(10, 60), view);
  view->m_Rulers = {upper, lower};
  upper->Pair(lower);
  // The notch clipboard is global and may hold notches from elsewhere, so it is emptied first.
  NotchClip.Clear();
  view->m_bRulerChain = true;
  // Copy and paste act on the active ruler and the current entity, so both are switched to the
  // lower seam before the paste.
  view->m_pActiveRuler = upper;
  view->m_pCurEntity = mine;
  Command(fitid::ID_COPY_NOTCHES);
  ASSERT_NE(NotchClip.m_pList, nullptr);
  view->m_pActiveRuler = lower;
  view->m_pCurEntity = theirs;
  Command(fitid::ID_PASTE_NOTCHES);
  entity* pasted = Bottom(Working(1));
  // Pasting replaces the seam entity, so theirs is out of date from here on; the ruler must have
  // moved over to the new one.
  ASSERT_NE(pasted, theirs);
  EXPECT_EQ(lower->GetElement(), pasted);
  // The copied notch stands at pixel 300 of the reversed ruler; the pasted one faces it.
  EXPECT_EQ(upper->NotchPixels(), std::vector<int>{300});
  // The lower strip is not reversed, so pixel 300 means 3.0 from its start, the mirror of 1.0 on a
  // 4-inch seam.
  EXPECT_EQ(lower->NotchPixels(), std::vector<int>{300});
  // A paste uses the clipboard up, which also disables the command.
  EXPECT_EQ(NotchClip.m_pList, nullptr);
  EXPECT_EQ(Update(fitid::ID_PASTE_NOTCHES).enabled, 0);
}

TEST(RulerSnap, OnlyPlacesNearerThanTenPixelsAttract) {
  const std::vector<int> places = {50, 200};
  // Pixel 59 is 9 away from 50 and is drawn to it; 60 is 10 away and stays. Places attract from
  // both sides, and with no places the pixel comes back unchanged.
  EXPECT_EQ(CNotchRulerDlg::Snap(59, places), 50);
  EXPECT_EQ(CNotchRulerDlg::Snap(60, places), 60);
  EXPECT_EQ(CNotchRulerDlg::Snap(195, places), 200);
  EXPECT_EQ(CNotchRulerDlg::Snap(120, {}), 120);
}

}  // namespace test_notchruler
