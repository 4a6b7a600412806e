#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/copytask.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "model/table.h"
#include "model/task.h"
#include "model/tests/viewfixture.h"
#include "platform/hooks.h"
#include "platform/recorddc.h"
#include "platform/settings.h"
#include "platform/wnd.h"

namespace test_copytask {
namespace {

// A closed piece of straight lines through the points, its perimeter that polygon.
EPattern* PolyPattern(std::initializer_list<point2d> pts) {
  const std::vector<point2d> v(pts);
  CEntityList list;
  for (size_t i = 0; i < v.size(); ++i) list.AddTail(new ELine(v[i], v[(i + 1) % v.size()]));
  auto* p = new EPattern(list);
  p->SetClosed(true);
  p->MakePerim();
  return p;
}

// w x h, centred on its origin.
EPattern* RectPattern(double w, double h) {
  return PolyPattern({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}});
}

// The simplest drag of the selected copies: what a move task of the marker workspace
// does with the base. It ends with an undo step only when the copies moved.
class DragCopies : public CopyTask {
 public:
  using CopyTask::CopyTask;
  void Begin(CPoint& point) override {
    BkgndDCMake();
    m_Last = m_pDC->GetTfm()->P2P(point);
  }
  bool Cancel() override {
    MoveBy(-m_Total);
    BkgndDCDestroy();
    return true;
  }
  bool Continue(UINT, CPoint& point) override {
    const point2d p = m_pDC->GetTfm()->P2P(point);
    const point2d d = p - m_Last;
    m_Last = p;
    if (d.IsNull()) return true;
    BkgndDCUpdate();
    MoveBy(d);
    m_pDC->Drawing();
    m_MoveList.ShowAll(*m_pDC);
    return true;
  }
  bool End() override {
    ShiftGears(false);
    CheckErrors();
    BkgndDCDestroy();
    return !m_Total.IsNull();
  }
  CString GetDescription() override { return "Move Copy"; }
  int GetTaskID() override { return 32801; }
  void Redo(CDocument*) override { MoveBy(m_Total, false); }
  void Undo(CDocument*) override { MoveBy(-m_Total, false); }

  point2d m_Total;

 private:
  void MoveBy(const point2d& d, bool count = true) {
    for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) m_MoveList.GetNextCopy(pos)->Move(d);
    if (count) m_Total += d;
  }
  point2d m_Last;
};

// A 60-inch material on a 144-inch table, seen at 10 device units per inch with y
// down, through the window's own context; the tick is the test's.
class CopyTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProfile(profile_);
    CTable::ReadTableSize();
    tfm_ = tfm2d(0.0, 0.0, 0.0, 10.0, -10.0);
    tfm_.InvTfm();
    dc_ = std::make_unique<ColorDC>(&tfm_);
  }
  void TearDown() override {
    mgr_.reset();
    if (dc_->IsDCValid()) dc_->FinishDC(nullptr);
    dc_.reset();
    table_.DestroyAll();
    SetProfile(std::make_shared<MemorySettings>());
  }

  EPattern* Add(EPattern* p) {
    patterns_.AddTail(p);
    return p;
  }
  Copy* Place(EPattern* p, point2d at, bool selected = false) {
    auto* c = new Copy(at, angle(0.0), p, false);
    c->SetSelected(selected);
    c->UpdateData();
    table_.AddCopy(c);
    return c;
  }
  DragCopies* NewTask(double length = 144.0) {
    return new DragCopies(dc_.get(), &table_.GetCopyList(), 60.0, length, 0, &table_, nullptr, nullptr);
  }
  std::vector<Copy*> Listed() const {
    std::vector<Copy*> v;
    for (POSITION pos = table_.GetCopyList().GetHeadPosition(); pos;) v.push_back(table_.GetCopyList().GetNextCopy(pos));
    return v;
  }
  void Set(const char* section, const char* key, const char* value) { profile_->WriteString(section, key, value); }
  CRecordDC& Screen() { return *wnd_.last; }

  // A press, the moves (device points) and the release, as a tool runs a drag: the
  // start delay of 200 ms passes before the second move.
  void Drag(CopyTask* task, std::vector<CPoint> points) {
    DWORD tick = 1000;
    platform::ScopedHooks hooks(platform::Hooks{nullptr, nullptr, nullptr, [&] { return tick; }, nullptr});
    if (!dc_->IsDCValid()) dc_->PrepDC(&wnd_, nullptr, nullptr, true);
    mgr_->SetStartDelay(200);
    CPoint press = points.front();
    mgr_->BeginTask(task, press);
    for (CPoint& p : points) {
      tick += 150;
      mgr_->ContinueTask(0, p);
    }
    mgr_->EndTask();
  }

  std::shared_ptr<MemorySettings> profile_ = std::make_shared<MemorySettings>();
  struct OwnedPatterns : PatternList {
    ~OwnedPatterns() override { DestroyAll(); }
  } patterns_;
  CTable table_;
  tfm2d tfm_;
  viewtest::FakeWnd wnd_;
  std::unique_ptr<ColorDC> dc_;
  std::unique_ptr<CTaskManager> mgr_ = std::make_unique<CTaskManager>();
};

