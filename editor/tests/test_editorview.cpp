#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "editor/tests/editorwindow.h"
#include "entities/ebezier.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/seam.h"
#include "model/guide.h"
#include "platform/qt/printing.h"

namespace editorwin {
IMPLEMENT_DYNCREATE(MarkerDoc, CKestromDocBase)
}  // namespace editorwin

namespace test_editorview {

using editorwin::EditorWindow;

namespace {

// The three lines of a triangle, the left side vertical.
EPattern* Triangle() {
  return editorwin::Lines({{point2d(0, 0), point2d(4, 0)}, {point2d(4, 0), point2d(0, 3)}, {point2d(0, 3), point2d(0, 0)}});
}

}  // namespace

using EditorView = EditorWindow;

TEST_F(EditorView, DoneOnAnEmptyPatternIsACancelWithoutAQuestion) {
  settings->WriteInt("User", "confirm cancel", 1);
  Open();
  EXPECT_EQ(settings->GetInt("User", "IsInEditor", -1), 1);
  Command(editorid::ID_DONE_EDIT);
  EXPECT_TRUE(CheckClosed());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(modals.run, 0);
  EXPECT_EQ(settings->GetInt("User", "IsInEditor", -1), 0);
  // The marker is told, not accepted, and its windows come back.
  ASSERT_EQ(doc->sent.size(), 1u);
  EXPECT_EQ(doc->sent[0].message, 1568u);
  EXPECT_EQ(doc->sent[0].wParam, 0u);
  EXPECT_EQ(doc->arranged, (std::vector<unsigned>{1568}));
}

TEST_F(EditorView, CancelAsksWhenThereAreElementsAndNoKeepsTheEditorOpen) {
  settings->WriteInt("User", "confirm cancel", 1);
  Open(Triangle());
  std::string asked;
  modals.Then([&](CWidgetWnd& d) {
    asked = d.GetDlgItem(901)->GetWindowTextString().str();
    EXPECT_EQ(d.GetWindowTextString(), "Cancel Confirmation");
    qt::ClickButton(d, IDCANCEL);
  });
  Command(editorid::ID_CANCEL_EDIT);
  EXPECT_EQ(asked, "Cancel Without Saving Changes?");
  EXPECT_FALSE(CheckClosed());
  EXPECT_EQ(settings->GetInt("User", "IsInEditor", -1), 1);
  EXPECT_TRUE(doc->sent.empty());

  // Yes with "Don't Show this Message Again": closed, and no question next time.
  modals.Then([](CWidgetWnd& d) {
    d.CheckDlgButton(921, 1);
    qt::ClickButton(d, IDOK);
  });
  Command(editorid::ID_CANCEL_EDIT);
  EXPECT_TRUE(CheckClosed());
  EXPECT_EQ(settings->GetInt("User", "confirm cancel", -1), 0);
  EXPECT_EQ(settings->GetInt("User", "IsInEditor", -1), 0);
  ASSERT_EQ(doc->sent.size(), 1u);
  EXPECT_EQ(doc->sent[0].wParam, 0u);
}

TEST_F(EditorView, TheFramesCloseBoxIsTheCancelCommand) {
  settings->WriteInt("User", "confirm cancel", 1);
  Open(Triangle());
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  frame->OnClose();
  qttest::Settle();
  EXPECT_EQ(modals.run, 1);
  EXPECT_FALSE(CheckClosed());
}

TEST_F(EditorView, DoneWritesThePatternBackAfterTheRevisionAndTellsTheMarker) {
  settings->WriteInt("User", "ShowRevisionDlg", 1);
  EPattern* source = Triangle();
  Open(source);
  // The view works on a copy, centred on its origin.
  ASSERT_EQ(Elements().GetCount(), 3);
  EXPECT_NE(Elements().GetHeadEntity(), source->GetEntList().GetHeadEntity());
  point2d lo, hi;
  Elements().MinMaxPts(lo, hi, false);
  EXPECT_NEAR(lo.x + hi.x, 0.0, 1e-9);
  EXPECT_NEAR(lo.y + hi.y, 0.0, 1e-9);
  Elements().AddTail(new ELine(point2d(-1, 0), point2d(1, 0)));

  // Cancel in the revision dialog stays, and leaves no revision.
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  Command(editorid::ID_DONE_EDIT);
  EXPECT_FALSE(CheckClosed());
  EXPECT_EQ(view->m_Pattern.GetRevisionList().GetCount(), 0);

  modals.Then([](CWidgetWnd& d) {
    d.GetDlgItem(1067)->SetWindowText("Centre line");
    qt::ClickButton(d, IDOK);
  });
  Command(editorid::ID_DONE_EDIT);
  ASSERT_TRUE(CheckClosed());
  EXPECT_EQ(source->GetEntList().GetCount(), 4);
  ASSERT_EQ(source->GetRevisionList().GetCount(), 1);
  EXPECT_EQ(settings->GetInt("User", "IsInEditor", -1), 0);
  ASSERT_EQ(doc->sent.size(), 1u);
  EXPECT_EQ(doc->sent[0].wParam, 1u);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(EditorView, AnOpenPerimeterByElementsOffersTheBoxAndCancelStays) {
  settings->WriteInt("User", "ShowRevisionDlg", 0);
  EPattern* source = editorwin::Lines({{point2d(0, 0), point2d(4, 0)}, {point2d(4, 0), point2d(4, 3)}});
  source->SetClosed(true);
  Open(source);
  ASSERT_TRUE(view->m_Pattern.IsClosed());
  boxes.Answer(IDCANCEL);
  Command(editorid::ID_DONE_EDIT);
  EXPECT_EQ(boxes.LastText(), "Perimeter is not closed.\nUse Box perimeter?");
  EXPECT_FALSE(CheckClosed());
  boxes.Answer(IDOK);
  Command(editorid::ID_DONE_EDIT);
  ASSERT_TRUE(CheckClosed());
  EXPECT_FALSE(source->IsClosed());
}

TEST_F(EditorView, ZoomAllFitsTheBoxWithAMarginAndAtLeastTwoInchesASide) {
  struct Case {
    std::vector<std::pair<point2d, point2d>> lines;
    double width, height;  // the box Zoom All fits
  } cases[] = {
      {{}, 20, 20},                                                // empty: (-10, -10) to (10, 10)
      {{{point2d(0, 0), point2d(10, 0)}, {point2d(10, 0), point2d(10, 5)}}, 10, 5},
      {{{point2d(0, 0), point2d(0.5, 0)}}, 2, 2},                  // below 2 inches counts as 2
      {{{point2d(0, 0), point2d(0, 30)}}, 2, 30},
  };
  for (const Case& c : cases) {
    auto* p = new EPattern;
    for (const auto& [a, b] : c.lines) p->GetEntList().AddTail(new ELine(a, b));
    Open(c.lines.empty() ? nullptr : p);
    if (c.lines.empty()) delete p;
    const CRect client = view->GetHost().GetClientRect();
    ASSERT_GT(client.Width(), 100);
    const double fit = 0.94 * std::min(client.Width() / c.width, client.Height() / c.height);
    EXPECT_NEAR(view->m_Tfm.GetMatrix()[0], fit, 1e-9);
    EXPECT_NEAR(view->m_Tfm.GetMatrix()[3], -fit, 1e-9);
    // The box's centre is the window's.
    const point2d centre = view->m_BoxMin.Center(view->m_BoxMax);
    const CPoint at = view->m_DC.GetOrigin() + view->m_Tfm.P2P(centre);
    EXPECT_NEAR(at.x, client.Width() / 2.0, 1.0);
    EXPECT_NEAR(at.y, client.Height() / 2.0, 1.0);
    if (c.lines.empty()) {
      EXPECT_TRUE(view->m_DC.GetUsrOrigin().IsNull());
    }
    CloseEditor();
  }
}

TEST_F(EditorView, ThePictureShowsTheSeamOutlinesAndTheSelectedElementsHandles) {
  // A closed box of four lines, each with a seam half an inch wide.
  EPattern* p = editorwin::Lines({{point2d(-2, -3), point2d(2, -3)},
                                  {point2d(2, -3), point2d(2, 3)},
                                  {point2d(2, 3), point2d(-2, 3)},
                                  {point2d(-2, 3), point2d(-2, -3)}});
  for (POSITION pos = p->GetEntList().GetHeadPosition(); pos;) {
    entity* e = p->GetEntList().GetNextEntity(pos);
    e->CreateSeam(0.5, 0);
  }
  Open(p);
  // The editor works on its own copy of the elements.
  auto* left = static_cast<entity*>(Elements().GetTail());
  // The seams are joined at the corners from the first picture on.
  for (POSITION pos = Elements().GetHeadPosition(); pos;) {
    const seam* s = Elements().GetNextEntity(pos)->GetSeam();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->GetMet());
    EXPECT_TRUE(s->GetConnects());
  }
  CViewWnd* wnd = frame->GetViewWnd(view);
  ASSERT_NE(wnd, nullptr);
  wnd->Invalidate();
  wnd->UpdateWindow();
  const QImage& picture = wnd->GetBackBuffer();
  const QRgb background = picture.pixel(5, 5);
  auto drawnAt = [&](const QImage& image, const point2d& at) {
    const CPoint d = Dev(at);
    for (int dx = -2; dx <= 2; ++dx)
      if (image.pixel(d.x + dx, d.y) != background) return true;
    return false;
  };
  // The left side, and half an inch to one side of it its seam.
  EXPECT_TRUE(drawnAt(picture, point2d(-2, 0)));
  EXPECT_TRUE(drawnAt(picture, point2d(-2.5, 0)) || drawnAt(picture, point2d(-1.5, 0)));
  // Selected, the side shows a handle at its start.
  const CPoint start = Dev(point2d(-2, 3));
  const QImage before = picture.copy(start.x - 4, start.y - 4, 9, 9);
  LDown(point2d(-2, 0));
  LUp(point2d(-2, 0));
  ASSERT_TRUE(left->IsSelected());
  wnd->UpdateWindow();
  EXPECT_NE(wnd->GetBackBuffer().copy(start.x - 4, start.y - 4, 9, 9), before);
}

TEST_F(EditorView, ARectangleZoomOfNoWidthZoomsByItsHeightAndOfNoSizeZoomsInAStep) {
  Open(Triangle());
  const double before = view->m_Tfm.GetMatrix()[0];
  // A band of no width: no division by it, the height decides.
  view->m_PressPt = CPoint(0, -50);
  view->Zoom(CPoint(0, 50));
  const double byHeight = view->m_Tfm.GetMatrix()[0];
  EXPECT_TRUE(std::isfinite(byHeight));
  EXPECT_GT(byHeight, before);
  view->m_PressPt = CPoint(5, 5);
  view->Zoom(CPoint(5, 5));
  EXPECT_TRUE(std::isfinite(view->m_Tfm.GetMatrix()[0]));
  EXPECT_NEAR(view->m_Tfm.GetMatrix()[0], byHeight * 1.5, 1e-6);
}

TEST_F(EditorView, EveryTaskRunsBetweenTheEventStepsAndPostEventsBringsTheCountsUpToDate) {
  Open(Triangle());
  EXPECT_FALSE(view->m_DC.IsDCValid());
  // The first line selected: one selected, its length shown.
  LDown(point2d(-0.5, -1.5));
  LUp(point2d(-0.5, -1.5));
  EXPECT_FALSE(view->m_DC.IsDCValid());
  EXPECT_EQ(view->m_Pattern.GetNumSel(), 1);
  EXPECT_EQ(Update(editorid::ID_PANE_SELECTED).text, "1");
  EXPECT_EQ(Update(editorid::ID_PANE_LENGTH).text, "4.000");
  EXPECT_EQ(Update(editorid::ID_PANE_WIDTH).text, "4.000");
  EXPECT_EQ(Update(editorid::ID_PANE_HEIGHT).text, "3.000");
  // Select All: the summed length of all three.
  Command(editorid::ID_SELECT_ALL);
  EXPECT_EQ(view->m_Pattern.GetNumSel(), 3);
  EXPECT_EQ(Update(editorid::ID_PANE_LENGTH).text, "12.0000");
}

TEST_F(EditorView, TheAttributeBarFollowsTheSelectionWhenItIsKeptOpen) {
  settings->WriteInt("User", "show ent dlg", 1);
  Open(Triangle());
  LDown(point2d(-0.5, -1.5));
  LUp(point2d(-0.5, -1.5));
  ASSERT_NE(view->GetAttrBar(), nullptr);
  EXPECT_NE(dynamic_cast<CLinDlg*>(view->GetAttrBar()), nullptr);
  EXPECT_EQ(view->GetAttrBar()->GetWindowTextString(), "Line Attributes");
  CPosEDlg* first = view->GetAttrBar();
  // The same element again: the same bar, refreshed.
  LDown(point2d(-0.5, -1.5));
  LUp(point2d(-0.5, -1.5));
  EXPECT_EQ(view->GetAttrBar(), first);
  // Nothing selected: the bar goes.
  LDown(point2d(5, 5));
  LUp(point2d(5, 5));
  EXPECT_EQ(view->GetAttrBar(), nullptr);
}

TEST_F(EditorView, UndoAndRedoReadTheTaskAndTheSelectAllTextFollowsShift) {
  Open(Triangle());
  CRecordCmdUI undo = Update(editorid::ID_EDIT_UNDO);
  EXPECT_EQ(undo.enabled, 0);
  CRecordCmdUI all = Update(editorid::ID_SELECT_ALL);
  EXPECT_EQ(all.text, "Select All\tCtrl+A");
}

TEST_F(EditorView, PrintingASinglePointOrAStraightLineGivesAFinitePage) {
  for (auto lines : {std::vector<std::pair<point2d, point2d>>{{point2d(0, 0), point2d(0, 5)}},
                     std::vector<std::pair<point2d, point2d>>{{point2d(1, 1), point2d(6, 1)}}}) {
    auto* p = new EPattern;
    for (const auto& [a, b] : lines) p->GetEntList().AddTail(new ELine(a, b));
    Open(p);
    const std::string pdf = (folder / "front.pdf").string();
    ASSERT_TRUE(qt::PrintViewToPdf(view, pdf.c_str()));
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
    // The view is fitted again, the elements where they were.
    point2d lo, hi;
    Elements().MinMaxPts(lo, hi, false);
    EXPECT_NEAR(lo.x + hi.x, 0.0, 1e-9);
    CloseEditor();
  }
  auto* point = new EPattern;
  point->GetEntList().AddTail(new EPoint(point2d(2, 2)));
  Open(point);
  const std::string pdf = (folder / "point.pdf").string();
  EXPECT_TRUE(qt::PrintViewToPdf(view, pdf.c_str()));
}

}  // namespace test_editorview

namespace test_editorview {

// A polyline or Bezier curve of a single point (a drawing the task has just begun)
// opens its bar without reading past its points.
TEST_F(EditorView, ThePolylineAndBezierBarsOfOnePointReadNothingOutOfRange) {
  Open(Triangle());
  CPoly one;
  one.Add(point2d(1, 1));
  auto* poly = new EPoly(one);
  poly->SetSelected(true);
  Elements().AddTail(poly);
  view->ShowDlg(poly);
  ASSERT_NE(dynamic_cast<CPolDlg*>(view->GetAttrBar()), nullptr);
  auto* bez = new EBezier;
  bez->SetSelected(true);
  Elements().AddTail(bez);
  view->ShowDlg(bez);
  EXPECT_NE(dynamic_cast<CBezDlg*>(view->GetAttrBar()), nullptr);
  view->DeleteAttrBar();
}

}  // namespace test_editorview
