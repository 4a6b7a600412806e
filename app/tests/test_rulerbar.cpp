#include <gtest/gtest.h>

#include <QImage>
#include <QMdiSubWindow>
#include <QPointer>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/tests/programfixture.h"
#include "app/views/materialview.h"
#include "app/views/rulerbar.h"
#include "app/views/syscolors.h"
#include "app/views/tableframe.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/qt/qpainterdc.h"
#include "platform/qt/viewwnd.h"

namespace test_rulerbar {

using apptest::Program;

namespace {

enum class Kind { small, medium, full };

Kind KindOf(const RulerTick& t) {
  if (t.top == 2 && t.bottom == 15) return Kind::full;
  return t.bottom - t.top == 5 ? Kind::medium : Kind::small;
}

std::set<int> XsOf(const RulerLayout& layout, Kind kind) {
  std::set<int> xs;
  for (const RulerTick& t : layout.ticks)
    if (KindOf(t) == kind) xs.insert(t.x);
  return xs;
}

// The number drawn at x, or "" for none.
std::string NumberAt(const RulerLayout& layout, int x) {
  for (const RulerNumber& n : layout.numbers)
    if (n.x == x) return n.text.str();
  return "";
}

}  // namespace

TEST(RulerLayout, TicksAndNumbersOfEachUnitAtZoom96) {
  struct Case {
    int unit;
    UINT name;
    int small1, small2;  // the first two small ticks
    int full1, full2;    // the first two full lines
    const char* number1;
    const char* number2;
    int numbered1, numbered2;  // where those numbers stand
  } cases[] = {
      {CUnits::INCHES, 21019, 96, 192, 1152, 2304, "12", "24", 1152, 2304},
      // The exact metre: 10 cm is 377.95 pixels, 50 cm 1889.76.
      {CUnits::MILLIMETERS, 21016, 377, 755, 1889, 3779, "500", "1000", 1889, 3779},
      {CUnits::METERS, 21020, 377, 755, 3779, 7559, "1", "2", 3779, 7559},
      {CUnits::FEET, 21021, 96, 192, 1152, 2304, "1", "2", 1152, 2304},
      {CUnits::YARDS, 21022, 96, 192, 3456, 6912, "1", "2", 3456, 6912},
  };
  for (const Case& c : cases) {
    const RulerLayout layout = LayoutRuler(c.unit, 96.0, 0, 0, 1200, 0.0);
    SCOPED_TRACE(c.unit);
    EXPECT_EQ(layout.nameId, c.name);
    const std::set<int> small = XsOf(layout, Kind::small), full = XsOf(layout, Kind::full);
    ASSERT_GE(small.size(), 2u);
    EXPECT_EQ(*small.begin(), c.small1);
    EXPECT_EQ(*std::next(small.begin()), c.small2);
    ASSERT_GE(full.size(), 2u);
    EXPECT_EQ(*full.begin(), c.full1);
    EXPECT_EQ(*std::next(full.begin()), c.full2);
    EXPECT_EQ(NumberAt(layout, c.numbered1), c.number1);
    EXPECT_EQ(NumberAt(layout, c.numbered2), c.number2);
    // Every number stands on a full line.
    for (const RulerNumber& n : layout.numbers) EXPECT_TRUE(full.count(n.x)) << n.text.c_str();
  }
  // Inches: the medium ticks every half foot, none for millimetres.
  const std::set<int> medium = XsOf(LayoutRuler(CUnits::INCHES, 96.0, 0, 0, 1200, 0.0), Kind::medium);
  EXPECT_TRUE(medium.count(576));
  EXPECT_FALSE(medium.count(96));
  EXPECT_TRUE(XsOf(LayoutRuler(CUnits::MILLIMETERS, 96.0, 0, 0, 1200, 0.0), Kind::medium).empty());
  // The small ticks are two pixels long about row 5, the medium ones five.
  const RulerLayout inches = LayoutRuler(CUnits::INCHES, 96.0, 0, 0, 1200, 0.0);
  EXPECT_EQ(inches.ticks.front().top, 4);
  EXPECT_EQ(inches.ticks.front().bottom, 6);
}

TEST(RulerLayout, TicksGoOnToTheVisibleEdgeAndScrollByTheScrollDistance) {
  // Far past the page end (136440 twips, 9096 pixels at 96).
  const RulerLayout wide = LayoutRuler(CUnits::INCHES, 96.0, 0, 0, 20000, 0.0);
  EXPECT_GE(wide.ticks.back().x, 20000 - 96);
  // Narrow: at least to the page end.
  const RulerLayout narrow = LayoutRuler(CUnits::INCHES, 96.0, 0, 0, 100, 0.0);
  EXPECT_GE(XsOf(narrow, Kind::small).rbegin().operator*(), 9096 - 96);

  const RulerLayout still = LayoutRuler(CUnits::INCHES, 96.0, 0, 30, 1200, 0.0);
  const RulerLayout scrolled = LayoutRuler(CUnits::INCHES, 96.0, 250, 30, 1200, 0.0);
  EXPECT_EQ(still.origin, 30);
  EXPECT_EQ(scrolled.origin, 30 - 250);
  // The same tick lies exactly 250 pixels further left on the ruler.
  EXPECT_EQ(scrolled.ticks[0].x + scrolled.origin, still.ticks[0].x + still.origin - 250);
}

TEST(RulerLayout, TheTableEndAndAZoomThatIsNoScale) {
  EXPECT_EQ(LayoutRuler(CUnits::INCHES, 10.0, 0, 0, 500, 30.25).tableEndX, 302);
  EXPECT_EQ(LayoutRuler(CUnits::INCHES, 10.0, 0, 0, 500, 0.0).tableEndX, 0);
  // These would never end the loops: nothing is drawn at all.
  for (double zoom : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    const RulerLayout layout = LayoutRuler(CUnits::INCHES, zoom, 0, 0, 500, 30.0);
    EXPECT_TRUE(layout.ticks.empty()) << zoom;
    EXPECT_TRUE(layout.numbers.empty()) << zoom;
    EXPECT_EQ(layout.nameId, 0u) << zoom;
  }
  EXPECT_EQ(LayoutRuler(7, 96.0, 0, 0, 500, 0.0).nameId, 0u);
  // A tiny zoom stays bounded.
  EXPECT_LE(LayoutRuler(CUnits::INCHES, 1e-9, 0, 0, 500, 0.0).ticks.size(), 3u * (1u << 14));
}

// The bar

namespace {

class RulerBar : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    settings->WriteInt("User", "OpenLastFile", 0);
    saved = CTaskManager::Units.m_nType;
    CTaskManager::Units.m_nType = CUnits::INCHES;
    ASSERT_TRUE(Start({}));
    ASSERT_NE(app->OpenDocumentFile(WriteShirt().c_str()), nullptr);
    frame = dynamic_cast<CTableChildFrame*>(Main()->MDIGetActive());
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override {
    CTaskManager::Units.m_nType = saved;
    Program::TearDown();
  }
  CRulerBar& Ruler() { return frame->GetRulerBar(); }
  QImage Paint(int width) {
    QImage picture(width, kRulerHeight, QImage::Format_RGB32);
    QPainterDC dc(&picture);
    Ruler().DoPaint(&dc);
    dc.End();
    return picture;
  }
  static COLORREF At(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
  }

