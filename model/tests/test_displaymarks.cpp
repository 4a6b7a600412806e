// What the displays mark beyond the outlines: the cross hatch of mirrored copies and
// the tool tips of patterns and grade points.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "entities/eline.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/grinfo.h"
#include "model/tests/viewfixture.h"
#include "platform/recorddc.h"
#include "platform/tooltip.h"

namespace test_displaymarks {
namespace {

// Draws patterns, placed copies and grade points through a ColorDC into a recording device, then
// checks the brushes recorded and the tips registered. Each test builds its pieces, opens a pass
// with Pass, calls Show and reads the result from rec or tips. Pass must run before the first
// Show, and TearDown closes whatever pass is still open. The switches for tips and grade points
// are static, so TearDown also turns them off for the tests that follow.
std::unique_ptr<EPattern> Square() {
  CEntityList l;
  l.AddTail(new ELine(point2d(0, 0), point2d(4, 0)));
  l.AddTail(new ELine(point2d(4, 0), point2d(4, 4)));
  l.AddTail(new ELine(point2d(4, 4), point2d(0, 4)));
  l.AddTail(new ELine(point2d(0, 4), point2d(0, 0)));
  auto p = std::make_unique<EPattern>(l);
  p->SetClosed(true);
  p->MakePerim();
  return p;
}

class DisplayMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    tfm.Zoom(10.0);
    dc = std::make_unique<ColorDC>(&tfm);
  }
  void TearDown() override {
    if (dc->IsDCValid()) dc->FinishDC(passWnd);
    EPattern::bShowToolTips = false;
    GRInfoEnd::bShow = false;
  }
  // A pass into a view's window (its tips) or into a picture.
  void Pass(bool intoView) {
    // Kept in a member so that FinishDC is later given the same window that PrepDC got.
    passWnd = intoView ? &wnd : nullptr;
    dc->PrepDC(passWnd, nullptr, &rec, false);
    dc->Drawing();
    dc->toolTip = &tips;
  }
  // Null when no polygon was recorded since the last Clear, so the tests assert on it before
  // reading the brush.
  const DCRecord* Fill() const { return rec.Last(DCOp::Polygon); }

  tfm2d tfm;
  CRecordDC rec;
  viewtest::FakeWnd wnd;
  CWnd* passWnd = nullptr;
  CToolTipCtrl tips;
  std::unique_ptr<ColorDC> dc;
};

}  // namespace

