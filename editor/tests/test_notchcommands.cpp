// The whole-element commands of the editor, run from their menu ids on an open
// editor: notches split off, breaks at corners, points at a distance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/tests/editorwindow.h"
#include "entities/earc.h"
#include "entities/epoint.h"

namespace test_notchcommands {

using editorwin::EditorWindow;

namespace {

// Makes one EPoly per point list, appended in the order given, so that Polys().at(i) is the i-th
// list until a command changes the pattern. Nothing here deletes the pattern: the tests hand it
// straight to Open or OpenAt.
EPattern* Polylines(std::initializer_list<std::vector<point2d>> polys) {
  auto* p = new EPattern;
  p->SetName("Back");
  for (const auto& pts : polys) {
    CPoly c;
    for (const point2d& q : pts) c.Add(q);
    p->GetEntList().AddTail(new EPoly(c));
  }
  return p;
}

class NotchCommands : public EditorWindow {
 protected:
  // Opening centres the pattern: points are compared in the coordinates they were
  // made in, from the first vertex of the first polyline.
  void OpenAt(EPattern* p, point2d first) {
    Open(p);
    // If centring took a first vertex of (0, 0.2) to (-2.5, -1.3), shift would be (-2.5, -1.5),
    // and At() subtracts it again to give the coordinates as typed. The first polyline has to
    // exist at this point, since at(0) throws on an empty vector.
    shift = Polys().at(0)->GetAt(0) - first;
  }
  point2d At(EPoly* p, int i) { return p->GetAt(i) - shift; }
  // Adding and taking away the shift rounds the coordinates a little, so an exact comparison would
  // not do.
  static bool Same(const point2d& a, const point2d& b) { return a.DistanceTo(b) < 1e-9; }
  point2d shift;
  // Has to follow Open. GetNextEntity moves pos on, so the loop has no step of its own. The head
  // element becomes current, and CompileStats runs last, once the selection it is to work on
  // stands.
  void SelectAllElements() {
    for (POSITION pos = Elements().GetHeadPosition(); pos;) Elements().GetNextEntity(pos)->SetSelected(true);
    view->m_Pattern.SetCurEnt(Elements().GetHeadEntity());
    view->CompileStats();
  }
  // Read anew from the element list on each call. Call it again after a command or an undo,
  // because a vector taken earlier does not follow the list. Other element types are skipped, so
  // the index counts polylines, not elements.
  std::vector<EPoly*> Polys() {
    std::vector<EPoly*> out;
    for (POSITION pos = Elements().GetHeadPosition(); pos;)
      if (auto* p = dynamic_cast<EPoly*>(Elements().GetNextEntity(pos))) out.push_back(p);
    return out;
  }
  // Stores what the notch command reads, so call it before the command. The four limits are those
  // of the slit; slit and vee say which kinds are looked for. The limits of the V (the NotchB
  // keys) are not written here, and a test that depends on them sets them itself.
  void SlitLimits(const char* minAng, const char* maxAng, const char* minLen, const char* maxLen, int slit = 1,
                  int vee = 0) {
    settings->WriteString("User", "NotchAMinAng", minAng);
    settings->WriteString("User", "NotchAMaxAng", maxAng);
    settings->WriteString("User", "NotchAMinLen", minLen);
    settings->WriteString("User", "NotchAMaxLen", maxLen);
    settings->WriteInt("User", "CheckANotches", slit);
    settings->WriteInt("User", "CheckBNotches", vee);
  }
  // The script has to be in place before the command runs, as the dialog opens within it.
  void AnswerOk() {
    modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDOK); });
  }
  // Counts by undoing until nothing is left, so the pattern is back in its first state afterwards.
  // Check the result of a command before calling this.
  int UndoSteps() {
    int n = 0;
    while (view->m_TaskManager.CanUndo()) {
      Command(editorid::ID_EDIT_UNDO);
      ++n;
    }
    return n;
  }
};

}  // namespace

