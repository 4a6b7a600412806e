// Notch rulers laid end to end: chained and unlinked by dragging, a chain turned round
// by its flip button, the notch commands over a whole chain, and rulers that stay over
// their place in the drawing when the view scrolls or zooms.
#include <gtest/gtest.h>

#include <vector>

#include "entities/notch.h"
#include "plugins/fit/fitids.h"
#include "plugins/fit/notchruler.h"
#include "plugins/fit/tests/fitwindow.h"

namespace test_rulerchain {

using namespace fittest;

class RulerChains : public TwoPieces {
 protected:
  void SetUp() override {
    TwoPieces::SetUp();
    HundredPixelsAnInch();
  }
  entity* Seam(EPattern* p, int i) { return p->GetEntList().GetEntityAt(p->GetEntList().FindIndex(i)); }
  CNotchRulerDlg* Ruler(EPattern* p, int seam, CPoint at) {
    auto* r = new CNotchRulerDlg(p, Seam(p, seam), at, view);
    view->m_Rulers.push_back(r);
    return r;
  }
  std::vector<double> Places(entity* e) {
    std::vector<double> out;
    for (POSITION pos = e->GetDynEntList().GetHeadPosition(); pos;)
      if (auto* n = dynamic_cast<ENotch*>(static_cast<CDynamicEntity*>(e->GetDynEntList().GetNext(pos))))
        out.push_back(CNotchRulerDlg::NotchPlace(*n, e->GetLength()));
    return out;
  }
  // Drags the ruler by its title band so that its top left corner ends at `to`.
  void Drag(CNotchRulerDlg* r, CPoint to) {
    const CPoint grab = r->GetRect().TopLeft() + CPoint(30, 5);
    r->BeginMove(grab);
    r->MoveWith(grab + (to - r->GetRect().TopLeft()));
    r->EndMove();
  }
};

TEST_F(RulerChains, ARulerDroppedNearAChainsEndChainsOnAndDraggedFarEnoughComesOff) {
  CNotchRulerDlg* a = Ruler(Working(0), 0, CPoint(10, 10));
  CNotchRulerDlg* b = Ruler(Working(1), 0, CPoint(100, 300));
  Drag(b, CPoint(a->GetRect().right + 12, 16));
  ASSERT_EQ(a->GetNext(), b);
  EXPECT_EQ(b->GetPrev(), a);
  EXPECT_EQ(b->GetRect().TopLeft(), CPoint(a->GetRect().right, a->GetRect().top));
  // The joint shows no buttons: the close button on the last, the flip on the first.
  EXPECT_FALSE(a->ShowsClose());
  EXPECT_FALSE(b->ShowsFlip());
  EXPECT_TRUE(a->ShowsFlip());
  EXPECT_TRUE(b->ShowsClose());

  struct Case {
    int by;
    bool chained;
  };
  for (const Case& c : {Case{15, true}, Case{25, false}}) {
    Drag(b, b->GetRect().TopLeft() + CPoint(0, c.by));
    EXPECT_EQ(a->GetNext() == b, c.chained) << c.by;
  }
  EXPECT_EQ(b->GetPrev(), nullptr);
  EXPECT_TRUE(b->ShowsFlip());
}

TEST_F(RulerChains, AReversedRulerDroppedUnderTheFirstOfAnUprightChainPairsWithItFacingUp) {
  CNotchRulerDlg* upper = Ruler(Working(0), 0, CPoint(10, 10));
  CNotchRulerDlg* lower = Ruler(Working(1), 0, CPoint(200, 300));
  lower->Flip();
  ASSERT_TRUE(lower->IsReversed());
  const CRect above = upper->GetRect();
  Drag(lower, CPoint(above.left + 8, above.bottom + 12));
  ASSERT_EQ(upper->GetPartner(), lower);
  EXPECT_EQ(lower->GetPartner(), upper);
  EXPECT_EQ(lower->GetRect().TopLeft(), CPoint(above.left, above.bottom));
  EXPECT_FALSE(upper->CanFlip());
  // The upright ruler of a pair stays; the reversed one comes off when dragged away.
  Drag(upper, above.TopLeft() + CPoint(100, 0));
  EXPECT_EQ(upper->GetRect().TopLeft(), above.TopLeft());
  Drag(lower, lower->GetRect().TopLeft() + CPoint(0, 40));
  EXPECT_EQ(upper->GetPartner(), nullptr);
  EXPECT_TRUE(upper->CanFlip());
}

TEST_F(RulerChains, FlippingAChainOfThreeMakesTheOldLastTheFirstAtTheOldFirstsPlace) {
  CNotchRulerDlg* a = Ruler(Working(0), 0, CPoint(10, 10));
  CNotchRulerDlg* b = Ruler(Working(0), 1, CPoint(10, 100));
  CNotchRulerDlg* c = Ruler(Working(0), 2, CPoint(10, 200));
  a->ChainAfter(b);
  b->ChainAfter(c);
  a->PlaceAt(CPoint(10, 10));
  ASSERT_TRUE(a->CanFlip());
  a->Flip();
  EXPECT_EQ(c->First(), c);
  EXPECT_EQ(c->GetNext(), b);
  EXPECT_EQ(b->GetNext(), a);
  EXPECT_EQ(a->GetNext(), nullptr);
  for (CNotchRulerDlg* r : {a, b, c}) EXPECT_TRUE(r->IsReversed());
  EXPECT_EQ(c->GetRect().TopLeft(), CPoint(10, 10));
  EXPECT_EQ(b->GetRect().left, c->GetRect().right);
  // Reversed, the buttons change ends: the close button on the first, flip on the last.
  EXPECT_TRUE(c->ShowsClose());
  EXPECT_TRUE(a->ShowsFlip());
  EXPECT_FALSE(b->ShowsClose() || b->ShowsFlip());
  // A paired chain cannot be flipped; closing one ruler closes both chains.
  CNotchRulerDlg* other = Ruler(Working(1), 0, CPoint(10, 300));
  other->Pair(c);
  EXPECT_FALSE(a->CanFlip());
  b->Close();
  EXPECT_TRUE(view->m_Rulers.empty());
}

TEST_F(RulerChains, CopyAndReverseNotchesActOnTheWholeChain) {
  entity* bottom = Seam(Working(0), 0);  // 4 inches
  entity* right = Seam(Working(0), 1);   // 3 inches
  NotchAt(bottom, 1.0);
  NotchAt(right, 1.0);
  CNotchRulerDlg* first = Ruler(Working(0), 0, CPoint(10, 10));
  CNotchRulerDlg* second = Ruler(Working(0), 1, CPoint(10, 100));
  first->ChainAfter(second);
  view->m_bRulerChain = true;
  view->m_pActiveRuler = second;
  view->m_pCurEntity = right;
  NotchClip.Clear();
  Command(fitid::ID_COPY_NOTCHES);
  ASSERT_NE(NotchClip.m_pList, nullptr);
  EXPECT_DOUBLE_EQ(NotchClip.m_dLength, 7.0);
  std::vector<double> copied;
  for (POSITION pos = NotchClip.m_pList->GetHeadPosition(); pos;)
    copied.push_back(static_cast<ENotch*>(static_cast<CDynamicEntity*>(NotchClip.m_pList->GetNext(pos)))->GetDistance());
  EXPECT_EQ(copied, (std::vector<double>{1.0, 5.0}));
  NotchClip.Clear();

  // Turned round along the 7-inch chain: 1 and 5 become 6 and 2.
  Command(fitid::ID_REVERSE_NOTCHES);
  entity* newBottom = first->GetElement();
  entity* newRight = second->GetElement();
  ASSERT_NE(newBottom, bottom);
  ASSERT_NE(newRight, right);
  EXPECT_EQ(Places(newBottom), std::vector<double>{2.0});
  EXPECT_EQ(Places(newRight), std::vector<double>{2.0});
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Reverse Notches");
  view->m_TaskManager.Undo(doc);
  EXPECT_EQ(first->GetElement(), bottom);
  EXPECT_EQ(second->GetElement(), right);
  view->m_TaskManager.Redo(doc);
  EXPECT_EQ(first->GetElement(), newBottom);
  EXPECT_EQ(Seam(Working(0), 1), newRight);
}

TEST_F(RulerChains, RulersStayOverTheirPlaceInTheDrawingWhenTheViewScrollsOrZooms) {
  CNotchRulerDlg* a = Ruler(Working(0), 0, CPoint(10, 10));
  CNotchRulerDlg* b = Ruler(Working(0), 1, CPoint(10, 100));
  a->ChainAfter(b);
  a->PlaceAt(CPoint(50, 40));
  const point2d anchor = a->GetAnchor();
  view->OnMouseWheel(0, 120, CPoint(0, 0));
  EXPECT_EQ(a->GetRect().TopLeft(), view->m_pTfm->P2P(anchor) + view->m_DC.GetOrigin());
  EXPECT_NE(a->GetRect().TopLeft(), CPoint(50, 40));
  view->ZoomClick(1, CPoint(300, 300));
  EXPECT_EQ(a->GetRect().TopLeft(), view->m_pTfm->P2P(anchor) + view->m_DC.GetOrigin());
  EXPECT_EQ(a->Width(), static_cast<int>(a->PixelsPerInch() * 4.0));
  EXPECT_EQ(b->GetRect().left, a->GetRect().right);
}

}  // namespace test_rulerchain
