/*
 * Drives the pattern editor's tools with simulated mouse and key input and checks what they leave
 * behind. Each test opens the same square first, since the view, frame and elements it goes on to
 * read belong to the open editor. A command or key then makes a tool current, gestures are sent to
 * it, and the outcome is read from the view's task manager, selection count, transform, device
 * context or current tool. Helpers such as LDown and MoveTo take points in pattern units, while
 * the view's own On... handlers are called with device pixels.
 */
#include <gtest/gtest.h>

#include "controls/attrbars.h"
#include "editor/tests/editorwindow.h"
#include "editor/tools/cepantool.h"
#include "editor/tools/ceselecttool.h"
#include "editor/tools/cezoomtool.h"
#include "editor/tools/cnewpolytool.h"
#include "editor/tools/cselectseamendtool.h"
#include "entities/epoly.h"
#include "platform/hooks.h"
#include "platform/vkeys.h"

namespace test_editortools {

using editorwin::EditorWindow;
using namespace editorid;

namespace {

// Drawn from (0, 0) to (4, 4), but the view works on a copy centred on its origin, so the tests
// find the sides at -2 and 2.
EPattern* Square() {
  return editorwin::Lines({{point2d(0, 0), point2d(4, 0)}, {point2d(4, 0), point2d(4, 4)},
                              {point2d(4, 4), point2d(0, 4)}, {point2d(0, 4), point2d(0, 0)}});
}

// Relies on a new element being appended at the tail. Gives null for an empty list, and also when
// the last element is of another kind.
EPoly* LastPoly(CEntityList& list) { return list.IsEmpty() ? nullptr : dynamic_cast<EPoly*>(list.GetTailEntity()); }

}  // namespace

using Tools = EditorWindow;

TEST_F(Tools, EachRightClickOfThePolylineToolAddsAVertexAndADoubleClickEndsIt) {
  Open(Square());
  Command(ID_TOOL_POLYLINE);
  const int before = Elements().GetCount();
  const point2d pts[] = {point2d(-1, -1), point2d(1, -1), point2d(1, 1)};
  for (const point2d& p : pts) {
    MoveTo(p);
    RDown(p);
    RUp(p);
  }
  ASSERT_TRUE(view->m_TaskManager.IsInTask());
  MoveTo(point2d(-1, 1));
  LDouble(point2d(-1, 1));
  EXPECT_FALSE(view->m_TaskManager.IsInTask());
  ASSERT_EQ(Elements().GetCount(), before + 1);
  EPoly* poly = LastPoly(Elements());
  ASSERT_NE(poly, nullptr);
  // Three right clicks give three vertices; the double click at (-1, 1) ends the task without
  // adding a fourth.
  EXPECT_EQ(poly->GetSize(), 3);
  EXPECT_EQ(Update(ID_EDIT_UNDO).text, "&Undo New Polyline\tCtrl-Z");
  // The whole polyline is one undo step, not one step for each vertex.
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Elements().GetCount(), before);
}

TEST_F(Tools, ADoubleClickOnAPolylineOfTwoPointsOpensTheBarInstead) {
  Open(Square());
  Command(ID_TOOL_POLYLINE);
  for (const point2d& p : {point2d(-1, -1), point2d(1, -1)}) {
    MoveTo(p);
    RDown(p);
    RUp(p);
  }
  // On the square's bottom edge: its bar opens, the polyline goes on.
  LDouble(point2d(-1.5, -2));
  EXPECT_TRUE(view->m_TaskManager.IsInTask());
  EXPECT_NE(dynamic_cast<CLinDlg*>(view->GetAttrBar()), nullptr);
}

TEST_F(Tools, ALeftClickOnEmptySpaceDeselectsAndAFrameSelectsWhatItHolds) {
  Open(Square());
  Command(ID_SELECT_ALL);
  ASSERT_EQ(view->m_Pattern.GetNumSel(), 4);
  // The centre is 2 units from each side, so the click hits no element.
  LDown(point2d(0, 0));
  LUp(point2d(0, 0));
  EXPECT_EQ(view->m_Pattern.GetNumSel(), 0);
  // A frame round the bottom edge alone.
  LDown(point2d(-2.5, -2.5));
  MoveTo(point2d(2.5, -1.5), MK_LBUTTON);
  LUp(point2d(2.5, -1.5));
  // The frame covers y from -2.5 to -1.5. The bottom edge at y = -2 lies wholly inside, while the
  // left and right sides run on up to y = 2 and are not taken.
  EXPECT_EQ(view->m_Pattern.GetNumSel(), 1);
  EXPECT_FALSE(view->m_DC.IsDCValid());
}

