// Tablet digitizing in the editor with a scripted tablet: the mode started as the main
// frame's Tablet command starts it, packets driving the polyline tool, and what the
// tablet's absence or failures leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editordigitizer.h"
#include "editor/tests/editorwindow.h"
#include "editor/tools/cnewpolytool.h"
#include "entities/notch.h"
#include "platform/tablet.h"

namespace test_digitizing {

using editorwin::EditorWindow;
using platform::ScriptedTablet;
using platform::TabletAxis;

namespace {

class Digitizing : public EditorWindow {
 protected:
  void SetUp() override {
    EditorWindow::SetUp();
    // SNAP_TO_DIST is static and outlives a test, and the mode sets it to 3. The value found here
    // is put back by TearDown and is what the tests expect after the mode ends or fails to start.
    snapDist = CEntityList::SNAP_TO_DIST;
    settings->WriteInt("User", "confirm cancel", 0);
  }
  void TearDown() override {
    CEntityList::SNAP_TO_DIST = snapDist;
    EditorWindow::TearDown();
  }
  CEditorDigitizer& Digitizer() { return view->Digitizer(); }
  // As the main frame's Tablet command: a new pattern, then start and zoom.
  void StartOnNewPattern() {
    Open(nullptr);
    CWnd* wnd = view->GetViewWnd();
    // SendMessage returns once the message has been handled, so the zoom is asked for after the
    // start has run its course.
    wnd->SendMessage(CEditorDigitizer::WM_DIGITIZE_START, 0, 0);
    wnd->SendMessage(CEditorDigitizer::WM_DIGITIZE_ZOOM, 0, 0);
    qttest::Settle();
  }
  // Tablet counts of a point in inches (the scripted tablet counts 1000 an inch).
  static long C(double inches) { return static_cast<long>(inches * 1000); }
  // The ASSERT sits in a helper, so a failed click leaves this function but not the test that
  // called it.
  void Point(double x, double y) { ASSERT_TRUE(tablet.Click(0, C(x), C(y))); }
  EPoly* Creating() {
    // The current task is asked for only while one is running. Null therefore means either no task
    // or a current element that is not a polyline.
    EditTask* task = view->Tasks().IsInTask() ? view->Tasks().CurTask() : nullptr;
    return task ? dynamic_cast<EPoly*>(task->GetCurEnt()) : nullptr;
  }
  std::vector<EPoly*> Polys() {
    std::vector<EPoly*> out;
    for (POSITION pos = Elements().GetHeadPosition(); pos;)
      if (auto* p = dynamic_cast<EPoly*>(Elements().GetNextEntity(pos))) out.push_back(p);
    return out;
  }
  ScriptedTablet tablet;
  int snapDist = 20;
};

}  // namespace

// The scale from counts to 1/1000 inch (16.16), by resolution and unit.
TEST(DigitizerScale, FollowsTheResolutionBranchesAndTheCentimetreUnit) {
  struct Row {
    double perUnit;  // counts per unit
    unsigned unit;
    std::uint32_t scale;
  };
  const std::vector<Row> rows = {
      {1000, TabletAxis::INCHES, 65536},        // one count a thousandth
      {2540, TabletAxis::INCHES, 25801},        // below 2^24 in 16.16
      {5080, TabletAxis::INCHES, 12900},        // 2^24 or more: the coarse branch
      {400, TabletAxis::CENTIMETERS, 64502},    // 2.5 thousandths of a cm a count
      {2000, TabletAxis::CENTIMETERS, 12900},   // the coarse branch, then per inch
  };
  for (const Row& r : rows) {
    // The resolution is passed as 16.16 fixed point: 1000 counts become 65536000. The largest row,
    // 5080, gives 332922880, which still fits 32 bits.
    const auto resolution = static_cast<std::uint32_t>(r.perUnit * 65536);
    const std::uint32_t scale = CEditorDigitizer::AxisScale(resolution, r.unit);
    EXPECT_EQ(scale, r.scale) << r.perUnit;
    // Thousandths of an inch a count, to within the formula's rounding.
    const double perInch = r.unit == TabletAxis::CENTIMETERS ? r.perUnit * 2.54 : r.perUnit;
    // The bound is two units of the last 16.16 place. At 400 counts a centimetre there are 1016 an
    // inch, exactly 64503.94 in 16.16, and the scale of 64502 is 1.94 units below it.
    EXPECT_NEAR(scale / 65536.0, 1000.0 / perInch, 2.0 / 65536) << r.perUnit;
  }
  // A resolution of zero must yield a scale of zero and not a division by it.
  EXPECT_EQ(CEditorDigitizer::AxisScale(0, TabletAxis::INCHES), 0u);
}

TEST_F(Digitizing, TheTabletCommandStartsTheModeWithThePolylineToolAndTheTabletZoom) {
  StartOnNewPattern();
  EXPECT_TRUE(Digitizer().IsOn());
  EXPECT_TRUE(Digitizer().Zoomed());
  EXPECT_NE(dynamic_cast<CNewPolyTool*>(view->GetTool()), nullptr);
  EXPECT_EQ(tablet.opened, 1);
  EXPECT_EQ(tablet.context.msgBase, CEditorDigitizer::WT_PACKET);
  // A match found at position 0 means the name begins with this text; what follows it is left
  // open.
  EXPECT_EQ(tablet.context.name.rfind("Quillomar Digitizing ", 0), 0u);
  EXPECT_EQ(tablet.context.packetData, 0x1C0u);
  EXPECT_EQ(tablet.context.packetRate, 100u);
  // The digitizer's snaps: end and start points, 3 pixels.
  EXPECT_EQ(EditTaskManager::SnapType, 6u);
  EXPECT_EQ(CEntityList::SNAP_TO_DIST, 3);
  EXPECT_EQ(Update(editorid::ID_DIGITIZE).check, 1);
  EXPECT_EQ(Update(CEditorDigitizer::ID_ZOOM_TO_TABLET).enabled, 1);
  // Leaving: the name step, the context closed, the editor's snaps back.
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  // The same command that shows as checked while the mode is on turns it off. The answer is queued
  // first because leaving opens a dialog.
  Command(editorid::ID_DIGITIZE);
  EXPECT_FALSE(Digitizer().IsOn());
  EXPECT_EQ(tablet.closed, 1);
  EXPECT_EQ(CEntityList::SNAP_TO_DIST, snapDist);
  EXPECT_EQ(Update(CEditorDigitizer::ID_ZOOM_TO_TABLET).enabled, 0);
}

TEST_F(Digitizing, WithoutATabletOrItsServiceTheModeStaysOff) {
  struct Row {
    const char* what;
    void (*setup)(ScriptedTablet&);
    const char* text;
    const char* caption;
  };
  // A null caption means that the row does not check the caption, not that the box has none.
  const std::vector<Row> rows = {
      {"no device", [](ScriptedTablet& t) { t.device = -1; }, "Could not find digitizer tablet", nullptr},
      {"no axis", [](ScriptedTablet& t) { t.axisY.max = 0; }, "Could not find digitizer tablet", nullptr},
      {"no service", [](ScriptedTablet& t) { t.loadable = false; }, "The specified module could not be found.",
       "GetLastError"},
      {"no context", [](ScriptedTablet& t) { t.openable = false; }, "Could Not Open Tablet Context.", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ScriptedTablet t;
    // The tablet is spoilt in one way before the mode starts, so each row stops the start at its
    // own point.
    r.setup(t);
    boxes.Answer(IDOK);
    StartOnNewPattern();
    // Fatal, because the last box is read below and there must be one.
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.LastText(), r.text);
    if (r.caption) {
      EXPECT_EQ(boxes.shown.back().caption.str(), r.caption);
    }
    EXPECT_FALSE(Digitizer().IsOn());
    // Whichever step failed, the tablet service must not stay loaded, and the snap distance must
    // be the editor's again.
    EXPECT_FALSE(t.loaded);
    EXPECT_EQ(CEntityList::SNAP_TO_DIST, snapDist);
    EXPECT_EQ(Update(editorid::ID_DIGITIZE).check, 0);
    // Cleared so that the next row cannot pass on this row's message. The editor is closed while t
    // still exists, as t is destroyed at the end of the pass.
    boxes.shown.clear();
    CloseEditor();
  }
}

TEST_F(Digitizing, TheInformationShowsTheTabletAreaInInchesAndCentimetres) {
  StartOnNewPattern();
  ASSERT_TRUE(Digitizer().IsOn());
  // Extents are in thousandths of an inch: 12000 is 12 inches, shown below as 12 and as 12 * 2.54
  // = 30.48 centimetres; 9000 gives 9 and 22.86.
  EXPECT_EQ(Digitizer().OutExtX(), 12000);
  EXPECT_EQ(Digitizer().OutExtY(), 9000);
  std::vector<std::string> shown;
  modals.Then([&](CWidgetWnd& d) {
    EXPECT_EQ(d.GetWindowTextString().str(), "Digitizer Tablet Information");
    for (int id : {327, 328, 331, 332, 901}) {
      CString text;
      d.GetDlgItemText(id, text);
      shown.push_back(text.str());
    }
    qt::ClickButton(d, IDOK);
  });
  Command(CEditorDigitizer::ID_TABLET_INFO);
  // This also proves that the dialog opened, since the list would be empty otherwise. Its order is
  // that of the control ids read above.
  EXPECT_EQ(shown, (std::vector<std::string>{"12", "9", "30.48", "22.86", "Scripted tablet"}));
}

TEST_F(Digitizing, TwoPressesAtOnePlaceEndThePolylineAndAQuickPressElsewhereIsTheNextPoint) {
  StartOnNewPattern();
  Point(1, 1);
  ASSERT_NE(Creating(), nullptr);
  Point(4, 1);
  // At once, elsewhere: a point, not the end.
  Point(4, 3);
  ASSERT_NE(Creating(), nullptr);
  // Three presses made three points, and a fourth follows the cursor while the line is being made.
  // The press that ends the line adds none, so the finished polyline has 3.
  EXPECT_EQ(Creating()->GetSize(), 4);
  Point(4, 3);
  EXPECT_EQ(Creating(), nullptr);
  const auto polys = Polys();
  ASSERT_EQ(polys.size(), 1u);
  ASSERT_EQ(polys[0]->GetSize(), 3);
  // Points reach the editor as the mouse does: to the pixel.
  EXPECT_NEAR(polys[0]->GetAt(1).DistanceTo(polys[0]->GetAt(2)), 2.0, 2 * view->m_Tfm.D2D(1));
  EXPECT_FALSE(polys[0]->IsSelected());
}

TEST_F(Digitizing, APacketAtTheLastPositionLeavesTheCrossHairButItsButtonCounts) {
  StartOnNewPattern();
  ASSERT_TRUE(tablet.Send(0, C(2), C(2)));
  const point2d at = Digitizer().TabletPosition();
  EXPECT_TRUE(Digitizer().CursorDrawn());
  EXPECT_NEAR(at.x, 2, 1e-12);
  ASSERT_TRUE(tablet.Send(platform::TabletPacket::Button(platform::TabletPacket::PRESSED, 0), C(2), C(2)));
  // Compared exactly, since a packet at the same place must not work the position out anew to a
  // slightly different value. The press it carries still starts the polyline.
  EXPECT_TRUE(Digitizer().TabletPosition() == at);
  EXPECT_NE(Creating(), nullptr);
}

TEST_F(Digitizing, UndoPointTakesTheLastPointBackAndOnTwoPointsCancelsTheCreation) {
  StartOnNewPattern();
  Point(1, 1);
  Point(3, 1);
  ASSERT_NE(Creating(), nullptr);
  // Two points pressed and one that follows the cursor. The first undo leaves one pressed point
  // and the moving one, so the size falls to 2; the next has no line left to keep and cancels it.
  ASSERT_EQ(Creating()->GetSize(), 3);
  EXPECT_EQ(Update(editorid::ID_DIGITIZE_UNDO_POINT).enabled, 1);
  // Button 2 of the tablet, then the command.
  ASSERT_TRUE(tablet.Click(2, C(3), C(1)));
  ASSERT_NE(Creating(), nullptr);
  EXPECT_EQ(Creating()->GetSize(), 2);
  Command(editorid::ID_DIGITIZE_UNDO_POINT);
  EXPECT_EQ(Creating(), nullptr);
  EXPECT_TRUE(Polys().empty());
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
}

TEST_F(Digitizing, ButtonOneNotchesTheLineBeingMadeOrTogglesTheNextSmoothing) {
  StartOnNewPattern();
  EXPECT_FALSE(Digitizer().SmoothNext());
  // With no polyline under way the button toggles the smoothing; once one is being made, the same
  // button adds a notch to it.
  ASSERT_TRUE(tablet.Click(1, C(1), C(1)));
  EXPECT_TRUE(Digitizer().SmoothNext());
  EXPECT_EQ(Update(editorid::ID_SMOOTHING_ON).radio, 1);
  EXPECT_EQ(Update(editorid::ID_SMOOTHING_OFF).radio, 0);
  ASSERT_TRUE(tablet.Click(1, C(1), C(1)));
  EXPECT_FALSE(Digitizer().SmoothNext());
  Point(1, 1);
  Point(3, 1);
  EPoly* poly = Creating();
  ASSERT_NE(poly, nullptr);
  ASSERT_TRUE(tablet.Click(1, C(3), C(1)));
  int notches = 0;
  CDynamicEntityList& dyn = poly->GetDynEntList();
  // GetNextOfKind moves p to the next notch, so other dynamic elements on the polyline are not
  // counted.
  for (POSITION p = dyn.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch)); p; dyn.GetNextOfKind(p, RUNTIME_CLASS(ENotch)))
    ++notches;
  EXPECT_EQ(notches, 1);
}

TEST_F(Digitizing, ANewPatternsTitleSaysNewOnceHoweverOftenItIsUpdated) {
  StartOnNewPattern();
  for (int i = 0; i < 3; ++i) view->PostEvents();
  const std::string title = frame->GetWindowTextString().str();
  // The whole title is compared, so a second " - new" added by a later update would fail.
  EXPECT_EQ(title, "shirt.pat - new");
}

}  // namespace test_digitizing
