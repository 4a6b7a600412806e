// Every modifying task through undo, redo and its deletion in any order: the pattern is
// as it was before the task after each undo, as after it after each redo, and what the
// task held is freed exactly once whichever state it is deleted in (the sanitizers and
// the leak check see the rest).
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "controls/tests/controlsupport.h"
#include "editor/tasks/cdarttransfertask.h"
#include "editor/tasks/cpleattask.h"
#include "editor/tasks/cslashtask.h"
#include "editor/tasks/teablinetriangulation.h"
#include "editor/tasks/teadddeletepoint.h"
#include "editor/tasks/teaddseam.h"
#include "editor/tasks/tearcfillet.h"
#include "editor/tasks/tearcoffset.h"
#include "editor/tasks/tebezierfit.h"
#include "editor/tasks/tebreak.h"
#include "editor/tasks/tebreakatcorner.h"
#include "editor/tasks/tebreakentity.h"
#include "editor/tasks/tecelltriangulation.h"
#include "editor/tasks/tecirclestopoints.h"
#include "editor/tasks/teclosedoff.h"
#include "editor/tasks/teclosedon.h"
#include "editor/tasks/teconvertseams.h"
#include "editor/tasks/teconverttolines.h"
#include "editor/tasks/teconverttopolyline.h"
#include "editor/tasks/tecutselection.h"
#include "editor/tasks/tedeletepointsbyframe.h"
#include "editor/tasks/tedeleteselection.h"
#include "editor/tasks/tedrilltocircles.h"
#include "editor/tasks/teduplicate.h"
#include "editor/tasks/teeditnotches.h"
#include "editor/tasks/teeditseamcorner.h"
#include "editor/tasks/teextendtrim.h"
#include "editor/tasks/tefillpolararray.h"
#include "editor/tasks/tefillrectarray.h"
#include "editor/tasks/tefitarc.h"
#include "editor/tasks/teflip.h"
#include "editor/tasks/tefontelement.h"
#include "editor/tasks/tefonttoentities.h"
#include "editor/tasks/tegridlines.h"
#include "editor/tasks/tegroupalign.h"
#include "editor/tasks/tejoin.h"
#include "editor/tasks/temirror.h"
#include "editor/tasks/temirrorsymmetry.h"
#include "editor/tasks/temove.h"
#include "editor/tasks/temoveinc.h"
#include "editor/tasks/temoveprop.h"
#include "editor/tasks/teoffset.h"
#include "editor/tasks/tepaste.h"
#include "editor/tasks/teresizefont.h"
#include "editor/tasks/tereverse.h"
#include "editor/tasks/terotate.h"
#include "editor/tasks/terotateinc.h"
#include "editor/tasks/tescale.h"
#include "editor/tasks/tescaleselection.h"
#include "editor/tasks/tesetlength.h"
#include "editor/tasks/tesetorigin.h"
#include "editor/tasks/tesetsymmetryline.h"
#include "editor/tasks/tesplinecurve.h"
#include "editor/tasks/tethinpoints.h"
#include "editor/tasks/tetriangletriangulation.h"
#include "editor/tests/editorsupport.h"
#include "entities/earc.h"
#include "entities/edart.h"
#include "entities/efont.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/notch.h"
#include "entities/seam.h"
#include "platform/settings.h"
#include "platform/vkeys.h"