  CTableChildFrame* frame = nullptr;
  int saved = 0;
};

}  // namespace

TEST_F(RulerBar, AnIdlePassRepaintsOnlyWhenTheViewOrUnitChanged) {
  RulerSource source;
  source.zoom = 96;
  source.viewRect = CRect(0, 0, 800, 300);
  EXPECT_TRUE(Ruler().TakeSource(source));
  EXPECT_FALSE(Ruler().TakeSource(source));

  source.scrollPos = 120;
  EXPECT_TRUE(Ruler().TakeSource(source));
  EXPECT_EQ(Ruler().GetScrollPos(), 120);
  EXPECT_FALSE(Ruler().SyncScrollPos(120));
  EXPECT_TRUE(Ruler().SyncScrollPos(0));

  // Metres and millimetres share a scale; the ruler shows the new unit all the same.
  CTaskManager::Units.m_nType = CUnits::METERS;
  source.scrollPos = 0;
  EXPECT_TRUE(Ruler().TakeSource(source));
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  EXPECT_TRUE(Ruler().TakeSource(source));
  EXPECT_EQ(Ruler().GetLayout().nameId, 21016u);

  // A re-fit changes the zoom alone; the table end moves the red line.
  source.zoom = 48;
  EXPECT_TRUE(Ruler().TakeSource(source));
  source.tableEnd = 40;
  EXPECT_TRUE(Ruler().TakeSource(source));
  EXPECT_EQ(Ruler().GetTableEnd(), 40);
  EXPECT_FALSE(Ruler().TakeSource(source));
}