// The moving copies

TEST_F(CopyTaskTest, TransferTakesTheSelectedCopiesOutAndPutsThemBackFirst) {
  EPattern* p = Add(RectPattern(2, 2));
  Copy* a = Place(p, point2d(5, -5));
  Copy* b = Place(p, point2d(10, -5), true);
  Copy* c = Place(p, point2d(15, -5));
  Copy* d = Place(p, point2d(20, -5), true);
  std::unique_ptr<DragCopies> task(NewTask());
  EXPECT_FALSE(task->Confirm());
  task->TransferList(true);
  EXPECT_TRUE(task->IsTransferred());
  EXPECT_EQ(Listed(), (std::vector<Copy*>{a, c}));
  task->TransferList(true);  // again: nothing is lost
  ASSERT_EQ(task->GetMovingCopies().GetCount(), 2);
  EXPECT_EQ(task->GetMovingCopies().GetHead(), b);
  EXPECT_EQ(task->GetMovingCopies().GetTail(), d);
  task->TransferList(false);
  EXPECT_EQ(Listed(), (std::vector<Copy*>{b, d, a, c}));
  EXPECT_EQ(task->GetMovingCopies().GetCount(), 2);  // still listed as moving
  task->TransferList(false);                         // not out: nothing changes
  EXPECT_EQ(Listed().size(), 4u);
  EXPECT_TRUE(task->Confirm());
}

// The bounds of a moving 1 x 1 copy whose box starts at (minX, minY); the other sides
// follow from it.
TEST_F(CopyTaskTest, BoundsAllowATenthLessAtTheLeftAndTopEdges) {
  EPattern* p = Add(RectPattern(1, 1));
  const struct {
    double minX, minY;
    bool edgeCheck;
    bool out;
  } cases[] = {
      // edge spacing 0.5: min.x >= 0.4, min.y >= -59.5, max.y <= -0.4, max.x <= 144
      {0.45, -30, true, false},
      {0.4, -30, true, false},
      {0.35, -30, true, true},
      {5, -59.5, true, false},
      {5, -59.51, true, true},
      {5, -1.45, true, false},  // max.y = -0.45
      {5, -1.35, true, true},   // max.y = -0.35
      {143, -30, true, false},  // max.x = 144: no spacing at the table's end
      {143.01, -30, true, true},
      // without the edge check: min.x >= 0, min.y >= -60, max.y <= 0, max.x <= 144
      {0, -60, false, false},
      {-0.01, -30, false, true},
      {5, -60.01, false, true},
      {5, -1, false, false},
      {5, -0.99, false, true},
      {143.01, -30, false, true},
  };
  for (const auto& c : cases) {
    Set("Nesting", "check edge space for oob", c.edgeCheck ? "1" : "0");
    Copy* copy = Place(p, point2d(c.minX + 0.5, c.minY + 0.5), true);
    std::unique_ptr<DragCopies> task(NewTask());
    task->BkgndDCMake();
    task->CheckErrors();
    EXPECT_EQ(copy->IsOutOfBounds(), c.out) << c.minX << ", " << c.minY << " check " << c.edgeCheck;
    task.reset();
    table_.DestroyAll();
  }
}

TEST_F(CopyTaskTest, EachKindOfErrorIsShownOnlyWhenTheUserAsks) {
  EPattern* p = Add(RectPattern(2, 2));
  Copy* still = Place(p, point2d(10, -10));
  Copy* moving = Place(p, point2d(0.5, -10.5), true);  // out of bounds, overlapping nothing
  Copy* over = Place(p, point2d(11, -11), true);       // overlapping still
  for (const char* shown : {"0", "1"}) {
    Set("User", "show out of bounds errors", shown);
    Set("User", "show overlap errors", "0");
    std::unique_ptr<DragCopies> task(NewTask());
    task->BkgndDCMake();
    task->CheckErrors();
    EXPECT_EQ(moving->IsOutOfBounds(), *shown == '1');
    EXPECT_FALSE(over->IsOverlapping());
    EXPECT_FALSE(still->IsOverlapping());
  }
  Set("User", "show overlap errors", "1");
  std::unique_ptr<DragCopies> task(NewTask());
  task->BkgndDCMake();
  task->CheckErrors();
  EXPECT_TRUE(over->IsOverlapping());
  EXPECT_TRUE(still->IsOverlapping());
  EXPECT_FALSE(moving->IsOverlapping());
}