namespace test_undoschemes {
namespace {

using editortest::SameShapes;
using editortest::Shape;
using editortest::Shapes;

// Declared ahead because the types depend on each other in a circle: the fixture's base class
// needs Task complete, and Task holds a function that takes the fixture.
class Schemes;
// Builds a pattern and runs one task to its end, leaving one undo step.
using Runner = void (*)(Schemes&);

// One row of the task table. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. The runner is a plain function pointer, so its lambda
// cannot capture anything and gets all it needs through the fixture.
struct Task {
  const char* name;
  Runner run;
};

// What follows the task: undo (U) and redo (R) in this order, then the task is given
// up by a new task cutting the history, or with the manager.
struct Order {
  // Read from left to right, starting with the task done; an empty string leaves it done.
  const char* steps;
  // When true, a move of an extra line is recorded after the steps, before the manager goes.
  bool newTask;
};

// The fixture for one task in one order; GoogleTest makes a fresh one for each pair, so no
// pattern, history or queued dialog carries over. Its members are public because the runners are
// free lambdas, not members.
class Schemes : public editortest::EditorTest, public ::testing::WithParamInterface<std::tuple<Task, Order>> {
 public:
  ELine* Fold() {
    auto* fold = Add(new ELine(point2d(9.0, -5.0), point2d(9.0, 5.0)));
    // The mark comes before the transform is updated, since the transform is that of the pattern's
    // symmetry line. The pattern's own symmetry switch is not touched here.
    fold->MakeSymLine(true);
    pattern_.UpdateSymTFM();
    return fold;
  }
  // For tasks that are driven by calling their methods directly: the task is known to the manager,
  // but no Step or Press starts it.
  TEBreak* Registered() { return Register(new TEBreak(dc_.get(), 0, &pattern_)); }
  // The next dialog is answered with these fields, then OK.
  void Answer(std::vector<std::pair<int, const char*>> fields) {
    // Captured by value, because the vector is gone by the time the dialog opens. With no fields
    // the dialog is simply confirmed as it came up.
    modals.Then([=](CWidgetWnd& d) {
      for (const auto& f : fields) controltest::Set(d, f.first, f.second);
      qt::ClickButton(d, IDOK);
    });
  }
  // The shaping tools' gesture: pressed at a, the line fixed at b.
  void Slash(CTask* task, const point2d& a, const point2d& b) {
    Press(task, a);
    MoveTo(b, MK_RBUTTON);
    // The click may already end the task; Finish is called only when it reports that it did not.
    if (!Click(b, MK_RBUTTON)) Finish();
  }
  EFont* Text(const point2d& at) {
    auto* f = Add(new EFont("Qm", 1.0, editortest::OutlineFont(), dc_.get()), true);
    f->SetStartPt(at);
    return f;
  }
  void AddBox(double w, double h) { EditorTest::AddBox(w, h); }
  // Two lines with seams meeting at a sharp corner.
  void SeamCorner() {
    // The lines run out to (2, 0) and back to (0, 0.5), so they meet at about 14 degrees (0.5 up
    // over 2 across), and the seams' outer edges meet far beyond the corner. The first line's seam
    // is flagged as connecting, the second's as met.
    Line(point2d(0.0, 0.0), point2d(2.0, 0.0))->CreateSeam(0.25, seam::SEAM_CONNECTS);
    Line(point2d(2.0, 0.0), point2d(0.0, 0.5))->CreateSeam(0.25, seam::SEAM_MET);
  }
  // Entities still in the list are deleted with the fixture, after the test body has let the
  // manager and its tasks go.
  ~Schemes() override { originals.DestroyAll(); }
  // Handed by address to the tasks that take such a list (FitArc, ArcOffset, BezierFit and Scale),
  // so it must outlive them.
  CEntityList originals;
  using EditorTest::Add;
  using EditorTest::Drag;
  using EditorTest::Line;
  using EditorTest::AddPoly;
  using EditorTest::Current;
  using EditorTest::List;
  using EditorTest::Finish;
  using EditorTest::MoveTo;
  using EditorTest::Press;
  using EditorTest::Register;
  using EditorTest::Step;
  using EditorTest::modals;
  void OkDialog() { Answer({}); }
  using EditorTest::At;
  // Lent to the tasks as plain pointers; the fixture keeps both objects, so they outlast every
  // task of the test.
  ColorDC* dc() { return dc_.get(); }
  EPattern* pattern() { return &pattern_; }
};

// Each runner starts from an empty pattern and must end with no task running and a step to undo;
// the test stops at once otherwise. Some tasks end by themselves within Step or Drag, others need
// Finish. Many rows add elements the task should pass over, so that undo has to restore positions
// in the list and not only shapes. A new modifying task is covered by adding a row here.
const Task kTasks[] = {
    {"AddPoint", [](Schemes& s) {
       s.Current(s.Line(point2d(0.0, 0.0), point2d(2.0, 0.0)));
       // The same task adds or deletes a point according to its last argument: true here, false in
       // the next row.
       s.Step(new TEAddDeletePoint(s.dc(), 0, s.pattern(), nullptr, nullptr, true), point2d(1.0, 0.0));
       s.Finish();
     }},
    {"DeletePoint", [](Schemes& s) {
       // The 1 picks the middle point, counted from 0, which is also where the task is then
       // stepped.
       s.Current(s.AddPoly({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}}), 1);
       s.Step(new TEAddDeletePoint(s.dc(), 0, s.pattern(), nullptr, nullptr, false), point2d(1.0, 1.0));
       s.Finish();
     }},
    {"DeletePointsByFrame", [](Schemes& s) {
       s.AddPoly({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}});
       s.AddPoly({{0.0, 2.0}, {1.0, 2.5}, {2.0, 2.0}});
       // The frame spans x from 0.5 to 1.5 and y from 0.5 to 3, so it takes in the middle points
       // (1, 1) and (1, 2.5) of both polylines and leaves their ends at x = 0 and x = 2 outside.
       s.Press(new TEDeletePointsByFrame(s.dc(), 0, s.pattern()), point2d(0.5, 3.0));
       s.MoveTo(point2d(1.5, 0.5));
       s.Finish();
     }},
    {"ThinPoints", [](Schemes& s) {
       // Each polyline has one point that adds nothing to its shape: (1, 0) here and (1, 2) in the
       // next. The corner at (2, 0) does matter to the shape.
       s.AddPoly({{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}, {3.0, 1.0}});
       s.AddPoly({{0.0, 2.0}, {1.0, 2.0}, {2.0, 2.0}});
       s.Step(new TEThinPoints(s.dc(), 0, s.pattern()));
     }},
    {"DeleteSelection", [](Schemes& s) {
       // Selected and unselected lines alternate, so the deleted ones come from separate places
       // and undo has to put each back between its old neighbours.
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0), false);
       s.Line(point2d(0.0, 1.0), point2d(1.0, 1.0));
       s.Line(point2d(0.0, 2.0), point2d(1.0, 2.0), false);
       s.Line(point2d(0.0, 3.0), point2d(1.0, 3.0));
       s.Step(new TEDeleteSelection(s.dc(), 0, s.pattern()));
     }},
    {"CutSelection", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
       s.Line(point2d(0.0, 1.0), point2d(1.0, 1.0), false);
       s.Step(new TECutSelection(s.dc(), 0, s.pattern()));
     }},
    {"ClosedOff", [](Schemes& s) {
       s.AddPoly({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}})->SetClosed(true);
       s.Add(new EArc(point2d(5.0, 5.0), 1.0), true);
       s.Step(new TEClosedOff(s.dc(), 0, s.pattern()));
     }},
    {"ClosedOn", [](Schemes& s) {
       s.AddPoly({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}});
       s.Step(new TEClosedOn(s.dc(), 0, s.pattern()));
     }},
    {"SplineCurve", [](Schemes& s) {
       s.AddPoly({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}, {3.0, 1.0}});
       s.Step(new TESplineCurve(s.dc(), 0, s.pattern(), nullptr, nullptr, true));
     }},
    {"Reverse", [](Schemes& s) {
       EPoly* poly = s.AddPoly({{0.0, 0.0}, {4.0, 0.0}, {4.0, 3.0}});
       // The notch hangs on the polyline's own list, so the task has an attached element to carry
       // along as well as the points.
       poly->GetDynEntList().AddTail(new ENotch(1.0, poly));
       s.Step(new TEReverse(s.dc(), 0, s.pattern()));
     }},
    {"Move", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
       s.Press(new TEMove(s.dc(), 0, s.pattern()), point2d(0.5, 0.0));
       s.MoveTo(point2d(2.0, 1.0));
       s.Finish();
     }},
    {"MoveSymmetryLine", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0), false);
       s.Fold();
       // The press is on the fold itself, at x = 9, and the drag takes it to x = 10, so the
       // pattern's symmetry is involved and not just a line.
       s.Press(new TEMove(s.dc(), 0, s.pattern()), point2d(9.0, 0.0));
       s.MoveTo(point2d(10.0, 0.0));
       s.Finish();
     }},
    {"MoveInc", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
       s.Step(new TEMoveInc(s.dc(), 0, s.pattern(), nullptr, nullptr, point2d(0.5, 0.25)));
     }},
    {"MoveProp", [](Schemes& s) {
       s.Current(s.Line(point2d(0.0, 0.0), point2d(2.0, 0.0)));
       s.Line(point2d(2.0, 0.0), point2d(2.0, 2.0));
       // The current line is taken in its middle, while its end (2, 0) is shared with the second
       // line.
       s.Press(new TEMoveProp(s.dc(), 0, s.pattern()), point2d(1.0, 0.0));
       s.MoveTo(point2d(1.0, 1.0));
       s.Finish();
     }},
    {"Rotate", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(2.0, 0.0));
       s.Press(new TERotate(s.dc(), MK_RBUTTON, s.pattern()), point2d(1.0, 0.0));
       s.MoveTo(point2d(1.3, 0.0), MK_RBUTTON);
       s.Finish();
     }},
    {"RotateIncSymmetryLine", [](Schemes& s) {
       s.Fold();
       s.Step(new TERotateInc(s.dc(), 0, s.pattern(), nullptr, nullptr, 0.5));
     }},
    {"Break", [](Schemes& s) {
       s.Current(s.AddPoly({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}}), 1);
       s.Step(new TEBreak(s.dc(), 0, s.pattern()), point2d(1.0, 0.0));
     }},
    {"BreakCircle", [](Schemes& s) {
       s.Add(new EArc(point2d(0.0, 0.0), 1.0), true);
       // A circle has no ends, so it takes two points to part it; (1, 0) and (-1, 0) lie opposite
       // each other and give two halves. The break is called directly because these points do not
       // come from a mouse gesture.
       s.Registered()->BreakAtPoints(s.List().GetHeadPosition(), editortest::Pts({{1.0, 0.0}, {-1.0, 0.0}}));
       s.Finish();
     }},
    {"BreakEntity", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(4.0, 0.0));
       s.AddPoly({{0.0, 1.0}, {4.0, 1.0}, {4.0, 2.0}});
       // The cutter at x = 2 crosses the line at (2, 0) and the polyline at (2, 1), so one step
       // has to hold the pieces of two elements of different kinds.
       entity* cutter = s.Line(point2d(2.0, -1.0), point2d(2.0, 3.0));
       s.Step(new TEBreakEntity(s.dc(), 0, s.pattern(), nullptr, nullptr, cutter));
     }},
    {"BreakAtCorner", [](Schemes& s) {
       s.AddPoly({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}});
       // The drag from (1.9, 0.1) to (2.1, -0.1) encloses only the corner at (2, 0).
       s.Press(new TEBreakAtCorner(s.dc(), 0, s.pattern()), point2d(1.9, 0.1));
       s.MoveTo(point2d(2.1, -0.1));
       s.Finish();
     }},
    {"Join", [](Schemes& s) {
       // Two separate runs are joined in one step: this line with the polyline at (1, 0), and the
       // two curves at (1, 3). The unselected line lies between the first two in the list and has
       // to keep its place through undo and redo.
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
       s.Line(point2d(5.0, 5.0), point2d(6.0, 6.0), false);
       s.AddPoly({{1.0, 0.0}, {2.0, 1.0}});
       s.Add(editortest::CurveAlong(point2d(0.0, 3.0), point2d(1.0, 3.0)), true);
       s.Add(editortest::CurveAlong(point2d(1.0, 3.0), point2d(2.0, 4.0)), true);
       s.Step(new TEJoin(s.dc(), 0, s.pattern(), nullptr, nullptr, TEJoin::EVERYTHING));
     }},
    {"AddSeam", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(2.0, 0.0))->SetPlotType(1, false);
       s.Step(new TEAddSeam(0.25, s.dc(), 0, s.pattern()));
     }},
    {"RemoveSeam", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(2.0, 0.0))->CreateSeam(0.25, 0);
       // Removing is the seam task with a width of 0, run on a line that already has a seam.
       s.Step(new TEAddSeam(0.0, s.dc(), 0, s.pattern()));
     }},
    {"EditSeamCorner", [](Schemes& s) {
       s.SeamCorner();
       s.At(0)->SetHitCode(1);
       CEntityList corner;
       corner.AddTail(s.At(0));
       corner.AddTail(s.At(1));
       s.modals.Then([](CWidgetWnd& d) {
         d.GetDlgItem(941)->SetWindowText("0.5");
         qt::ClickButton(d, IDOK);
       });
       s.Step(new TEEditSeamCorner(s.dc(), 0, s.pattern(), nullptr, nullptr, &corner));
       // The two lines belong to the pattern; the local list only lets go of them and must not
       // delete them.
       corner.RemoveAll();
     }},
    {"ConvertSeams", [](Schemes& s) {
       s.SeamCorner();
       s.At(0)->GetDynEntList().AddTail(new ENotch(1.0, s.At(0)));
       s.Step(new TEConvertSeams(s.dc(), 0, s.pattern()));
     }},
    {"ArcFillet", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(4.0, 0.0));
       s.Line(point2d(4.0, 0.0), point2d(4.0, 4.0));
       s.Step(new TEArcFillet(s.dc(), 0, s.pattern()));
     }},
    {"FitArc", [](Schemes& s) {
       s.Current(s.Line(point2d(0.0, 0.0), point2d(4.0, 0.0)));
       s.Drag(new TEFitArc(s.dc(), 0, s.pattern(), &s.originals), point2d(2.0, 0.0), point2d(2.0, 1.0));
     }},
    {"ArcOffset", [](Schemes& s) {
       s.Current(s.AddPoly({{0.0, 0.0}, {2.0, 1.0}, {4.0, 0.0}}));
       s.Drag(new TEArcOffset(s.dc(), 0, s.pattern(), &s.originals), point2d(2.0, 1.0), point2d(2.0, 2.0));
     }},
    {"BezierFit", [](Schemes& s) {
       s.Current(s.AddPoly({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}, {3.0, 1.0}}));
       // The drag ends where it began, and the fit must still leave an undo step.
       s.Drag(new TEBezierFit(s.dc(), 0, s.pattern(), &s.originals), point2d(1.0, 1.0), point2d(1.0, 1.0));
     }},
    {"ConvertToLines", [](Schemes& s) {
       EPoly* poly = s.AddPoly({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {2.0, 1.0}, {2.0, 3.0}});
       poly->GetDynEntList().AddTail(new ENotch(2.5, poly));
       s.Add(new EArc(point2d(5.0, 5.0), 1.0), true);
       s.Step(new TEConvertToLines(s.dc(), 0, s.pattern()));
     }},
    {"ConvertToPolyline", [](Schemes& s) {
       s.Add(new EArc(point2d(5.0, 5.0), 1.0, 0.0, 2.0), true)->CreateSeam(0.25, 0);
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
       s.Step(new TEConvertToPolyline(s.dc(), 0, s.pattern()));
     }},
    {"Flip", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(1.0, 2.0));
       s.Add(new EArc(point2d(3.0, 1.0), 1.0, 0.0, 2.0), true);
       s.Step(new TEFlip(s.dc(), 0, s.pattern(), nullptr, nullptr, false));
     }},
    {"Mirror", [](Schemes& s) {
       s.Line(point2d(1.0, 0.0), point2d(2.0, 1.0));
       s.Current(s.Line(point2d(0.0, -1.0), point2d(0.0, 1.0)));
       s.Step(new TEMirror(s.dc(), 0, s.pattern()));
     }},
    {"MirrorSymmetry", [](Schemes& s) {
       s.Line(point2d(10.0, 0.0), point2d(11.0, 1.0), false);
       s.Fold();
       // Fold does not switch the pattern's symmetry on, so that is done by hand before the task.
       // Mirrored at x = 9, the line from (10, 0) to (11, 1) would run from (8, 0) to (7, 1).
       s.pattern()->SetHasSymmetry(true);
       s.Step(new TEMirrorSymmetry(s.dc(), 0, s.pattern()));
     }},
    {"Scale", [](Schemes& s) {
       s.Add(new EArc(point2d(1.0, 1.0), 1.0, 0.0, 2.0), false);
       auto* dart = s.Add(new EDart, true);
       dart->SetStartPt(point2d(3.0, 0.0));
       dart->SetEndPt(point2d(5.0, 0.0));
       s.Line(point2d(0.0, 0.0), point2d(1.0, 3.0), false);
       // The two factors differ, which turns a circular arc into an elliptical one that a centre
       // and a single radius can no longer describe.
       s.Step(new TEScale(2.0, 1.0, s.dc(), 0, s.pattern(), &s.originals));
     }},
    {"ScaleSelection", [](Schemes& s) {
       s.Add(new EArc(point2d(1.0, 1.0), 1.0, 0.0, 2.0), true);
       s.Line(point2d(0.0, 0.0), point2d(1.0, 3.0), false);
       s.Step(new TEScaleSelection(1.0, 3.0, s.dc(), 0, s.pattern()));
     }},
    {"GroupAlign", [](Schemes& s) {
       s.Current(s.Line(point2d(0.0, 0.0), point2d(1.0, 1.0)));
       s.Line(point2d(1.0, 1.0), point2d(1.0, 2.0));
       s.Step(new TEGroupAlign(s.dc(), 0, s.pattern()));
     }},
    {"SetLength", [](Schemes& s) {
       s.Line(point2d(2.0, 0.0), point2d(2.0, 2.0));
       s.Current(s.Line(point2d(0.0, 0.0), point2d(2.0, 0.0)));
       // The current line is 2 long and is to become 2.5; its end (2, 0) is also where the other
       // line starts.
       s.Step(new TESetLength(2.5, s.dc(), 0, s.pattern()));
       s.Finish();
     }},
    {"SetOrigin", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(2.0, 0.0));
       s.Drag(new TESetOrigin(s.dc(), 0, s.pattern()), point2d(1.0, 1.0), point2d(2.0, 3.0));
     }},
    {"ExtendTrim", [](Schemes& s) {
       ELine* line = s.Current(s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0)), 1);
       auto* t = s.Register(new TEExtendTrim(s.dc(), 0, s.pattern()));
       // The line is changed in place two lines below, so the task must have its copy first; after
       // ExtendTo there would be no original left to undo to.
       t->KeepOriginal();
       const point2d to(2.0, 0.0);
       line->ExtendTo(&to, 1);
       s.Finish();
     }},
    {"Duplicate", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
       s.Current(s.Line(point2d(0.0, 1.0), point2d(1.0, 2.0)));
       s.Step(new TEDuplicate(s.dc(), 1, s.pattern()));
     }},
    {"FillRectArray", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
       s.AddPoly({{0.0, 1.0}, {1.0, 1.5}, {2.0, 1.0}});
       s.Add(new EArc(point2d(5.0, 5.0), 1.0), true);
       s.Step(new TEFillRectArray(s.dc(), 0, s.pattern(), nullptr, nullptr, 4.0, 8.0, 2, 2));
     }},
    {"FillPolarArray", [](Schemes& s) {
       s.Line(point2d(1.0, 0.0), point2d(2.0, 0.0), false);
       s.Line(point2d(1.0, 1.0), point2d(2.0, 1.0));
       s.Step(new TEFillPolarArray(s.dc(), 0, s.pattern(), nullptr, nullptr, 360.0, 4));
     }},
    {"OffsetChain", [](Schemes& s) {
       ELine* first = s.Line(point2d(0.0, 0.0), point2d(4.0, 0.0));
       first->GetDynEntList().AddTail(new ENotch(1.0, first));
       s.Line(point2d(4.0, 0.0), point2d(4.0, 3.0));
       // This current element lies apart from the chain that meets at (4, 0).
       s.Current(s.Line(point2d(5.0, 5.0), point2d(6.0, 5.0), false));
       s.Step(new TEOffset(s.dc(), 1, s.pattern(), nullptr, nullptr, 0.5));
     }},
    {"GridLines", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0), false);
       s.Step(new TEGridLines(1.0, 1.0, point2d(2.0, -2.0), s.dc(), 0, s.pattern()));
     }},
    {"Paste", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
       // The list is local and gone when the runner returns, so whatever later undos and redos
       // need must by then be held by the task or the pattern.
       CEntityList scrap;
       scrap.AddTail(new ELine(point2d(0.0, 1.0), point2d(1.0, 1.0)));
       scrap.AddTail(new EArc(point2d(3.0, 3.0), 1.0));
       s.Step(new TEPaste(s.dc(), 0, s.pattern(), nullptr, nullptr, scrap, nullptr));
     }},
    {"TriangleTriangulation", [](Schemes& s) {
       s.Current(s.Line(point2d(0.0, 0.0), point2d(5.0, 0.0)));
       s.Answer({{941, "3"}, {942, "4"}});
       s.Step(new TETriangleTriangulation(s.dc(), 0, s.pattern()));
       s.Finish();
     }},
    {"ABLineTriangulation", [](Schemes& s) {
       // This line is not the base. It stands before it in the list, so the base's place is not
       // simply the head.
       s.Line(point2d(0.0, 5.0), point2d(1.0, 5.0), false);
       s.Current(s.Line(point2d(0.0, 0.0), point2d(4.0, 0.0)));
       s.modals.Then([](CWidgetWnd& d) {
         controltest::Set(d, 941, "3");
         controltest::Set(d, 942, "5");
         qt::ClickButton(d, CTriTriDlg::IDC_NEXT);
         qt::ClickButton(d, IDOK);
       });
       s.Step(new TEABLineTriangulation(s.dc(), 0, s.pattern()));
       s.Finish();
     }},
    {"CellTriangulation", [](Schemes& s) {
       // No base is selected, so all six lengths are given; 3, 4 and 5 make a true rectangle with
       // its diagonals.
       s.Answer({{941, "3"}, {942, "4"}, {943, "5"}, {944, "5"}, {945, "4"}, {946, "3"}});
       s.Step(new TECellTriangulation(s.dc(), 0, s.pattern()));
       s.Finish();
     }},
    {"SetSymmetryLine", [](Schemes& s) {
       s.Line(point2d(3.0, 0.0), point2d(4.0, 1.0), false);
       s.Current(s.Line(point2d(0.0, -2.0), point2d(0.0, 2.0)));
       s.Step(new TESetSymmetryLine(s.dc(), 0, s.pattern()));
       s.Finish();
     }},
    {"EditNotches", [](Schemes& s) {
       ELine* edge = s.Current(s.Line(point2d(0.0, 0.0), point2d(10.0, 0.0)));
       // The notch is there before the task starts and the dialog removes it, so undo has to bring
       // back something the task took off the edge.
       auto* n = new ENotch(2.0, edge, ENotch::VEE);
       edge->GetDynEntList().AddTail(n);
       n->Update(edge);
       s.modals.Then([](CWidgetWnd& d) {
         qt::ClickButton(d, 994);  // remove all
         qt::ClickButton(d, IDOK);
       });
       s.Step(new TEEditNotches(s.dc(), 0, s.pattern(), nullptr, nullptr, nullptr));
     }},
    {"DrillToCircles", [](Schemes& s) {
       // Points of two different plot types stand on either side of a line that is not a drill
       // point, so the replacements are not neighbours in the list.
       s.Add(new EPoint(point2d(1.0, 1.0)), true)->SetPlotType(1, false);
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
       s.Add(new EPoint(point2d(2.0, 2.0)), true)->SetPlotType(3, false);
       s.Answer({{1106, "0.5"}});
       s.Step(new TEDrillToCircles(s.dc(), s.pattern(), nullptr));
       s.Finish();
     }},
    {"CirclesToPoints", [](Schemes& s) {
       s.Add(new EArc(point2d(1.0, 1.0), 0.5), true);
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
       s.Add(new EArc(point2d(4.0, 1.0), 0.5), true);
       s.Step(new TECirclesToPoints(s.dc(), s.pattern(), nullptr));
       s.Finish();
     }},
    {"FontToEntities", [](Schemes& s) {
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0), false);
       s.Text(point2d(1.0, 1.0));
       s.Step(new TEFontToEntities(s.dc(), s.pattern(), nullptr));
       s.Finish();
     }},
    {"FontElement", [](Schemes& s) {
       EFont* text = s.Text(point2d(1.0, 1.0));
       s.Line(point2d(0.0, 0.0), point2d(1.0, 0.0), false);
       s.Answer({{1100, "Quill"}});
       s.Step(new TEFontElement(s.dc(), s.pattern(), nullptr, text));
       s.Finish();
     }},
    {"ResizeFont", [](Schemes& s) {
       EFont* text = s.Text(point2d(1.0, 1.0));
       // The grip's place depends on the text's outline, so it is asked from the element instead
       // of being written as numbers; the drag then moves it by (1, 0.5).
       const point2d grip = text->GetHandlePt(EFont::RIGHT_TOP);
       s.Press(new TEResizeFont(s.dc(), s.pattern(), nullptr, text, EFont::RIGHT_TOP), grip);
       s.MoveTo(grip + point2d(1.0, 0.5));
       s.Finish();
     }},
    {"SlashAndSpread", [](Schemes& s) {
       s.AddBox(20.0, 10.0);
       // The settings must be in the profile before the dialog opens, because OkDialog confirms it
       // without changing a field.
       WriteProfileString("User", "Slash Settings", "3");
       s.OkDialog();
       // The stroke is 12.5 long against a box 10 high, so it can start below the bottom edge and
       // end above the top one.
       s.Slash(new CSlashTask(s.dc(), 0, s.pattern()), point2d(10.0, -0.5), point2d(10.0, 12.0));
     }},
    {"KnifePleat", [](Schemes& s) {
       s.AddBox(20.0, 10.0);
       WriteProfileString("User", "PleatStyle", "1");
       // The start and end widths differ here, while the box pleat below has them equal, so both a
       // tapering and an even pleat are run.
       WriteProfileString("User", "PleatStartWidth", "1.0");
       WriteProfileString("User", "PleatEndWidth", "0.5");
       s.OkDialog();
       s.Slash(new CPleatTask(s.dc(), 0, s.pattern()), point2d(10.0, -0.5), point2d(10.0, 12.0));
     }},
    {"BoxPleat", [](Schemes& s) {
       s.AddBox(20.0, 10.0);
       WriteProfileString("User", "PleatStyle", "0");
       WriteProfileString("User", "PleatStartWidth", "0.5");
       WriteProfileString("User", "PleatEndWidth", "0.5");
       s.OkDialog();
       s.Slash(new CPleatTask(s.dc(), 0, s.pattern()), point2d(10.0, -0.5), point2d(10.0, 12.0));
     }},
    {"DartTransfer", [](Schemes& s) {
       // The lines and the dart go once round a 10 by 10 square in list order, each starting where
       // the one before ends. The dart fills the gap from (6, 10) to (4, 10); with a depth of 5
       // its tip is at (5, 5), where the stroke starts before it crosses the right side at x = 10.
       s.pattern()->SetClosed(true);
       s.Line(point2d(0.0, 0.0), point2d(10.0, 0.0))->SetRoundTrip(true);
       s.Line(point2d(10.0, 0.0), point2d(10.0, 10.0))->SetRoundTrip(true);
       s.Line(point2d(10.0, 10.0), point2d(6.0, 10.0))->SetRoundTrip(true);
       auto* dart = s.Add(new EDart, false);
       dart->SetStartPt(point2d(6.0, 10.0));
       dart->SetEndPt(point2d(4.0, 10.0));
       dart->SetDepth(5.0);
       s.Line(point2d(4.0, 10.0), point2d(0.0, 10.0))->SetRoundTrip(true);
       s.Line(point2d(0.0, 10.0), point2d(0.0, 0.0))->SetRoundTrip(true);
       // The closures are worked out only when the last side is in, as they depend on the whole
       // outline.
       s.pattern()->UpdateSeamClosures();
       s.OkDialog();
       s.Slash(new CDartTransferTask(s.dc(), 0, s.pattern()), point2d(5.0, 5.0), point2d(10.5, 5.0));
     }},
};