TEST_F(RulerBar, WithoutATableViewOnlyTheGroundIsDrawn) {
  // A ruler that never found a table view to follow.
  CRulerBar bare(true);
  QImage blank(600, kRulerHeight, QImage::Format_RGB32);
  {
    QPainterDC dc(&blank);
    bare.DoPaint(&dc);
    dc.End();
  }
  EXPECT_EQ(At(blank, 96, 5), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(At(blank, 300, 10), GetSysColor(COLOR_BTNFACE));

  // The idle update finds none: the ruler stays as it was.
  const double zoom = Ruler().GetZoom();
  const TableViewReader saved = CRulerBar::Reader();
  CRulerBar::Reader().find = [](CFrameWnd*) -> CView* { return nullptr; };
  CRulerBar::Reader().read = [](CView*, double& z, int&) {
    z = 1234;
    return true;
  };
  frame->OnIdleUpdateCmdUI();
  CRulerBar::Reader() = saved;
  EXPECT_EQ(Ruler().GetZoom(), zoom);
}

TEST_F(RulerBar, ItDrawsTheLayoutsTicksAndTheTableEndInRed) {
  RulerSource source;
  source.zoom = 96;
  source.tableEnd = 3.5;
  source.viewRect = CRect(0, 0, 1200, 300);
  Ruler().TakeSource(source);
  const QImage ruler = Paint(1200);
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_EQ(At(ruler, 96, 5), text);     // small tick, rows 4 and 5
  EXPECT_NE(At(ruler, 96, 9), text);
  EXPECT_EQ(At(ruler, 576, 7), text);    // medium tick, rows 3 to 7
  EXPECT_EQ(At(ruler, 1152, 13), text);  // full line, rows 2 to 14
  EXPECT_EQ(At(ruler, 336, 8), RGB(255, 0, 0));
  EXPECT_EQ(At(ruler, 500, 5), GetSysColor(COLOR_WINDOW));  // the page face between ticks
}

namespace {
// A view in the table view's place, in the frame, on its document.
class RulerTestView : public CView {
  DECLARE_DYNCREATE(RulerTestView)
};
IMPLEMENT_DYNCREATE(RulerTestView, CView)
}  // namespace

TEST_F(RulerBar, TheIdleUpdateFollowsTheTableViewAndTheTablesEnd) {
  CKestromDoc* doc = Documents().front();
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  CView* view = frame->CreateViewIn(&context, frame->GetMainWindow(), RUNTIME_CLASS(RulerTestView));
  ASSERT_NE(view, nullptr);
  const TableViewReader saved = CRulerBar::Reader();
  CRulerBar::Reader().find = [view](CFrameWnd*) { return view; };
  CRulerBar::Reader().read = [](CView*, double& zoom, int& scroll) {
    zoom = 12;
    scroll = 7;
    return true;
  };
  frame->OnIdleUpdateCmdUI();
  EXPECT_EQ(Ruler().GetZoom(), 12);
  EXPECT_EQ(Ruler().GetScrollPos(), 7);
  // Without a plotter the red line stays at the ruler's zero.
  EXPECT_EQ(Ruler().GetTableEnd(), 0);
  Hooks().plotterTableSize = [] { return point2d(144, 60); };
  CTable* table = doc->m_Project.GetCurTable();
  table->CompileStats();
  frame->OnIdleUpdateCmdUI();
  EXPECT_GT(Ruler().GetTableEnd(), 0);
  EXPECT_EQ(Ruler().GetTableEnd(), table->GetTableMaxPt().x);
  CRulerBar::Reader() = saved;
}

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) : QObject(w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

// The inches the ruler's numbers give at a pixel of its face, between the two full
// lines around it.
double ReadingAt(const RulerLayout& layout, int faceX) {
  const std::vector<RulerNumber>& n = layout.numbers;
  std::size_t i = 1;
  while (i + 1 < n.size() && layout.origin + n[i].x < faceX) ++i;
  const double xa = layout.origin + n[i - 1].x, xb = layout.origin + n[i].x;
  const double va = std::stod(n[i - 1].text.str()), vb = std::stod(n[i].text.str());
  return va + (faceX - xa) * (vb - va) / (xb - xa);
}

}  // namespace