TEST_F(NotchCommands, ASlitAtTheStartIsBrokenOffAndDeselected) {
  // The first segment is 0.2 long and the turn at (0, 0) is 90 degrees, inside the limits of 0.05
  // to 0.45 and 40 to 135. Both pieces keep the vertex (0, 0), so 5 vertices become 2 + 4.
  OpenAt(Polylines({{point2d(0, 0.2), point2d(0, 0), point2d(5, 0), point2d(5, 3), point2d(0, 3)}}), point2d(0, 0.2));
  SelectAllElements();
  SlitLimits("40", "135", "0.05", "0.45");
  AnswerOk();
  boxes.Answer(IDOK);
  ASSERT_EQ(Update(32983).enabled, 1);
  Command(32983);
  EXPECT_EQ(boxes.LastText(), "1 notch has been separated");
  const auto polys = Polys();
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_EQ(polys[0]->GetSize(), 2);
  EXPECT_FALSE(polys[0]->IsSelected());
  EXPECT_TRUE(polys[1]->IsSelected());
  EXPECT_EQ(polys[1]->GetSize(), 4);
  EXPECT_TRUE(Same(At(polys[1], 0), point2d(0, 0)));
}

TEST_F(NotchCommands, NothingMatchingLeavesClosedOutlinesClosedAndReportsNone) {
  EPattern* p = Polylines({{point2d(0, 0), point2d(5, 0), point2d(5, 3), point2d(0, 3)}});
  // The corners are 90 degrees, which the slit limits allow, but the shortest side is 3, far above
  // 0.45. The search must therefore leave the closed flag alone and record no step.
  p->GetEntList().GetHeadEntity()->SetClosed(true);
  Open(p);
  SelectAllElements();
  SlitLimits("40", "135", "0.05", "0.45", 1, 1);
  AnswerOk();
  boxes.Answer(IDOK);
  Command(32983);
  EXPECT_EQ(boxes.LastText(), "0 notches have been separated");
  EXPECT_TRUE(Elements().GetHeadEntity()->IsClosed());
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
}