TEST_F(Tools, AZoomClickZoomsInAStepAndADragZoomsToTheFrame) {
  Open(Square());
  Command(ID_TOOL_ZOOM);
  const double before = view->m_Tfm.GetMatrix()[0];
  LDown(point2d(0, 0));
  LUp(point2d(0, 0));
  EXPECT_NEAR(view->m_Tfm.GetMatrix()[0], before * 1.5, 1e-9);
  // A drag over a quarter of the window's width zooms in four times about.
  const CRect client = view->GetHost().GetClientRect();
  // Worked in pixels so that the frame is exactly a quarter of the window: 1 / (1/4) = 4. The
  // tolerance of 0.1 below leaves room for whole-pixel rounding.
  const CPoint a = view->m_DC.GetOrigin(), b = a + CPoint(client.Width() / 4, client.Height() / 4);
  const double zoomed = view->m_Tfm.GetMatrix()[0];
  view->OnLButtonDown(MK_LBUTTON, a);
  view->OnMouseMove(MK_LBUTTON, b);
  view->OnLButtonUp(0, b);
  EXPECT_NEAR(view->m_Tfm.GetMatrix()[0] / zoomed, 4.0, 0.1);
  // The right button zooms out a step.
  const double in = view->m_Tfm.GetMatrix()[0];
  view->OnRButtonDown(MK_RBUTTON, a);
  view->OnRButtonUp(0, a);
  EXPECT_NEAR(view->m_Tfm.GetMatrix()[0], in / 1.5, 1e-9);
}

TEST_F(Tools, TheMiddleButtonPansAndTheSecondReleaseGivesTheToolBack) {
  Open(Square());
  Command(ID_TOOL_POLYLINE);
  CTool* poly = view->GetTool();
  const CPoint origin = view->m_DC.GetOrigin();
  view->OnMButtonUp(MK_MBUTTON, origin);
  auto* pan = dynamic_cast<CEPanTool*>(view->GetTool());
  ASSERT_NE(pan, nullptr);
  // The pan tool keeps the tool it displaced; the second release hands back that same object, not
  // a new polyline tool.
  EXPECT_EQ(pan->GetPrevTool(), poly);
  view->OnLButtonDown(MK_LBUTTON, origin);
  view->OnMouseMove(MK_LBUTTON, origin + CPoint(30, -20));
  view->OnLButtonUp(0, origin + CPoint(30, -20));
  // The drawing origin shifts by just the distance the mouse was dragged.
  EXPECT_EQ(view->m_DC.GetOrigin(), origin + CPoint(30, -20));
  view->OnMButtonUp(MK_MBUTTON, origin);
  EXPECT_EQ(view->GetTool(), poly);
}

TEST_F(Tools, SpaceHeldPansAndItsReleaseRestoresTheTool) {
  Open(Square());
  CTool* select = view->GetTool();
  Key(VK_SPACE);
  ASSERT_NE(dynamic_cast<CEPanTool*>(view->GetTool()), nullptr);
  // The held key repeats: no second pan tool.
  Key(VK_SPACE, 1, 0x4000);
  // A second pan tool would have the first one as its previous tool, and releasing the key would
  // then not lead back to the select tool.
  EXPECT_EQ(dynamic_cast<CEPanTool*>(view->GetTool())->GetPrevTool(), select);
  KeyUp(VK_SPACE);
  EXPECT_EQ(view->GetTool(), select);
}

TEST_F(Tools, TheSeamEndToolFindsTheEndsWhereTheyAreAfterAZoomOrAPan) {
  Open(Square());
  Command(ID_TOOL_SEAM_END);
  auto* tool = dynamic_cast<CSelectSeamEndTool*>(view->GetTool());
  ASSERT_NE(tool, nullptr);
  entity* first = Elements().GetHeadEntity();
  const point2d end = first->GetEndPt();
  // Converts the end point with the transform of the moment at each call, so the same check serves
  // before and after zooming.
  auto over = [&] { return tool->OverSeamEnd(view, view->m_Tfm.P2P(end)); };
  EXPECT_TRUE(over());
  EXPECT_FALSE(tool->OverSeamEnd(view, view->m_Tfm.P2P(end) + CPoint(10, 10)));
  // Zoomed in twice: the end is found where it is drawn now.
  view->ZoomClick(1, view->m_DC.GetOrigin());
  view->ZoomClick(1, view->m_DC.GetOrigin());
  EXPECT_TRUE(over());
}

TEST_F(Tools, TypingWhileTheSelectToolIsCurrentBeepsAndTheFocusGoesBack) {
  Open(Square());
  int beeps = 0;
  // Only the first hook is set, and it counts beeps in place of sounding them. The counter is
  // captured by reference, so it has to be declared before the hooks and outlive them.
  platform::ScopedHooks hooks(platform::Hooks{[&](int) { ++beeps; }, nullptr, nullptr, nullptr, nullptr});
  CPt2dEdit* entry = frame->GetPt2dCtrl();
  ASSERT_NE(entry, nullptr);
  entry->SetFocus();
  qttest::Settle();
  // Called directly, with the entry box as the window that takes the focus.
  view->GetTool()->OnKillFocus(view, entry);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(CWnd::GetFocus(), view->GetViewWnd());
}

}  // namespace test_editortools
