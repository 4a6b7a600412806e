// Notch rulers laid end to end: chained and unlinked by dragging, a chain turned round
// by its flip button, the notch commands over a whole chain, and rulers that stay over
// their place in the drawing when the view scrolls or zooms.
#include <gtest/gtest.h>

#include <vector>

#include "entities/notch.h"
#include "model/task.h"
#include "platform/hooks.h"
#include "platform/qt/viewwnd.h"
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

// The cursor moves a snapping ruler asks for, and the beeps.
std::vector<CPoint> cursorMoves;

class RulerSnaps : public RulerChains {
 protected:
  void SetUp() override {
    RulerChains::SetUp();
    cursorMoves.clear();
    oldMove_ = CTask::SetCursorMoveFn([](int dx, int dy) { cursorMoves.push_back(CPoint(dx, dy)); });
  }
  void TearDown() override {
    CTask::SetCursorMoveFn(oldMove_);
    RulerChains::TearDown();
  }
  int beeps = 0;
  platform::ScopedHooks hooks{platform::Hooks{[this](int) { ++beeps; }, {}, {}, {}, {}}};

 private:
  CTask::CursorMoveFn oldMove_ = nullptr;
};

TEST_F(RulerSnaps, ASnapTakesTheCursorAlongAndTheDragGoesOnFromThere) {
  CNotchRulerDlg* a = Ruler(Working(0), 0, CPoint(10, 10));
  CNotchRulerDlg* b = Ruler(Working(1), 0, CPoint(100, 300));
  const CPoint grab = b->GetRect().TopLeft() + CPoint(30, 5);
  b->BeginMove(grab);
  // Dropped 19 pixels past a's end and 4 below: it snaps onto the end, the cursor with it.
  const CPoint cursor = grab + (CPoint(a->GetRect().right + 19, a->GetRect().top + 4) - b->GetRect().TopLeft());
  b->MoveWith(cursor);
  ASSERT_EQ(a->GetNext(), b);
  EXPECT_EQ(b->GetRect().TopLeft(), CPoint(a->GetRect().right, a->GetRect().top));
  EXPECT_EQ(cursorMoves, std::vector<CPoint>{CPoint(-19, -4)});
  EXPECT_EQ(beeps, 1);
  const CPoint jumped = cursor + CPoint(-19, -4);
  // A move queued before the jump, 21 pixels from where the cursor went: dropped.
  b->MoveWith(cursor + CPoint(2, 0));
  EXPECT_EQ(a->GetNext(), b);
  // Within 20 pixels of the jumped-to point (34 from the old one) the link holds.
  b->MoveWith(jumped + CPoint(-15, -15));
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(b->GetRect().TopLeft(), CPoint(a->GetRect().right, a->GetRect().top));
  b->MoveWith(jumped + CPoint(0, 40));
  EXPECT_EQ(a->GetNext(), nullptr);
  b->EndMove();
  EXPECT_EQ(cursorMoves.size(), 1u);
}

TEST_F(RulerSnaps, AChainDroppedOnALoneRulerGathersItWithoutMovingTheCursorAndShowsTheGroupHighlighted) {
  for (int i : {0, 1}) Working(i)->SetSelected(false);
  CNotchRulerDlg* a = Ruler(Working(0), 0, CPoint(10, 10));
  CNotchRulerDlg* b = Ruler(Working(0), 1, CPoint(10, 100));
  a->ChainAfter(b);
  a->PlaceAt(CPoint(10, 10));
  CNotchRulerDlg* lone = Ruler(Working(1), 0, CPoint(100, 300));
  // The chain's end lands 10 pixels before the lone ruler's start: it chains on.
  const CPoint grab = a->GetRect().TopLeft() + CPoint(30, 5);
  a->BeginMove(grab);
  const CPoint to(lone->GetRect().left - 10 - (b->GetRect().right - a->GetRect().left), lone->GetRect().top);
  a->MoveWith(grab + (to - a->GetRect().TopLeft()));
  a->EndMove();
  ASSERT_EQ(b->GetNext(), lone);
  EXPECT_EQ(a->GetRect().TopLeft(), to);
  EXPECT_TRUE(cursorMoves.empty());
  EXPECT_EQ(beeps, 1);
  for (CNotchRulerDlg* r : {a, b, lone}) EXPECT_TRUE(r->GetElement()->IsSelected());
}

// What the view shows highlighted after a ruler was pressed, in the view's list order.
class RulerHighlight : public RulerChains {
 protected:
  std::vector<CNotchRulerDlg*> Highlighted() const {
    std::vector<CNotchRulerDlg*> out;
    for (CNotchRulerDlg* r : view->m_Rulers)
      if (r->GetElement()->IsSelected()) out.push_back(r);
    return out;
  }
  // Whether a pixel of the colour lies within two pixels of the element's middle in
  // the view's picture.
  bool ShownIn(CNotchRulerDlg* r, COLORREF color) const {
    auto* wnd = dynamic_cast<CViewWnd*>(view->GetViewWnd());
    if (!wnd) return false;
    const QImage& image = wnd->GetBackBuffer();
    entity* e = r->GetElement();
    const point2d mid = PlacedPoint(*r->GetPattern(), e->GetStartPt().Center(e->GetEndPt()));
    const CPoint c = view->m_DC.GetOrigin() + view->m_pTfm->P2P(mid);
    const QColor want(GetRValue(color), GetGValue(color), GetBValue(color));
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy)
        if (image.valid(c.x + dx, c.y + dy) && image.pixelColor(c.x + dx, c.y + dy).rgb() == want.rgb()) return true;
    return false;
  }
};

TEST_F(RulerHighlight, PressingARulerHighlightsItsSeamAndWhenARulerFollowsTheWholeGroupAndARepaintKeepsIt) {
  for (int i : {0, 1}) Working(i)->SetSelected(false);
  CNotchRulerDlg* a = Ruler(Working(0), 0, CPoint(10, 10));
  CNotchRulerDlg* b = Ruler(Working(0), 1, CPoint(10, 100));
  CNotchRulerDlg* facing = Ruler(Working(1), 0, CPoint(10, 200));
  CNotchRulerDlg* lone = Ruler(Working(1), 2, CPoint(10, 300));
  a->ChainAfter(b);
  facing->Pair(a);
  ASSERT_EQ(a->GetPartner(), facing);
  struct Case {
    CNotchRulerDlg* pressed;
    std::vector<CNotchRulerDlg*> lit;
  };
  // The group lights up from a ruler that another follows; the others light alone.
  for (const Case& c : {Case{lone, {lone}}, Case{a, {a, b, facing}}, Case{b, {b}}, Case{facing, {facing}}}) {
    c.pressed->Activate();
    EXPECT_EQ(view->m_pActiveRuler, c.pressed);
    EXPECT_EQ(Highlighted(), c.lit);
  }
  a->Activate();
  view->Redraw();
  const COLORREF plain = view->m_DC.GetColor(ColorDC::PEN_PLOT);
  const COLORREF lit = view->m_DC.GetColor(ColorDC::PEN_SELECTED);
  for (CNotchRulerDlg* r : {a, b, facing}) {
    EXPECT_TRUE(ShownIn(r, lit));
    EXPECT_FALSE(ShownIn(r, plain));
  }
  EXPECT_TRUE(ShownIn(lone, plain));
  EXPECT_FALSE(ShownIn(lone, lit));
}

}  // namespace test_rulerchain