TEST_F(NotchCommands, CancellingTheNotchDialogChangesNothing) {
  Open(Polylines({{point2d(0, 0.2), point2d(0, 0), point2d(5, 0), point2d(5, 3)}}));
  SelectAllElements();
  SlitLimits("40", "135", "0.05", "0.45");
  // The outline starts with a 0.2 slit that these limits would match, so it is the cancel alone
  // that keeps it whole. The message with the count must not appear either.
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  Command(32983);
  EXPECT_EQ(Polys().size(), 1u);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(NotchCommands, AVNotchBecomesItsOwnElementAndTheOutlineBridgesIt) {
  // A straight edge with a V 0.3 deep, 0.3 wide at its mouth.
  OpenAt(Polylines({{point2d(0, 0), point2d(3, 0), point2d(3.15, -0.3), point2d(3.3, 0), point2d(6, 0),
                     point2d(6, 4)}}),
         point2d(0, 0));
  SelectAllElements();
  // Looks for a V and no slit. Each side of the V is about 0.335 long, within 0.1 to 0.45, and
  // they meet at about 53 degrees, within 20 to 100.
  SlitLimits("40", "135", "0.05", "0.45", 0, 1);
  settings->WriteString("User", "NotchBMinAng", "20");
  settings->WriteString("User", "NotchBMaxAng", "100");
  settings->WriteString("User", "NotchBMinLen", "0.1");
  settings->WriteString("User", "NotchBMaxLen", "0.45");
  AnswerOk();
  boxes.Answer(IDOK);
  Command(32983);
  EXPECT_EQ(boxes.LastText(), "1 notch has been separated");
  const auto polys = Polys();
  ASSERT_EQ(polys.size(), 3u);
  EXPECT_EQ(polys[0]->GetSize(), 2);  // (0,0) to (3,0)
  ASSERT_EQ(polys[1]->GetSize(), 3);  // the V
  EXPECT_FALSE(polys[1]->IsSelected());
  EXPECT_TRUE(Same(At(polys[1], 1), point2d(3.15, -0.3)));
  // Of the 6 vertices, (3, 0) now stands in all three pieces and (3.3, 0) in two, which makes 2 +
  // 3 + 4 = 9.
  ASSERT_EQ(polys[2]->GetSize(), 4);  // bridged: (3,0) (3.3,0) (6,0) (6,4)
  EXPECT_TRUE(Same(At(polys[2], 0), point2d(3, 0)));
  EXPECT_TRUE(Same(At(polys[2], 1), point2d(3.3, 0)));
}

// Corner rule: each row a polyline whose vertex 2 turns by the given angle.
struct CornerCase {
  double degrees;
  bool corner;
};

class CornerTurns : public NotchCommands, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(CornerTurns, BreakAtCornersBreaksOnlyAtTurnsOfAtLeast44AndAHalfDegrees) {
  const CornerCase c = GetParam();
  const double r = c.degrees * 3.14159265358979323846 / 180;
  // The polyline runs along the x axis up to vertex 2, so the direction of its last segment is the
  // turn itself. Vertex 1 is straight, which leaves one possible break and at most two pieces.
  Open(Polylines({{point2d(0, 0), point2d(1, 0), point2d(2, 0), point2d(2 + 3 * std::cos(r), 3 * std::sin(r))}}));
  SelectAllElements();
  ASSERT_EQ(Update(32982).enabled, 1);
  Command(32982);
  EXPECT_EQ(Polys().size(), c.corner ? 2u : 1u) << c.degrees;
}

// The rows 44.5 and 44.4 hold the limit from both sides, with 44.5 itself a corner. The row of
// -170 shows that the size of the turn counts, not its sign.
INSTANTIATE_TEST_SUITE_P(Turns, CornerTurns,
                         ::testing::Values(CornerCase{44.5, true}, CornerCase{44.4, false}, CornerCase{90, true},
                                           CornerCase{-170, true}, CornerCase{20, false}));

TEST_F(NotchCommands, ATurnAcrossTheHalfCircleCountsTheShortWay) {
  // From 170 to -170 degrees is a turn of 20, no corner.
  const double a = 170 * 3.14159265358979323846 / 180, b = -170 * 3.14159265358979323846 / 180;
  // Three segments of length 1 with directions 170, 170 and -170 degrees. Plain subtraction would
  // give -340 at p2 and break there.
  const point2d p1(std::cos(a), std::sin(a));
  const point2d p2 = p1 + point2d(std::cos(a), std::sin(a));
  const point2d p3 = p2 + point2d(std::cos(b), std::sin(b));
  Open(Polylines({{point2d(0, 0), p1, p2, p3}}));
  SelectAllElements();
  Command(32982);
  EXPECT_EQ(Polys().size(), 1u);
}

TEST_F(NotchCommands, TheCornerWalkGoesOnAlongTheSecondPiece) {
  // A rectangle outline, open: corners at vertices 1, 2 and 3.
  Open(Polylines({{point2d(0, 0), point2d(4, 0), point2d(4, 3), point2d(0, 3), point2d(0, 1)}}));
  SelectAllElements();
  Command(32982);
  const auto polys = Polys();
  // After the break at vertex 1 the other two corners lie on the new piece. A walk that stayed on
  // the first piece would end with 2 pieces, of 2 and 4 vertices.
  ASSERT_EQ(polys.size(), 4u);
  for (EPoly* p : polys) EXPECT_EQ(p->GetSize(), 2);
  // Each break its own step.
  EXPECT_EQ(UndoSteps(), 3);
  EXPECT_EQ(Polys().size(), 1u);
}

TEST_F(NotchCommands, APointTooNearACornerGivesWayToTheCorner) {
  OpenAt(Polylines({{point2d(0, 0), point2d(2.05, 0), point2d(2.05, 1)}}), point2d(0, 0));
  SelectAllElements();
  // With the setting at 0 the command runs without its dialog and takes the values of the manager.
  // They are set after GetUserSettings, so that reading the stored settings cannot replace them.
  settings->WriteInt("User", "show pt at dist dlg", 0);
  manager.GetUserSettings();
  manager.m_dPtAtDist = 1;
  manager.m_bMultiplePts = 1;
  manager.m_bFromStart = 1;
  manager.m_bFromEnd = 0;
  ASSERT_EQ(Update(32987).enabled, 1);
  Command(32987);
  EPoly* p = Polys().at(0);
  // 2 inches along lies 0.05 before the corner: the corner stands in for it.
  ASSERT_EQ(p->GetSize(), 4);
  EXPECT_TRUE(Same(At(p, 1), point2d(1, 0)));
  EXPECT_TRUE(Same(At(p, 2), point2d(2.05, 0)));
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Polys().at(0)->GetSize(), 3);
}