TEST_F(RulerBar, ThroughResizesAndAScrollItReadsTheNestLengthAtTheMarkersEnd) {
  Hooks().plotterTableSize = [] { return point2d(240, 72); };
  CKestromDoc* doc = Documents().front();
  auto* view = dynamic_cast<MaterialView*>(doc->GetVisibleMaterialView());
  ASSERT_NE(view, nullptr);
  QWidget* table = view->GetWindow()->GetWidget();
  QWidget* face = Ruler().GetFace();
  ASSERT_NE(face, nullptr);
  PaintCounter paints(face);
  const double length = doc->m_Project.GetCurTable()->GetTableMaxPt().x;

  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    platform::DispatchPostedMessages();
    qttest::Settle();
    // The ruler has the view's scale before any idle pass.
    EXPECT_EQ(Ruler().GetZoom(), view->GetTransform().GetMatrix()[0]);
    Main()->OnIdleUpdateCmdUI();
    qttest::Settle();
    const QImage shown = face->grab().toImage();
    bool ticks = false;
    const QColor text(GetRValue(GetSysColor(COLOR_WINDOWTEXT)), GetGValue(GetSysColor(COLOR_WINDOWTEXT)),
                      GetBValue(GetSysColor(COLOR_WINDOWTEXT)));
    for (int x = 0; x < shown.width() && !ticks; ++x) ticks = shown.pixelColor(x, 5) == text;
    EXPECT_TRUE(ticks) << "the ruler is blank";

    const CString pane = Main()->m_wndStatusBar.GetPaneText(CKRStatusBar::ind_length);
    const double shownLength = std::stod(pane.str());
    EXPECT_NEAR(shownLength, length, 0.0005);
    const CPoint end = view->TableToClient(point2d(length, 0));
    const int faceX = face->mapFromGlobal(table->mapToGlobal(QPoint(end.x, 0))).x();
    const RulerLayout layout = Ruler().GetLayout();
    const double pixel = 1.0 / view->GetTransform().GetMatrix()[0];
    EXPECT_NEAR(ReadingAt(layout, faceX), shownLength, 1.5 * pixel) << pane.c_str();
    EXPECT_NEAR(layout.origin + layout.tableEndX, faceX, 1);
  };
  check("opened");
  for (QSize size : {QSize(1000, 700), QSize(1280, 800), QSize(760, 560)}) {
    const int before = paints.count;
    Main()->GetWidget()->resize(size);
    check(std::to_string(size.width()).c_str());
    EXPECT_GT(paints.count, before) << "the ruler did not repaint";
  }
  // A copy out over the material's top edge: the view fits it in at a smaller scale,
  // the window keeps its size.
  Copy* first = doc->m_Project.GetCurTable()->GetCopyList().GetCopyAt(
      doc->m_Project.GetCurTable()->GetCopyList().GetHeadPosition());
  const double fitted = view->GetTransform().GetMatrix()[0];
  first->Move(point2d(0, 12));
  int before = paints.count;
  view->Refresh(true);
  check("refitted");
  EXPECT_LT(view->GetTransform().GetMatrix()[0], fitted);
  EXPECT_GT(paints.count, before) << "the ruler did not repaint";
  before = paints.count;
  const double zoom = view->GetTransform().GetMatrix()[0];
  ASSERT_TRUE(view->GetWindow()->ScrollByX(static_cast<int>(20 * zoom)));
  check("scrolled");
  EXPECT_GT(paints.count, before) << "the ruler did not repaint";
  EXPECT_EQ(Ruler().GetScrollPos(), view->GetScrollPosX());
}

}  // namespace test_rulerbar