TEST_F(DisplayMarks, AFlippedCopyIsFilledWithADiagonalCrossHatch) {
  auto p = Square();
  p->SetCopyFillStyle(1);
  p->SetCopyFillColor(RGB(10, 20, 30));
  Copy c(point2d(10, -10), angle(0.0), p.get(), false);
  Pass(false);
  struct Case {
    bool h, v, hatched;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  // A copy's own fill is hatched by either flip and also by both together. The pattern's fill in
  // the next test treats both flips as no mirroring.
  for (const Case& k : cases) {
    rec.Clear();
    c.SetHFlip(k.h);
    c.SetVFlip(k.v);
    c.UpdateData();
    c.Show(*dc);
    ASSERT_NE(Fill(), nullptr);
    EXPECT_EQ(Fill()->state.brush.style, k.hatched ? BS_HATCHED : BS_SOLID) << k.h << k.v;
    if (k.hatched) {
      EXPECT_EQ(Fill()->state.brush.hatch, HS_DIAGCROSS);
    }
    EXPECT_EQ(Fill()->state.brush.color, RGB(10, 20, 30));
  }
}

TEST_F(DisplayMarks, APatternIsHatchedOnlyWithExactlyOneMirroredCopy) {
  auto p = Square();
  p->SetPatFillColor(RGB(1, 2, 3));
  Copy a(point2d(0, 0), angle(0.0), p.get(), false);
  Copy b(point2d(0, 0), angle(0.0), p.get(), false);
  Pass(false);
  struct Case {
    bool ah, av, bh, bv, hatched;
  } cases[] = {
      {false, false, false, false, false},
      {true, false, false, false, true},
      {true, false, false, true, false},  // two mirrored
      {true, true, false, false, false},  // both flips: not mirrored
      {true, true, false, true, true},
  };
  // In the last row a has both flips and does not count, which leaves b as the one mirrored copy,
  // so the fill is hatched.
  for (const Case& k : cases) {
    rec.Clear();
    a.SetHFlip(k.ah);
    a.SetVFlip(k.av);
    b.SetHFlip(k.bh);
    b.SetVFlip(k.bv);
    p->Show(*dc, false);
    ASSERT_NE(Fill(), nullptr);
    EXPECT_EQ(Fill()->state.brush.style, k.hatched ? BS_HATCHED : BS_SOLID)
        << k.ah << k.av << k.bh << k.bv;
  }
}

TEST_F(DisplayMarks, APatternsTipNamesItAndItsCopiesOverItsBox) {
  auto p = Square();
  p->SetName("Front");
  Copy c(point2d(0, 0), angle(0.0), p.get(), false);
  EPattern::bShowToolTips = true;
  Pass(true);
  dc->SetOrigin(5, 7);
  p->Show(*dc, false);
  // The pattern's address is the id of its tool, which is how a second Show finds the entry to
  // replace.
  const CToolTipCtrl::Tool* tip = tips.Find(reinterpret_cast<std::uintptr_t>(p.get()));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->text, "Front, 1 of 1 Copy");
  // At ten units to the inch the corners land on (0, 0) and (40, 40), and the origin moves the box
  // to (5, 7) - (45, 47).
  CRect box(tfm.P2P(point2d(0, 0)), tfm.P2P(point2d(4, 4)));
  box.NormalizeRect();
  box.OffsetRect(5, 7);
  EXPECT_EQ(tip->rect, box);
  // Drawn again it is replaced, not added.
  p->SetQuotaMultiplier(3);
  p->Show(*dc, false);
  EXPECT_EQ(tips.GetToolCount(), 1);
  EXPECT_EQ(tips.Find(reinterpret_cast<std::uintptr_t>(p.get()))->text, "Front, 1 of 3 Copies");
  // Not while grade points are shown, not without the setting, not into a picture.
  struct Case {
    bool tips, grades, view;
  } none[] = {{true, true, true}, {false, false, true}, {true, false, false}};
  // Each row breaks exactly one of the three conditions and leaves the other two met.
  for (const Case& k : none) {
    tips.DelAll();
    // The open pass has to be finished with its old window before Pass overwrites passWnd.
    dc->FinishDC(passWnd);
    EPattern::bShowToolTips = k.tips;
    GRInfoEnd::bShow = k.grades;
    Pass(k.view);
    p->Show(*dc, false);
    EXPECT_EQ(tips.GetToolCount(), 0) << k.tips << k.grades << k.view;
  }
}

TEST_F(DisplayMarks, GradeAndAdjustmentPointsHaveTipsOfTheirOwn) {
  ELine ln(point2d(0, 0), point2d(2, 0));
  auto* g = new GRInfoEnd;
  g->SetName("Hip");
  ln.GetDynEntList().AddTail(g);
  g->Update(&ln);
  auto* a = new GRInfo;
  a->SetName("Dart");
  a->SetLengthName("Dart length");
  ln.GetDynEntList().AddTail(a);
  a->Update(&ln);
  GRInfoEnd::bShow = true;
  Pass(true);
  g->Show(*dc);
  a->Show(*dc);
  // One tip comes from g at the line's end and two from a: its name at the start and its length
  // name at the middle.
  ASSERT_EQ(tips.GetToolCount(), 3);
  const CPoint end = tfm.P2P(point2d(2, 0)), mid = tfm.P2P(point2d(1, 0));
  EXPECT_EQ(tips.HitTest(end)->text, "Hip");
  EXPECT_EQ(tips.HitTest(mid)->text, "Dart length");
  EXPECT_EQ(tips.HitTest(tfm.P2P(point2d(0, 0)))->text, "Dart");
  // The right and bottom edges of a CRect are exclusive, so +7 reaches six units to either side of
  // the point.
  EXPECT_EQ(tips.HitTest(end)->rect, CRect(end.x - 6, end.y - 6, end.x + 7, end.y + 7));
}

}  // namespace test_displaymarks