// Overlaps after a move: every true overlap with a moving copy is flagged, and a copy
// flagged before is cleared once nothing overlaps it any more.
TEST_F(CopyTaskTest, OverlapsOfTheMovingCopiesAreFlaggedAndOldOnesRechecked) {
  EPattern* bar = Add(RectPattern(8, 1));
  EPattern* post = Add(RectPattern(1, 8));
  EPattern* small = Add(RectPattern(1, 1));
  Copy* across = Place(bar, point2d(20, -20));
  Copy* left = Place(small, point2d(30, -20));
  Copy* right = Place(small, point2d(34, -20));
  Copy* down = Place(post, point2d(50, -20), true);
  Copy* other = Place(small, point2d(60, -20), true);

  // The post crosses the bar: no corner of either lies inside the other.
  down->Move(point2d(-30, 0));
  std::unique_ptr<DragCopies> task(NewTask());
  task->BkgndDCMake();
  task->CheckErrors();
  EXPECT_TRUE(across->IsOverlapping());
  EXPECT_TRUE(down->IsOverlapping());
  EXPECT_FALSE(other->IsOverlapping());

  // Moved off: the bar it overlapped is cleared too.
  down->Move(point2d(30, 0));
  task.reset(NewTask());
  task->BkgndDCMake();
  task->CheckErrors();
  EXPECT_FALSE(across->IsOverlapping());
  EXPECT_FALSE(down->IsOverlapping());

  // One moving bar over two pieces, and a second moving piece over a piece already
  // flagged: every one of them is flagged.
  down->SetSelected(false);
  across->SetSelected(true);
  across->Move(point2d(12, 0));  // now from 28 to 36 across: over left and right
  other->Move(point2d(-26, 0.5));  // over right
  task.reset(NewTask());
  task->BkgndDCMake();
  task->CheckErrors();
  for (Copy* c : {across, left, right, other}) EXPECT_TRUE(c->IsOverlapping());
  EXPECT_FALSE(down->IsOverlapping());
}

// The picture is drawn without error marks; the copies that stay get theirs back.
TEST_F(CopyTaskTest, ErrorMarksOfTheCopiesThatStayOutliveADrag) {
  EPattern* p = Add(RectPattern(2, 2));
  Copy* x = Place(p, point2d(10, -10));
  Copy* y = Place(p, point2d(11, -11));
  Copy* edge = Place(p, point2d(0.5, -30));
  Copy* z = Place(p, point2d(30, -30), true);
  tfm2d view = tfm_;
  table_.CheckErrors(1, 1, view);
  ASSERT_TRUE(x->IsOverlapping() && y->IsOverlapping() && edge->IsOutOfBounds());
  Drag(NewTask(), {CPoint(300, 300), CPoint(300, 300), CPoint(320, 300)});
  ASSERT_EQ(mgr_->GetHistory().GetCount(), 1);
  EXPECT_TRUE(x->IsOverlapping());
  EXPECT_TRUE(y->IsOverlapping());
  EXPECT_TRUE(edge->IsOutOfBounds());
  EXPECT_FALSE(z->IsOverlapping() || z->IsOutOfBounds());
}