TEST_F(NotchCommands, PointsAlongAStraightPolylineAtEveryInchAndFromBothEnds) {
  struct Row {
    int multiple, fromStart, fromEnd;
    double dist;
    std::vector<double> xs;
  };
  // On a length of 3.05 the steps 1, 2, 3 from the start keep 1 and 2, as 3 is too near the end;
  // from the end they keep 2.05 and 1.05. With both ends set, one point comes from each despite
  // the multiple flag: 0.5 and 3.05 - 0.5 = 2.55. A distance of 0 adds nothing and leaves no step.
  const std::vector<Row> rows = {
      {1, 1, 0, 1.0, {1, 2}},
      {1, 0, 1, 1.0, {1.05, 2.05}},
      {1, 1, 1, 0.5, {0.5, 2.55}},
      {0, 1, 0, 1.0, {1}},
      {1, 1, 0, 0.0, {}},
  };
  for (const Row& r : rows) {
    OpenAt(Polylines({{point2d(0, 0), point2d(3.05, 0)}}), point2d(0, 0));
    SelectAllElements();
    manager.m_bShowPtAtDistDlg = 0;
    settings->WriteInt("User", "show pt at dist dlg", 0);
    manager.m_dPtAtDist = r.dist;
    manager.m_bMultiplePts = r.multiple;
    manager.m_bFromStart = r.fromStart;
    manager.m_bFromEnd = r.fromEnd;
    Command(32987);
    EPoly* p = Polys().at(0);
    ASSERT_EQ(p->GetSize(), static_cast<int>(r.xs.size()) + 2) << r.dist << r.fromStart << r.fromEnd;
    // Vertex 0 is the start of the line, so the i-th added point is vertex i + 1.
    for (std::size_t i = 0; i < r.xs.size(); ++i) EXPECT_NEAR(At(p, static_cast<int>(i) + 1).x, r.xs[i], 1e-9);
    // All the points of one command are one step.
    EXPECT_EQ(UndoSteps(), r.xs.empty() ? 0 : 1);
    // Each row opens its own editor, so no undo steps or points pass to the next row.
    CloseEditor();
  }
}

TEST_F(NotchCommands, AddPointAtDistanceAsksFirstAndCancelChangesNothing) {
  Open(Polylines({{point2d(0, 0), point2d(3.05, 0)}}));
  SelectAllElements();
  ASSERT_EQ(Update(32995).enabled, 1);
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  Command(32995);
  EXPECT_EQ(Polys().at(0)->GetSize(), 2);
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
}

TEST_F(NotchCommands, PointsOnAnArcAreNewPointElements) {
  auto* p = new EPattern;
  p->GetEntList().AddTail(new EArc(point2d(0, 0), 2.0, 0.0, 3.14159265358979323846));
  Open(p);
  SelectAllElements();
  manager.m_bShowPtAtDistDlg = 0;
  settings->WriteInt("User", "show pt at dist dlg", 0);
  // An arc has no vertices to add to, so the points become elements of their own. One point from
  // each end gives the 2 counted below, although the multiple flag is set too.
  manager.m_fPtAtPercent = 25;
  manager.m_bMultiplePts = 1;
  manager.m_bFromStart = 1;
  manager.m_bFromEnd = 1;
  Command(32987);
  int points = 0;
  for (POSITION pos = Elements().GetHeadPosition(); pos;)
    if (dynamic_cast<EPoint*>(Elements().GetNextEntity(pos))) ++points;
  EXPECT_EQ(points, 2);
}

TEST_F(NotchCommands, CancelInTheCurveDeviationQuestionBreaksNothing) {
  Open(Polylines({{point2d(0, 0), point2d(2, 0), point2d(2, 2)}}));
  SelectAllElements();
  settings->WriteInt("User", "ShowDevDlg", 1);
  // Names the vertex to break at, here the middle one (2, 0). It is set again before the second
  // try, so that try does not depend on what the cancelled one left.
  Elements().GetHeadEntity()->SetHitCode(1);
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  EXPECT_EQ(manager.BreakPolyOrBez(0), 0);
  EXPECT_EQ(Polys().size(), 1u);
  // Answered OK it breaks at the hit vertex.
  Elements().GetHeadEntity()->SetHitCode(1);
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDOK); });
  EXPECT_EQ(manager.BreakPolyOrBez(0), 1);
  EXPECT_EQ(Polys().size(), 2u);
}

}  // namespace test_notchcommands
