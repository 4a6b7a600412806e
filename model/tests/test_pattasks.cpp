/*
 * These tests run the pattern editing tasks (move, rotate, flip, scale, duplicate, paste, delete,
 * align, remove grading) through a task manager, much as a view would. A test adds patterns to the
 * project, lets a helper begin, continue and end a task, then checks the pattern list, the
 * positions or outlines and the manager's history, usually through undo and redo as well. The
 * manager takes ownership of the tasks it is given, and a task may own patterns that are out of
 * the project's list, so the manager must be destroyed before the project. A task that changes
 * nothing is expected to leave no history entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "entities/eline.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/pattask.h"
#include "model/pattasks.h"
#include "model/project.h"
#include "model/task.h"
#include "platform/document.h"
#include "platform/hooks.h"
#include "platform/recorddc.h"
#include "platform/wnd.h"
#include "projectfixture.h"
#include "viewfixture.h"

namespace test_pattasks {

using namespace projecttest;

namespace {

// One degree in radians, pi / 180. The rounding of its last digits is far below the 1e-9
// tolerances used with it.
constexpr double kDeg = 0.017453292519944;

// A project view's pieces: 100 device units per inch with y upwards, a drawing context
// with no device context unless a test gives one, and the task manager.
class PatTasks : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    tfm.SetRTS(0.0, 0.0, 0.0, 100.0, -100.0);
    tfm.InvTfm();
    dc = std::make_unique<ColorDC>(&tfm);
    mgr = std::make_unique<CTaskManager>();
  }
  void TearDown() override {
    // Tasks go first: undone ones own patterns the project no longer lists.
    mgr.reset();
    dc.reset();
    ProjectTest::TearDown();
  }

  // New patterns go to the tail, so the order of Add calls is the list order that later checks
  // start from. Group 0 means no group.
  EPattern* Add(const char* name, point2d pos, bool selected, int group = 0) {
    EPattern* p = Square(name);
    p->SetPosition(pos);
    p->SetSelected(selected);
    p->SetGroup(group);
    project.m_Patterns.AddTail(p);
    return p;
  }
  PatternList& Patterns() { return project.m_Patterns; }

  // The starters' one-step run.
  void RunOneStep(CTask* task) {
    CPoint at(0, 0);
    mgr->SetStartDelay(0);
    mgr->BeginTask(task, at);
    mgr->Confirm();
    mgr->ContinueTask(0, at);
    mgr->EndTask();
    mgr->SetStartDelay(100);
  }

  // A tool's drag: press, the confirming move, then the moves, then the release.
  void Drag(CTask* task, CPoint from, std::initializer_list<CPoint> moves, UINT flags = 0) {
    mgr->SetStartDelay(0);
    mgr->BeginTask(task, from);
    mgr->ContinueTask(flags, from);
    for (CPoint p : moves) mgr->ContinueTask(flags, p);
    mgr->EndTask();
  }

  int HistorySize() const { return mgr->GetHistory().GetCount(); }

  CProject project;
  CDocument doc;
  tfm2d tfm;
  std::unique_ptr<ColorDC> dc;
  std::unique_ptr<CTaskManager> mgr;
};

// The pattern's name goes into the failure message, since several patterns are often checked in a
// row.
void ExpectAt(const EPattern* p, double x, double y) {
  EXPECT_NEAR(p->GetPosition().x, x, 1e-9) << static_cast<const char*>(p->GetName());
  EXPECT_NEAR(p->GetPosition().y, y, 1e-9) << static_cast<const char*>(p->GetName());
}

// The start points of the pattern's sides, rounded and sorted: the outline's corners
// whatever order and direction the perimeter work gives the sides.
std::vector<std::pair<double, double>> Corners(EPattern* p) {
  std::vector<std::pair<double, double>> out;
  CEntityList& ents = p->GetEntList();
  for (POSITION pos = ents.GetHeadPosition(); pos;) {
    const point2d s = ents.GetNextEntity(pos)->GetStartPt();
    // Rounding to six decimals removes noise from repeated transformations, so exact comparison
    // and sorting work. Adding 0.0 turns a negative zero, which mirroring can produce, into plain
    // zero.
    out.emplace_back(std::round(s.x * 1e6) / 1e6 + 0.0, std::round(s.y * 1e6) / 1e6 + 0.0);
  }
  std::sort(out.begin(), out.end());
  return out;
}

using CornerList = std::vector<std::pair<double, double>>;
// The untouched fixture square in the pattern's own coordinates, two inches on a side and in the
// sorted order that Corners returns.
const CornerList kSquare{{0, 0}, {0, 2}, {2, 0}, {2, 2}};

// Returns the pointers themselves, so comparisons check which objects are listed and not just
// whether they look alike.
std::vector<EPattern*> Order(const PatternList& list) {
  std::vector<EPattern*> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNextPattern(pos));
  return out;
}

}  // namespace

// Working list and background

TEST_F(PatTasks, TransferPutsTheSelectedPatternsAtTheHeadInTheirOrder) {
  EPattern* a = Add("a", {0, 0}, false);
  EPattern* b = Add("b", {0, 0}, true);
  EPattern* c = Add("c", {0, 0}, false);
  EPattern* d = Add("d", {0, 0}, true);
  TPMove task(dc.get(), &Patterns(), 0, nullptr);
  // Takes b and d out of the project's list and leaves a and c. Giving them back puts them in
  // front, so the list becomes b, d, a, c, while the task's working list still names b and d. The
  // repeated calls check that neither direction acts twice.
  task.TransferList(true);
  EXPECT_EQ(Order(Patterns()), (std::vector<EPattern*>{a, c}));
  EXPECT_EQ(Order(task.GetWorkingList()), (std::vector<EPattern*>{b, d}));
  task.TransferList(true);  // nothing is listed twice
  task.TransferList(false);
  task.TransferList(false);  // only once back
  EXPECT_EQ(Order(Patterns()), (std::vector<EPattern*>{b, d, a, c}));
  EXPECT_EQ(Order(task.GetWorkingList()), (std::vector<EPattern*>{b, d}));
}

// The view's pass either draws on a context it was given (OnDraw, printing) or on the
// window's own client context (events); the picture's pass must hand either one back.
class DragPictures : public PatTasks, public ::testing::WithParamInterface<bool> {};

TEST_P(DragPictures, RestIsPaintedOnceIntoAPictureAndCopiedBackOnce) {
  // True makes the context prepare itself from the window; false hands it a recording context made
  // by the test.
  const bool ownContext = GetParam();
  Add("still", {0.5, -1}, false);
  Add("moving", {1, -1}, true);
  viewtest::FakeWnd wnd{CRect(0, 0, 300, 200)};
  CRecordDC given(CRect(0, 0, 300, 200));
  if (ownContext) {
    dc->PrepDC(&wnd, nullptr, nullptr, true);
  } else {
    wnd.SetCapture();
    dc->PrepDC(nullptr, nullptr, &given, false);
  }
  auto* view = static_cast<CRecordDC*>(dc->GetDC());
  ASSERT_NE(view, nullptr);
  // An origin other than zero makes the offset visible: the 300 by 200 window must then be covered
  // by the rectangle from (-5, -7) to (295, 193). With an origin of zero, code that ignored it
  // would pass too.
  dc->SetOrigin(5, 7);

  CPoint from(100, 100);
  mgr->BeginTask(new TPMove(dc.get(), &Patterns(), 0, nullptr), from);
  // The manager owns the task once it has begun, so the test looks it up at the tail of the
  // history. The pointer stays usable after EndTask because this drag really moves something and
  // so keeps its entry.
  auto* task = static_cast<TPMove*>(mgr->GetHistory().GetTail());
  ASSERT_TRUE(task->HasBkgndDC());
  auto* picture = static_cast<CRecordDC*>(task->GetBkgndDC());
  // The view keeps its context and flags after the picture's pass.
  EXPECT_EQ(dc->GetDC(), view);
  EXPECT_FALSE(dc->GetFast());
  // The last block transfer on the picture is the fill that wipes it with the background colour.
  // Output beyond that one operation shows that the unselected pattern was painted into the
  // picture.
  const DCRecord* fill = picture->Last(DCOp::BitBlt);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->value, PATCOPY);
  EXPECT_EQ(fill->rect, CRect(-5, -7, 295, 193));
  EXPECT_EQ(fill->state.brush.color, dc->GetColor(ColorDC::PEN_BKGND));
  EXPECT_GT(picture->OutputCount(), 1);  // the pattern that stays was drawn too

  // Drops what was recorded on the view so far, so the loop below counts just the copies made
  // during the drag.
  view->Clear();
  mgr->ContinueTask(0, from);
  CPoint p1(120, 100), p2(150, 90);
  mgr->ContinueTask(0, p1);
  mgr->ContinueTask(0, p2);
  int copiesBack = 0;
  // Each copy must come from the task's picture and use the same shifted rectangle for source and
  // target; otherwise the background would jump by the origin's offset.
  for (const DCRecord* r : view->Find(DCOp::BitBlt)) {
    EXPECT_EQ(r->value, SRCCOPY);
    EXPECT_EQ(r->source, picture);
    EXPECT_EQ(r->rect, CRect(-5, -7, 295, 193));
    EXPECT_EQ(r->points[0], CPoint(-5, -7));
    ++copiesBack;
  }
  EXPECT_EQ(copiesBack, 1);  // once, as the drag went fast; fast outlines erase themselves
  EXPECT_TRUE(dc->GetFast());
  mgr->EndTask();
  EXPECT_FALSE(dc->GetFast());
  EXPECT_FALSE(dc->IsInMotion());
  EXPECT_FALSE(task->HasBkgndDC());
  EXPECT_EQ(dc->GetDC(), view);
  // The window is passed just for the context that was prepared from it; a given context still
  // belongs to the test.
  dc->FinishDC(ownContext ? &wnd : nullptr);
  ReleaseCapture();
}

INSTANTIATE_TEST_SUITE_P(Contexts, DragPictures, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Own" : "Given"; });

// Move

TEST_F(PatTasks, DraggingTwoSelectedPatternsUndoesAndRedoesTheirPositions) {
  EPattern* still = Add("still", {5, 5}, false);
  EPattern* a = Add("a", {0, 0}, true);
  EPattern* b = Add("b", {3, 1}, true);
  // The vector is static so that the lambda can reach it without a capture and still convert to a
  // plain function pointer.
  static std::vector<int> cursors;
  cursors.clear();
  PatTask::CursorFn saved = PatTask::SetCursorFn([](int c) { cursors.push_back(c); });
  // (100, 100) is (1, -1) inches, (200, -100) is (2, 1): a drag by (1, 2).
  Drag(new TPMove(dc.get(), &Patterns(), 0, nullptr), {100, 100}, {{150, 0}, {200, -100}});
  // Drag sends three ContinueTask calls, the confirming one and two moves, but just two settings
  // of the move cursor are expected.
  EXPECT_EQ(cursors, (std::vector<int>{PatTask::CURSOR_MOVE, PatTask::CURSOR_MOVE}));
  ASSERT_EQ(HistorySize(), 1);
  EXPECT_EQ(mgr->GetUndoDescription(), "Move Pattern");
  EXPECT_EQ(mgr->GetTaskID(), 32801);
  ExpectAt(a, 1, 2);
  ExpectAt(b, 4, 3);
  ExpectAt(still, 5, 5);
  // The moved patterns come back at the head of the list, ahead of the one that stayed, although
  // that one was added first.
  EXPECT_EQ(Order(Patterns()), (std::vector<EPattern*>{a, b, still}));

  // Deselecting one pattern before the undo shows that the task works from its own working list
  // and not from the current selection. Undo must move the pattern back and select it again.
  a->SetSelected(false);
  cursors.clear();
  mgr->Undo(&doc);
  EXPECT_EQ(cursors, (std::vector<int>{PatTask::CURSOR_WAIT, PatTask::CURSOR_END_WAIT}));
  // The cursor function is shared by all pattern tasks, so the earlier one is put back before the
  // test goes on.
  PatTask::SetCursorFn(saved);
  ExpectAt(a, 0, 0);
  ExpectAt(b, 3, 1);
  EXPECT_TRUE(a->IsSelected());
  mgr->Redo(&doc);
  ExpectAt(a, 1, 2);
  ExpectAt(b, 4, 3);
  ExpectAt(still, 5, 5);
}

TEST_F(PatTasks, DragEndingWhereItStartedOrCancelledLeavesNothing) {
  EPattern* a = Add("a", {0, 0}, true);
  // The drag leaves its start point and comes back to it, so its net travel is zero and the
  // manager must treat the task as cancelled.
  Drag(new TPMove(dc.get(), &Patterns(), 0, nullptr), {100, 100}, {{180, 40}, {100, 100}});
  EXPECT_EQ(HistorySize(), 0);
  EXPECT_TRUE(mgr->IsCanceled());
  ExpectAt(a, 0, 0);

  CPoint from(100, 100), to(300, 100);
  mgr->BeginTask(new TPMove(dc.get(), &Patterns(), 0, nullptr), from);
  mgr->ContinueTask(0, from);
  mgr->ContinueTask(0, to);
  // Halfway through, the pattern already stands 200 pixels, or 2 inches, to the right. This shows
  // that the cancel has a real change to take back.
  ExpectAt(a, 2, 0);
  mgr->CancelTask();
  ExpectAt(a, 0, 0);
  EXPECT_EQ(HistorySize(), 0);
}

// Rotate

struct RotateCase {
  const char* name;
  bool twoSelected;
  UINT mode;
  int pixels;
  double degrees;      // each pattern's turn
  bool positionsKept;  // each turns about its own position
};

class RotateDrags : public PatTasks, public ::testing::WithParamInterface<RotateCase> {};

// Horizontal travel sets the angle: 30 pixels give 30 degrees, 20 pixels to the left give -20, and
// in slow mode 10 pixels give 1 degree. The drag goes through the halfway point first, so a task
// that added up total offsets instead of measuring from the start would turn too far.
TEST_P(RotateDrags, TurnAsTheModeSays) {
  const RotateCase& c = GetParam();
  EPattern* a = Add("a", {0, 0}, true);
  EPattern* b = Add("b", {4, 0}, c.twoSelected);
  const point2d a0 = a->GetPosition(), b0 = b->GetPosition();
  Drag(new TPRotate(dc.get(), &Patterns(), c.mode, nullptr), {50, 50},
       {{50 + c.pixels / 2, 50}, {50 + c.pixels, 50}});
  ASSERT_EQ(HistorySize(), 1);
  EXPECT_EQ(mgr->GetUndoDescription(), "Rotate Pattern");
  const double turn = c.degrees * kDeg;
  EXPECT_NEAR(a->GetRotation().rads, turn, 1e-9);
  // With one pattern selected, the second is there to prove that it stays untouched.
  EXPECT_NEAR(b->GetRotation().rads, c.twoSelected ? turn : 0.0, 1e-9);
  if (c.positionsKept) {
    ExpectAt(a, a0.x, a0.y);
    ExpectAt(b, b0.x, b0.y);
  } else {
    // Carried around the centre of the two patterns' box, (3, 1).
    const point2d centre(3, 1);
    // For pattern a the offset from the centre is (-3, -1). A turn of 30 degrees takes it to about
    // (-2.098, -2.366), so the position becomes roughly (0.902, -1.366). The pattern's own
    // rotation changes by the same angle, which keeps the group rigid.
    const point2d va = a0 - centre;
    ExpectAt(a, centre.x + va.x * std::cos(turn) - va.y * std::sin(turn),
             centre.y + va.x * std::sin(turn) + va.y * std::cos(turn));
  }
  mgr->Undo(&doc);
  EXPECT_NEAR(a->GetRotation().rads, 0.0, 1e-9);
  EXPECT_NEAR(b->GetRotation().rads, 0.0, 1e-9);
  ExpectAt(a, a0.x, a0.y);
  ExpectAt(b, b0.x, b0.y);
  mgr->Redo(&doc);
  EXPECT_NEAR(a->GetRotation().rads, turn, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RotateDrags,
    ::testing::Values(RotateCase{"OneAboutItsPosition", false, 0, 30, 30.0, true},
                      RotateCase{"TwoAboutTheirBoxCentre", true, 0, 30, 30.0, false},
                      RotateCase{"ShiftEachAboutItsOwn", true, PATTASK_MODE_OWN_POSITION, 30, 30.0,
                                 true},
                      RotateCase{"CtrlTenPixelsOneDegree", false, PATTASK_MODE_SLOW, 10, 1.0, true},
                      RotateCase{"LeftwardsTurnsBack", false, 0, -20, -20.0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatTasks, RotateDragWithoutHorizontalTravelLeavesNoEntry) {
  EPattern* a = Add("a", {0, 0}, true);
  // The pointer goes 40 pixels up and then 40 pixels below the start without any sideways travel,
  // so the angle stays zero.
  Drag(new TPRotate(dc.get(), &Patterns(), 0, nullptr), {50, 50}, {{50, 10}, {50, 90}});
  EXPECT_EQ(HistorySize(), 0);
  EXPECT_EQ(a->GetRotation().rads, 0.0);
}

TEST_F(PatTasks, IncrementalRotateTurnsOnceByItsIncrement) {
  EPattern* a = Add("a", {1, 1}, true);
  RunOneStep(new TPRotateInc(dc.get(), &Patterns(), 32897, 0.5, nullptr));
  ASSERT_EQ(HistorySize(), 1);
  EXPECT_EQ(mgr->GetUndoDescription(), "Incremental Rotate");
  EXPECT_EQ(mgr->GetTaskID(), 32897);
  EXPECT_NEAR(a->GetRotation().rads, 0.5, 1e-12);
  ExpectAt(a, 1, 1);
  mgr->Undo(&doc);
  EXPECT_NEAR(a->GetRotation().rads, 0.0, 1e-12);

  // An increment of zero changes nothing, so the task must end as cancelled.
  RunOneStep(new TPRotateInc(dc.get(), &Patterns(), 32897, 0.0, nullptr));
  EXPECT_TRUE(mgr->IsCanceled());
}

// Rotate to zero

TEST_F(PatTasks, RotateToZeroIsUndoableEvenWhenTheLastPatternWasAtZero) {
  EPattern* a = Add("a", {0, 0}, true);
  EPattern* b = Add("b", {3, 0}, true);
  // The last pattern needs no turn. If the task judged by the last pattern alone whether anything
  // had changed, it would cancel itself after turning the first two and their angles could not be
  // brought back.
  EPattern* c = Add("c", {6, 0}, true);
  a->SetRotation(angle(0.3));
  b->SetRotation(angle(-0.6));
  RunOneStep(new TPRotateZero(dc.get(), &Patterns(), 32889));
  ASSERT_EQ(HistorySize(), 1);
  EXPECT_FALSE(mgr->IsCanceled());
  EXPECT_EQ(mgr->GetUndoDescription(), "Rotate to 0");
  // Zero is assigned and not reached by subtraction, so exact comparison is right here, while the
  // restored angles are given a tolerance.
  for (EPattern* p : {a, b, c}) EXPECT_EQ(p->GetRotation().rads, 0.0);
  mgr->Undo(&doc);
  EXPECT_NEAR(a->GetRotation().rads, 0.3, 1e-12);
  EXPECT_NEAR(b->GetRotation().rads, -0.6, 1e-12);
  EXPECT_EQ(c->GetRotation().rads, 0.0);
  mgr->Redo(&doc);
  for (EPattern* p : {a, b, c}) EXPECT_EQ(p->GetRotation().rads, 0.0);
}

TEST_F(PatTasks, RotateToZeroOfPatternsAtZeroOrCancelledChangesNothing) {
  EPattern* a = Add("a", {0, 0}, true);
  RunOneStep(new TPRotateZero(dc.get(), &Patterns(), 32889));
  EXPECT_EQ(HistorySize(), 0);

  a->SetRotation(angle(0.7));
  CPoint at(0, 0);
  mgr->SetStartDelay(0);
  mgr->BeginTask(new TPRotateZero(dc.get(), &Patterns(), 32889), at);
  mgr->Confirm();
  mgr->ContinueTask(0, at);
  // On the second move the pattern is already at zero. Recording its angle afresh at this point
  // would lose the 0.7 that the cancel has to restore.
  mgr->ContinueTask(0, at);  // a second move must not forget the first turn
  EXPECT_EQ(a->GetRotation().rads, 0.0);
  mgr->CancelTask();
  EXPECT_NEAR(a->GetRotation().rads, 0.7, 1e-12);
  EXPECT_EQ(HistorySize(), 0);
}

// Flip and scale

TEST_F(PatTasks, FlipMirrorsAboutThePatternOriginAndTwiceRestores) {
  struct Case {
    bool horizontal;
    const char* text;
    CornerList corners;
  };
  // The corners are relative to the pattern's own origin. A horizontal flip negates y, so (0, 2)
  // becomes (0, -2), and a vertical flip negates x. The position stays at (1, 1) in both cases.
  for (const Case& c : {Case{true, "Flip Horizontal", {{0, -2}, {0, 0}, {2, -2}, {2, 0}}},
                        Case{false, "Flip Vertical", {{-2, 0}, {-2, 2}, {0, 0}, {0, 2}}}}) {
    SCOPED_TRACE(c.text);
    EPattern* a = Add("a", {1, 1}, true);
    RunOneStep(new TPInvert(dc.get(), 1, &Patterns(), CPoint(3, 3), c.horizontal));
    EXPECT_EQ(mgr->GetUndoDescription(), c.text);
    EXPECT_EQ(mgr->GetTaskID(), 32899);
    EXPECT_TRUE(a->IsInverted());
    EXPECT_EQ(Corners(a), c.corners);
    ExpectAt(a, 1, 1);
    mgr->Undo(&doc);
    EXPECT_FALSE(a->IsInverted());
    EXPECT_EQ(Corners(a), kSquare);
    mgr->Redo(&doc);
    EXPECT_TRUE(a->IsInverted());
    EXPECT_EQ(Corners(a), c.corners);
    // The pattern stays in the project for the next case, so it is deselected to keep that flip
    // from acting on it as well.
    a->SetSelected(false);
  }
}

TEST_F(PatTasks, ScaleAboutThePatternOriginAndUndoByTheInverse) {
  EPattern* a = Add("a", {1, 1}, true);
  EPattern* other = Add("other", {5, 5}, false);
  RunOneStep(new TPScale(dc.get(), &Patterns(), 2.0, 0));
  EXPECT_EQ(mgr->GetUndoDescription(), "Scale Pattern");
  EXPECT_EQ(Corners(a), (CornerList{{0, 0}, {0, 4}, {4, 0}, {4, 4}}));
  EXPECT_EQ(Corners(other), kSquare);
  ExpectAt(a, 1, 1);
  mgr->Undo(&doc);
  EXPECT_EQ(Corners(a), kSquare);

  // A factor of zero has no inverse and would collapse the outline beyond recovery, so it must
  // leave the square as it is, also through undo and redo.
  RunOneStep(new TPScale(dc.get(), &Patterns(), 0.0, 0));
  EXPECT_EQ(Corners(a), kSquare);
  mgr->Undo(&doc);
  mgr->Redo(&doc);
  EXPECT_EQ(Corners(a), kSquare);
}

// Duplicate

struct GroupCase {
  const char* name;
  std::vector<int> selected;  // groups of the selected patterns
  std::vector<int> others;    // groups of the rest
  int expected;
};

class DuplicateGroups : public PatTasks, public ::testing::WithParamInterface<GroupCase> {};

// If all selected patterns share one group, the duplicates get the lowest number that no pattern
// uses: with 3 selected and 1 and 4 elsewhere, that is 2. Selected patterns from different groups,
// or from none, give duplicates with group 0.
TEST_P(DuplicateGroups, DuplicatesGetTheSmallestFreeGroupOrNone) {
  const GroupCase& c = GetParam();
  for (int g : c.others) Add("other", {0, 0}, false, g);
  for (int g : c.selected) Add("sel", {0, 0}, true, g);
  const int before = Patterns().GetCount();
  RunOneStep(new TPDuplicate(dc.get(), &Patterns(), 0, point2d(1, 0)));
  ASSERT_EQ(Patterns().GetCount(), before + static_cast<int>(c.selected.size()));
  // Duplicates are appended, so the old count is the index of the first one and the loop sees
  // nothing but new patterns.
  POSITION pos = Patterns().FindIndex(before);
  while (pos) EXPECT_EQ(Patterns().GetNextPattern(pos)->GetGroup(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateGroups,
    ::testing::Values(GroupCase{"GapBetweenUsedGroups", {3, 3}, {1, 4}, 2},
                      GroupCase{"AfterTheLastUsed", {1}, {2, 3}, 4},
                      GroupCase{"MixedGroups", {1, 3}, {}, 0},
                      GroupCase{"NoGroup", {0, 0}, {1}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatTasks, DuplicatesTakeTheSelectionAndNoCopiesAndUndoTakesThemOut) {
  Material* m = NewMaterial(project, "Cotton", 1);
  EPattern* a = Add("a", {1, 1}, true, 3);
  // The original has a copy on a table, so the checks below can show that the duplicate starts
  // with no copies while the original keeps its own.
  Place(*m->m_Tables[0], a, {5, -5});
  RunOneStep(new TPDuplicate(dc.get(), &Patterns(), 0, point2d(0.5, -0.25)));
  ASSERT_EQ(HistorySize(), 1);
  EXPECT_EQ(mgr->GetUndoDescription(), "Duplicate");
  ASSERT_EQ(Patterns().GetCount(), 2);
  EPattern* n = Patterns().GetPatternAt(Patterns().GetTailPosition());
  // The offset is added to the original's position: (1, 1) plus (0.5, -0.25) gives (1.5, 0.75).
  ExpectAt(n, 1.5, 0.75);
  EXPECT_TRUE(n->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  EXPECT_EQ(n->GetCopiesMade(), 0);
  EXPECT_TRUE(n->GetCopyList().IsEmpty());
  EXPECT_EQ(a->GetCopyList().GetCount(), 1);
  mgr->Undo(&doc);
  EXPECT_EQ(Order(Patterns()), (std::vector<EPattern*>{a}));
  mgr->Redo(&doc);
  EXPECT_EQ(Order(Patterns()), (std::vector<EPattern*>{a, n}));
  mgr->Undo(&doc);
  // The undone task still owns the duplicate; the manager's end deletes it (no leak).
}

// Paste

TEST_F(PatTasks, PastedPatternsAreFreshClonesWantedOnceWithoutCopies) {
  EPattern* old = Add("old", {0, 0}, true);
  PatternList clipboard;
  EPattern* clip = Square("clip");
  // The required and made counts differ from those of a fresh pattern, so a clone that merely
  // carried them over would be noticed.
  clip->SetCopiesRequired(4);
  clip->SetCopiesMade(3);
  clip->SetPosition(point2d(2, 2));
  clipboard.AddTail(clip);

  RunOneStep(new TPPaste(dc.get(), &Patterns(), &clipboard, point2d(1, 1)));
  // The same clipboard is pasted twice to show that each paste makes its own clone and leaves the
  // clipboard's pattern in place.
  RunOneStep(new TPPaste(dc.get(), &Patterns(), &clipboard, point2d(1, 1)));
  ASSERT_EQ(HistorySize(), 2);
  EXPECT_EQ(mgr->GetUndoDescription(), "Paste Pattern");
  // The latest paste stands at the head, so order[0] comes from the second paste and order[1] from
  // the first. Both lie at (3, 3), the clip's (2, 2) plus the offset (1, 1).
  std::vector<EPattern*> order = Order(Patterns());
  ASSERT_EQ(order.size(), 3u);
  EXPECT_NE(order[0], order[1]);
  for (int i = 0; i < 2; ++i) {
    EPattern* p = order[static_cast<size_t>(i)];
    EXPECT_NE(p, clip);
    EXPECT_EQ(p->GetName(), "clip");
    EXPECT_EQ(p->GetCopiesRequired(), 1);
    EXPECT_EQ(p->GetCopiesMade(), 0);
    EXPECT_TRUE(p->GetCopyList().IsEmpty());
    ExpectAt(p, 3, 3);
  }
  EXPECT_TRUE(order[0]->IsSelected());
  EXPECT_FALSE(order[1]->IsSelected());  // the second paste unselected the first
  EXPECT_FALSE(old->IsSelected());
  EXPECT_EQ(order[2], old);
  ExpectAt(clip, 2, 2);
  EXPECT_EQ(clip->GetCopiesRequired(), 4);

  mgr->Undo(&doc);
  EXPECT_EQ(Order(Patterns()), (std::vector<EPattern*>{order[1], old}));
  mgr->Redo(&doc);
  // The redo appends the clone at the tail, so the order differs from the one after the first run,
  // where it stood at the head.
  EXPECT_EQ(Order(Patterns()), (std::vector<EPattern*>{order[1], old, order[0]}));
  mgr->Undo(&doc);
  clipboard.DestroyAll();  // the caller's; the undone paste still owns its clone
}

TEST_F(PatTasks, PasteStopsAtAMissingEntryKeepingWhatCameBefore) {
  PatternList clipboard;
  clipboard.AddTail(Square("first"));
  // The cast gives the null a type, so that the overload adding a single element is chosen.
  // Pasting ends at this entry, and the valid pattern after it is not reached.
  clipboard.AddTail(static_cast<CObject*>(nullptr));
  clipboard.AddTail(Square("never"));
  RunOneStep(new TPPaste(dc.get(), &Patterns(), &clipboard, point2d(0, 0)));
  ASSERT_EQ(Patterns().GetCount(), 1);
  EXPECT_EQ(Patterns().GetPatternAt(Patterns().GetHeadPosition())->GetName(), "first");
  clipboard.DestroyAll();
}

// Delete

class DeleteTask : public PatTasks {
 protected:
  // The doomed pattern has a copy on each of three tables over two materials, while the first
  // table also holds a copy of the pattern that stays. That lets the tests check that each copy
  // returns to its own table and that k1 is left alone.
  void SetUp() override {
    PatTasks::SetUp();
    Material* cotton = NewMaterial(project, "Cotton", 2);
    Material* silk = NewMaterial(project, "Silk", 1);
    t1 = cotton->m_Tables[0];
    t2 = cotton->m_Tables[1];
    t3 = silk->m_Tables[0];
    keep = Add("keep", {0, 0}, false);
    gone = Add("gone", {3, 0}, true);
    c1 = Place(*t1, gone, {5, -5});
    c2 = Place(*t2, gone, {6, -6});
    c3 = Place(*t3, gone, {7, -7});
    k1 = Place(*t1, keep, {9, -9});
  }

  void ExpectBackOnTheirTables() {
    EXPECT_EQ(Order(Patterns()), (std::vector<EPattern*>{keep, gone}));
    EXPECT_EQ(c1->GetTable(), t1);
    EXPECT_EQ(c2->GetTable(), t2);
    EXPECT_EQ(c3->GetTable(), t3);
    EXPECT_NE(t1->GetCopyList().Find(c1), nullptr);
    EXPECT_NE(t2->GetCopyList().Find(c2), nullptr);
    EXPECT_NE(t3->GetCopyList().Find(c3), nullptr);
    // The two copies are c1, which came back, and k1, which was there throughout; a higher count
    // would mean that c1 was listed twice.
    EXPECT_EQ(t1->GetCopyList().GetCount(), 2);
    EXPECT_EQ(gone->GetCopiesMade(), 3);
    ExpectCopiesOwnedSoundly(project);
  }

  CTable *t1 = nullptr, *t2 = nullptr, *t3 = nullptr;
  EPattern *keep = nullptr, *gone = nullptr;
  Copy *c1 = nullptr, *c2 = nullptr, *c3 = nullptr, *k1 = nullptr;
};

TEST_F(DeleteTask, UndoPutsTheCopiesBackOnTheirOwnTables) {
  RunOneStep(new TPClear(&project.m_Materials, dc.get(), &Patterns()));
  ASSERT_EQ(HistorySize(), 1);
  EXPECT_EQ(mgr->GetUndoDescription(), "Delete Pattern");
  EXPECT_EQ(mgr->GetTaskID(), 57632);
  EXPECT_TRUE(mgr->RedrawAfterEnd());
  EXPECT_EQ(Order(Patterns()), (std::vector<EPattern*>{keep}));
  // Deleting the pattern takes its copies off all three tables, leaving just the kept pattern's
  // copy.
  EXPECT_EQ(AllCopies(project), (std::vector<Copy*>{k1}));
  ExpectCopiesOwnedSoundly(project);

  mgr->Undo(&doc);
  ExpectBackOnTheirTables();
  // A second round of redo and undo checks that the task records the copies' tables anew, or keeps
  // its record, instead of using it up the first time.
  mgr->Redo(&doc);
  EXPECT_EQ(AllCopies(project), (std::vector<Copy*>{k1}));
  mgr->Undo(&doc);
  ExpectBackOnTheirTables();
  mgr->Redo(&doc);
  // The done task owns the pattern and its copies: the manager's end deletes them.
}

TEST_F(DeleteTask, UndoneDeletionLeavesEverythingToTheProject) {
  RunOneStep(new TPClear(&project.m_Materials, dc.get(), &Patterns()));
  mgr->Undo(&doc);
  // Once undone, the task no longer owns the pattern or its copies. If its destruction deleted
  // them anyway, the checks below would touch freed objects.
  mgr.reset();  // deletes the undone task
  ExpectBackOnTheirTables();
}

TEST_F(DeleteTask, UndoAfterATableWentDropsOnlyTheCopiesOfThatTable) {
  RunOneStep(new TPClear(&project.m_Materials, dc.get(), &Patterns()));
  Material* silk = project.m_Materials.GetTail();
  // Destroys the material's tables while the deletion is still in force, then empties the list so
  // that no pointer to them stays behind. The undo has to notice that the third table is no longer
  // in the project.
  silk->Destroy();
  silk->m_Tables.RemoveAll();
  mgr->Undo(&doc);
  EXPECT_EQ(c1->GetTable(), t1);
  EXPECT_EQ(c2->GetTable(), t2);
  // Of the three copies, the two on Cotton's tables return. The made count must follow the list
  // down to 2. The test leaves c3 alone from here on, as it may no longer exist.
  EXPECT_EQ(gone->GetCopyList().GetCount(), 2);
  EXPECT_EQ(gone->GetCopiesMade(), 2);
  ExpectCopiesOwnedSoundly(project);
  mgr->Redo(&doc);
  EXPECT_EQ(AllCopies(project), (std::vector<Copy*>{k1}));
}

// Align

TEST_F(PatTasks, AlignTurnsTheAlignElementOntoPlusX) {
  EPattern* plain = Add("plain", {0, 0}, true);
  EPattern* a = Add("a", {1, 1}, true);
  // The align line runs straight up from (0.5, 0) to (0.5, 3), a direction of 90 degrees, so the
  // pattern has to stand at -90 to lay it along plus x. The earlier angle of 0.2 is replaced and
  // not added to, and undo brings it back.
  auto* up = new ELine(point2d(0.5, 0), point2d(0.5, 3));
  up->SetAlign(1);
  a->GetEntList().AddTail(up);
  a->SetRotation(angle(0.2));
  RunOneStep(new CAlignPatTask(dc.get(), &Patterns()));
  ASSERT_EQ(HistorySize(), 1);
  EXPECT_EQ(mgr->GetUndoDescription(), "Align Pattern by Entity");
  EXPECT_EQ(mgr->GetTaskID(), 33035);
  EXPECT_NEAR(a->GetRotation().rads, -90 * kDeg, 1e-9);
  EXPECT_EQ(plain->GetRotation().rads, 0.0);
  mgr->Undo(&doc);
  EXPECT_NEAR(a->GetRotation().rads, 0.2, 1e-9);
  mgr->Redo(&doc);
  EXPECT_NEAR(a->GetRotation().rads, -90 * kDeg, 1e-9);

  // Sets the pattern to the angle the task would compute, minus 90 degrees, so there is nothing
  // left to turn and the history stays at one entry.
  a->SetRotation(angle(-std::atan2(3.0, 0.0)));
  RunOneStep(new CAlignPatTask(dc.get(), &Patterns()));
  EXPECT_EQ(HistorySize(), 1);  // already aligned
  a->SetSelected(false);
  // The plain pattern is still selected but has no align element, so the task finds nothing to do.
  RunOneStep(new CAlignPatTask(dc.get(), &Patterns()));
  EXPECT_EQ(HistorySize(), 1);  // no selected pattern has an align element
}

// Remove grading

TEST_F(PatTasks, RemovingGradingSwapsInAnUngradedCloneThatTakesTheCopies) {
  Material* m = NewMaterial(project, "Cotton", 1);
  EPattern* plain = Add("plain", {0, 0}, true);
  EPattern* graded = Add("graded", {3, 0}, true);
  // Giving the pattern sizes is what makes it count as graded here, with no graded geometry
  // needed.
  graded->GetSizes().InsertAt(0, "S");
  graded->GetSizes().InsertAt(1, "M");
  Copy* c = Place(*m->m_Tables[0], graded, {5, -5});
  CPoint at(0, 0);
  mgr->SingleStepTask(new TPRemoveGRInfo(&Patterns()), at);
  ASSERT_EQ(HistorySize(), 1);
  EXPECT_EQ(mgr->GetUndoDescription(), "Remove Grading Info from the selected patterns");
  std::vector<EPattern*> order = Order(Patterns());
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], plain);
  // The clone takes the graded pattern's place in the list, and the copy on the table is the same
  // object as before, now pointing to the clone. Undo and redo switch this pointer and the list
  // entry together; if they got out of step, a copy would name a pattern the project doesn't list.
  EPattern* clone = order[1];
  EXPECT_NE(clone, graded);
  EXPECT_FALSE(clone->IsGraded());
  EXPECT_EQ(c->GetPattern(), clone);
  EXPECT_EQ(clone->GetCopiesMade(), 1);
  ExpectCopiesOwnedSoundly(project);

  mgr->Undo(&doc);
  EXPECT_EQ(Order(Patterns()), (std::vector<EPattern*>{plain, graded}));
  EXPECT_EQ(c->GetPattern(), graded);
  EXPECT_TRUE(graded->IsGraded());
  ExpectCopiesOwnedSoundly(project);
  mgr->Redo(&doc);
  // The redo brings back the same clone instead of making another one, so pointers to it stay
  // valid.
  EXPECT_EQ(c->GetPattern(), clone);
  ExpectCopiesOwnedSoundly(project);
  mgr.reset();  // deletes the graded pattern, which lists no copy any more
  ExpectCopiesOwnedSoundly(project);

  // A new manager starts with an empty history, so a size of 0 shows that the second run, with no
  // graded pattern left to replace, recorded nothing.
  mgr = std::make_unique<CTaskManager>();
  mgr->SingleStepTask(new TPRemoveGRInfo(&Patterns()), at);
  EXPECT_EQ(HistorySize(), 0);  // nothing graded is selected
  EXPECT_TRUE(mgr->IsCanceled());
}

}  // namespace test_pattasks