// Rotation constraints: the strictest code wins, the tilt only when all agree.
TEST_F(CopyTaskTest, RotationFollowsTheStrictestPatternAndACommonTilt) {
  const struct {
    std::vector<int> codes;
    std::vector<float> tilts;
    int code;
    double step;
    double tilt;
  } cases[] = {
      {{0}, {0}, 0, 0.0, 0.0},
      {{1}, {2}, 1, 0.7853981633975, 2 * 0.017453292519944},
      {{2, 2}, {2, 2}, 2, 1.570796326795, 2 * 0.017453292519944},
      {{3, 1}, {2, 3}, 3, 3.14159265359, 0.0},
      {{1, 4}, {0, 0}, 4, 0.0, 0.0},
      {{0, 2, 0}, {2, 3, 2}, 2, 1.570796326795, 0.0},
      {{-1, 0}, {0, 0}, 0, 0.0, 0.0},
      {{7}, {0}, 7, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    for (size_t i = 0; i < c.codes.size(); ++i) {
      EPattern* p = Add(RectPattern(1, 1));
      p->SetRotConstraint(c.codes[i]);
      p->SetTilt(c.tilts[i]);
      Place(p, point2d(5 + 5.0 * i, -5), true);
    }
    std::unique_ptr<DragCopies> task(NewTask());
    task->TransferList(true);
    EXPECT_TRUE(task->GetRotationContraints());
    EXPECT_EQ(task->GetConstraint(), c.code);
    EXPECT_DOUBLE_EQ(task->GetRotationStep(), c.step);
    EXPECT_DOUBLE_EQ(task->GetCommonTilt(), c.tilt);
    task->TransferList(false);
    task.reset();
    table_.DestroyAll();
  }
}

// Dragging

TEST_F(CopyTaskTest, TheBackgroundPictureHoldsTheTableWithoutTheMovingCopies) {
  EPattern* p = Add(RectPattern(2, 2));
  Place(p, point2d(10, -10));                    // device box about (90, 90) - (110, 110)
  Copy* moving = Place(p, point2d(30, -10), true);  // about (290, 90) - (310, 110)
  table_.CompileStats();
  table_.InsertBumpLine(*dc_);  // at the box's max x + 2: 33 inches
  dc_->PrepDC(&wnd_, nullptr, nullptr, true);
  CRecordDC& screen = Screen();
  dc_->SetOrigin(20, 10);
  std::unique_ptr<DragCopies> task(NewTask(50.0));
  CPoint at(300, 100);
  task->Begin(at);

  auto* picture = dynamic_cast<CRecordDC*>(task->GetBkgndDC());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(dc_->GetDC(), &screen);  // drawing goes back to the screen
  // As wide as the table (50 inches) where the window is wider; filled first.
  const DCRecord* fill = picture->Records().empty() ? nullptr : picture->Last(DCOp::BitBlt);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->value, static_cast<DWORD>(PATCOPY));
  EXPECT_EQ(fill->rect, CRect(-20, -10, 780, 590));
  EXPECT_EQ(fill->state.brush.color, dc_->GetColor(ColorDC::PEN_BKGND));
  EXPECT_EQ(fill->state.viewportOrg, CPoint(20, 10));
  // The bump line and the still copy are in it, the moving copy is not.
  int still = 0, moved = 0, bump = 0;
  for (const DCRecord& r : picture->Records()) {
    if (r.op != DCOp::Polyline && r.op != DCOp::LineTo && r.op != DCOp::Polygon) continue;
    for (const CPoint& q : r.points) {
      still += q.x >= 85 && q.x <= 115;
      moved += q.x >= 285 && q.x <= 315;
      bump += q.x == 330;
    }
  }
  EXPECT_GT(still, 0);
  EXPECT_EQ(moved, 0);
  EXPECT_GT(bump, 0);
  EXPECT_EQ(Listed().front(), moving);  // back in the table's list, first
  EXPECT_TRUE(moving->GetPosition() == point2d(30, -10));

  // Each move copies the picture back over the copies, then draws them where they are.
  screen.Clear();
  CPoint next(310, 100);
  task->Continue(0, next);
  const DCRecord* restore = screen.Last(DCOp::BitBlt);
  ASSERT_NE(restore, nullptr);
  EXPECT_EQ(restore->source, picture);
  EXPECT_EQ(restore->value, static_cast<DWORD>(SRCCOPY));
  EXPECT_EQ(restore->rect, CRect(-20, -10, 480, 590));
  EXPECT_EQ(restore->points[0], CPoint(-20, -10));
  EXPECT_GT(screen.Count(DCOp::Polyline) + screen.Count(DCOp::LineTo), 0);
  EXPECT_TRUE(moving->GetPosition() == point2d(31, -10));

  // Fast: exclusive-or outlines, which drawn again are gone.
  wnd_.updates = 0;
  task->ShiftGears(true);
  EXPECT_EQ(wnd_.updates, 1);
  screen.Clear();
  CPoint third(320, 100);
  task->Continue(0, third);
  EXPECT_EQ(screen.Count(DCOp::BitBlt), 0);
  const auto lines = screen.Find(DCOp::Polyline);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->state.rop, R2_XORPEN);
  EXPECT_EQ(lines[0]->state.pen.color, dc_->GetColor(ColorDC::PEN_FAST));
  EXPECT_EQ(lines[0]->points[0].x + 10, lines[1]->points[0].x);  // erased, then moved on

  task->BkgndDCDestroy();
  EXPECT_EQ(task->GetBkgndDC(), nullptr);
}