// The orders leave the task done ("", UR, URUR) or undone (U, URU, UU). UU asks for one undo more
// than there are steps, and the pattern must then stay as the first undo left it.
const Order kOrders[] = {{"", false}, {"", true},       {"U", false},   {"U", true},     {"UR", false},
                         {"UR", true}, {"URU", false},  {"URU", true},  {"URUR", false}, {"UU", true}};

// Takes the two reference states first, then plays the order and compares after each step, and at
// the end lets the history go while the pattern lives on. A task that frees an element the pattern
// still uses, or leaves one in it that it also frees, shows up in these comparisons or under the
// sanitizers.
TEST_P(Schemes, UndoRedoAndDeletionInAnyOrderKeepThePatternWholeAndFreeWhatTheTaskHeld) {
  const Task& task = std::get<0>(GetParam());
  const Order& order = std::get<1>(GetParam());
  task.run(*this);
  ASSERT_TRUE(mgr_->CanUndo()) << "the task left no step";
  ASSERT_FALSE(mgr_->IsInTask());
  // The undone state as the first undo leaves it (Add Point gives back a polyline, not
  // the line it started from); the other tests check it against the pattern before.
  const auto after = Shapes(List());
  // This undo and redo come before the order's own steps, so even the empty order tests a task
  // that has been round once, and U is really its second undo.
  mgr_->Undo(nullptr);
  const auto before = Shapes(List());
  mgr_->Redo(nullptr);
  ASSERT_TRUE(SameShapes(Shapes(List()), after));

  // Tells which reference state is due; a second undo in a row leaves it true.
  bool undone = false;
  for (const char* c = order.steps; *c; ++c) {
    if (*c == 'U') {
      mgr_->Undo(nullptr);
      undone = true;
    } else {
      mgr_->Redo(nullptr);
      undone = false;
    }
    EXPECT_TRUE(SameShapes(Shapes(List()), undone ? before : after)) << "after step " << (c - order.steps);
    // What the tools ask for as the current element is one of the pattern's.
    if (entity* cur = mgr_->CurEntity()) {
      // The element is looked up by its address, so a pointer to one that a task has taken out of
      // the pattern is caught without being followed. No current element at all is fine.
      EXPECT_TRUE(List().Find(static_cast<CObject*>(cur))) << "after step " << (c - order.steps);
    }
  }
  if (order.newTask) {
    // A new task in the history: an undone task is given up and freed now.
    Add(new ELine(point2d(20.0, 20.0), point2d(21.0, 20.0)), true);
    // Tasks leave their results selected, or current, and the move must take the new line alone;
    // otherwise the comparison below would fail for the wrong reason.
    for (entity* e : editortest::Elements(List())) e->SetSelected(false);
    At(Count() - 1)->SetSelected(true);
    pattern_.SetCurEnt(nullptr);
    Press(new TEMove(dc_.get(), 0, &pattern_), point2d(20.5, 20.0));
    MoveTo(point2d(20.5, 21.0));
    ASSERT_TRUE(Finish());
    // Recording the move cuts off what could be redone, which is the moment an undone task is
    // deleted.
    EXPECT_EQ(mgr_->CanRedo(), false);
    auto now = Shapes(List());
    // The extra line is last in the list and the move keeps it there, so dropping the last shape
    // leaves just the pattern under test.
    now.pop_back();
    EXPECT_TRUE(SameShapes(now, undone ? before : after));
  }
  // Deletes the manager with the tasks it still holds, while the pattern goes on living; the
  // shapes are read afterwards to show that no task took an element of the pattern with it.
  mgr_.reset();
  auto now = Shapes(List());
  // The moved line is still in the pattern, so it is left out again.
  if (order.newTask) now.pop_back();
  EXPECT_TRUE(SameShapes(now, undone ? before : after)) << "after the history went";
}

// Combine pairs every task with every order, so a new row in either table multiplies out by
// itself.
INSTANTIATE_TEST_SUITE_P(EveryTask, Schemes, ::testing::Combine(::testing::ValuesIn(kTasks), ::testing::ValuesIn(kOrders)),
                         [](const ::testing::TestParamInfo<Schemes::ParamType>& info) {
                           const Order& o = std::get<1>(info.param);
                           // An empty order is written as Done so that the name has no gap: the
                           // move with {"URU", true} is called Move_URU_NewTask, and with {"",
                           // false} Move_Done_Closed.
                           return std::string(std::get<0>(info.param).name) + "_" + (*o.steps ? o.steps : "Done") +
                                  (o.newTask ? "_NewTask" : "_Closed");
                         });

}  // namespace
}  // namespace test_undoschemes