TEST_F(CopyTaskTest, APictureMadeOnAGivenContextGivesThatContextBack) {
  EPattern* p = Add(RectPattern(2, 2));
  Place(p, point2d(30, -10), true);
  CRecordDC view(CRect(0, 0, 800, 600));
  dc_->PrepDC(nullptr, nullptr, &view, false);
  dc_->Selecting();
  wnd_.SetCapture();
  std::unique_ptr<DragCopies> task(NewTask());
  task->BkgndDCMake();
  EXPECT_NE(task->GetBkgndDC(), nullptr);
  EXPECT_EQ(dc_->GetDC(), &view);
  EXPECT_EQ(dc_->GetDrawMode(), ColorDC::MODE_SELECTING);
  ReleaseCapture();
  dc_->FinishDC(nullptr);
}

TEST_F(CopyTaskTest, ADragMovesTheCopiesAsOneUndoableStep) {
  EPattern* p = Add(RectPattern(2, 2));
  Copy* a = Place(p, point2d(10, -10), true);
  Copy* b = Place(p, point2d(20, -10), true);
  Drag(NewTask(), {CPoint(100, 100), CPoint(120, 100), CPoint(150, 130), CPoint(160, 150)});
  ASSERT_EQ(mgr_->GetHistory().GetCount(), 1);
  EXPECT_EQ(mgr_->GetUndoDescription(), CString("Move Copy"));
  // From the press to the release, whatever moves the start delay swallowed.
  EXPECT_TRUE(a->GetPosition() == point2d(16, -15));
  EXPECT_TRUE(b->GetPosition() == point2d(26, -15));
  EXPECT_TRUE(a->GetBoxMin() == point2d(15, -16));

  mgr_->Undo(nullptr);
  EXPECT_TRUE(a->GetPosition() == point2d(10, -10));
  EXPECT_TRUE(b->GetPosition() == point2d(20, -10));
  EXPECT_TRUE(a->GetBoxMin() == point2d(9, -11));
  mgr_->Redo(nullptr);
  EXPECT_TRUE(a->GetPosition() == point2d(16, -15));
  EXPECT_TRUE(b->GetBoxMax() == point2d(27, -14));
}

TEST_F(CopyTaskTest, ADragBackToItsStartOrOfNothingLeavesNoUndoStep) {
  EPattern* p = Add(RectPattern(2, 2));
  Copy* a = Place(p, point2d(10, -10), true);
  Place(p, point2d(20, -10));
  Drag(NewTask(), {CPoint(100, 100), CPoint(100, 100), CPoint(140, 120), CPoint(100, 100)});
  EXPECT_TRUE(mgr_->GetHistory().IsEmpty());
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_NEAR(a->GetPosition().x, 10.0, 1e-12);
  EXPECT_NEAR(a->GetPosition().y, -10.0, 1e-12);
  EXPECT_EQ(Listed().size(), 2u);

  a->SetSelected(false);  // nothing to move: the task is refused
  Drag(NewTask(), {CPoint(100, 100), CPoint(120, 100), CPoint(150, 100)});
  EXPECT_TRUE(mgr_->GetHistory().IsEmpty());
  EXPECT_TRUE(mgr_->IsCanceled());
}

TEST_F(CopyTaskTest, DuplicatesAreRefusedOnceAnEnforcedQuotaIsMet) {
  EPattern* enforced = Add(RectPattern(1, 1));
  EPattern* free = Add(RectPattern(1, 1));
  enforced->SetCopiesRequired(2);
  enforced->SetDoNotExceed(1);
  free->SetCopiesRequired(1);
  Place(enforced, point2d(5, -5), true);  // 1 of 2 made
  Place(free, point2d(10, -5), true);     // 1 of 1 made, not enforced
  EXPECT_TRUE(CopyQuotasAllow(&table_.GetCopyList()));
  EXPECT_EQ(enforced->GetCopiesMade(), 2);
  EXPECT_EQ(free->GetCopiesMade(), 2);
  EXPECT_FALSE(CopyQuotasAllow(&table_.GetCopyList()));
  EXPECT_EQ(enforced->GetCopiesMade(), 2);  // at its quota: not raised
  EXPECT_EQ(free->GetCopiesMade(), 3);
}

}  // namespace

}  // namespace test_copytask
