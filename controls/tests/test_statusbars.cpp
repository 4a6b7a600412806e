/*
 * Builds a main frame with its status bar, status tool bar and status dialog bar, and checks what
 * they show. StatusFrame creates the three bars in OnCreate; the fixture loads the frame, sets the
 * shared unit type to inches, and the tests read pane texts by index through Pane. Nest lengths
 * and locations go in as inches and are converted to the current unit for display. The calls that
 * activate a set of indicators reuse the same panes, so what an index shows depends on the last
 * one called.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>

#include <string>
#include <vector>

#include "controls/framebases.h"
#include "controls/stattoolbar.h"
#include "controls/tests/controlsupport.h"
#include "model/task.h"
#include "model/units.h"

namespace test_statusbars {
namespace {

class StatusFrame : public CMainFrameBase {
 public:
  CStatToolBar stat;
  CStatDlg statDlg;
  // A failed step returns -1, which makes the creation of the frame fail. The base goes first,
  // since the bars are created as children of this window, and OnInitStatusDlg comes last, once
  // the dialog bar has been created.
  int OnCreate(LPCREATESTRUCT cs) override {
    if (CMainFrameBase::OnCreate(cs) == -1) return -1;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.ActivateMainIndicators()) return -1;
    if (!stat.CreateBar(this)) return -1;
    if (!statDlg.Create(this, CStatDlg::kTemplateId, CBRS_TOP, CStatDlg::kTemplateId)) return -1;
    statDlg.OnInitStatusDlg();
    return 0;
  }
};

class StatusBars : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new StatusFrame;
    ASSERT_TRUE(frame->LoadFrame(0));
    app.m_pMainWnd = frame;
    // The unit type is one value shared by the whole program, so TearDown puts the old one back
    // for later tests.
    saved = CTaskManager::Units.m_nType;
    CTaskManager::Units.m_nType = CUnits::INCHES;
  }
  void TearDown() override {
    CTaskManager::Units.m_nType = saved;
    frame->DestroyWindow();
    qttest::Settle();
  }
  CKRStatusBar& Bar() { return frame->m_wndStatusBar; }
  std::string Pane(int i) { return Bar().GetPaneText(i).str(); }

  controltest::EntryApp app;
  StatusFrame* frame = nullptr;
  int saved = 0;
};

}  // namespace

TEST_F(StatusBars, TheSettersFormatTheirPanes) {
  // 7.0 radians are 401.07 degrees, or 41.07 past a full turn; the pane shows the same direction
  // as 41.07 - 360 = -318.9. A second argument of 0 blanks the pane to a single space.
  Bar().SetRotation(angle(7.0), 1);
  EXPECT_EQ(Pane(5), " -318.9\xB0");
  Bar().SetRotation(angle(0.5), 0);
  EXPECT_EQ(Pane(5), " ");
  struct Case {
    double value;
    int notAvailable;
    const char* shown;
  } effic[] = {{-1, 0, "OOB"}, {-1, 1, "N/A"}, {83.349, 1, "N/A"}, {83.349, 0, "83.3%"}, {0, 0, "0.0%"}};
  // The flag wins over the value: -1 with the flag set reads N/A, not OOB. Without it a negative
  // value reads OOB, while 0 is a real result, 0.0%.
  for (const Case& c : effic) {
    Bar().SetEfficiency(c.value, c.notAvailable);
    EXPECT_EQ(Pane(9), c.shown) << c.value;
  }
  Bar().SetCopyCount(0, 0);
  EXPECT_EQ(Pane(3), "");
  Bar().SetCopyCount(3, 5);
  EXPECT_EQ(Pane(3), "3/5");
  // The percent signs must come through untouched, which would fail if the name were used as a
  // format string.
  Bar().SetPatternName("100% %s cotton");
  EXPECT_EQ(Pane(1), "100% %s cotton");
  Bar().SetPatternName(CString(std::string(80, 'n')));
  EXPECT_EQ(Pane(1).size(), 66u);
  // From here inches turn into millimetres: 2.0 * 25.4 = 50.800. SetLength further down is the
  // exception: 12.3456 is rounded but not converted, and it goes to pane 5, where the rotation
  // was.
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  point2d length(2.0, 0.0);
  Bar().SetNestLength(&length);
  EXPECT_EQ(Pane(7), "50.800");
  Bar().UpdateCurrentLocation(point2d(1.0, -0.5));
  EXPECT_EQ(Pane(10), "25.400,-12.700");
  Bar().SetLength(12.3456);
  EXPECT_EQ(Pane(5), "12.346");
}

TEST_F(StatusBars, EachWindowKindHasItsPaneSet) {
  struct PaneSpec {
    UINT id;
    UINT style;
    int width;
  };
  const UINT B = SBPS_NORMAL, P = SBPS_NOBORDERS;
  const std::vector<PaneSpec> main = {{1263, B, 90}, {1264, P, 37}, {1265, B, 50}, {1266, P, 20}, {1267, B, 40},
                                  {1261, P, 20}, {1251, B, 50}, {1268, P, 22}, {1269, B, 32}, {192, B, 100}};
  const std::vector<PaneSpec> edit = {{1263, B, 90}, {1260, P, 32}, {1250, B, 17}, {1266, P, 20}, {1251, B, 45},
                                  {346, P, 35},  {345, B, 45},  {344, P, 35},  {343, B, 45},  {192, B, 100}};
  // Pane 0 is not in the tables, hence set[i - 1]. A failing ASSERT_EQ leaves only this lambda,
  // not the test.
  auto check = [&](const std::vector<PaneSpec>& set, const char* name) {
    ASSERT_EQ(Bar().GetCount(), CKRStatusBar::kPanes) << name;
    for (int i = 1; i < CKRStatusBar::kPanes; ++i) {
      UINT id, style;
      int width;
      Bar().GetPaneInfo(i, id, style, width);
      EXPECT_EQ(id, set[i - 1].id) << name << " pane " << i;
      EXPECT_EQ(style, set[i - 1].style) << name << " pane " << i;
      // At least the width given: more where the bar's font needs it.
      EXPECT_GE(width, set[i - 1].width) << name << " pane " << i;
    }
  };
  check(main, "main");
  EXPECT_EQ(Pane(2), "Copies");
  ASSERT_TRUE(Bar().ActivateEditIndicators());
  check(edit, "edit");
  EXPECT_EQ(Pane(4), "Len");  // the text of the id the pane was first given
  EXPECT_EQ(Pane(6), " Height");
  ASSERT_TRUE(Bar().ActivateFitIndicators());
  UINT id, style;
  int width;
  Bar().GetPaneInfo(4, id, style, width);
  EXPECT_EQ(id, 1259u);
  EXPECT_GE(width, 28);
  Bar().GetPaneInfo(7, id, style, width);
  EXPECT_TRUE(style & SBPS_DISABLED);
  ASSERT_TRUE(Bar().ActivateGraderIndicators());
  Bar().GetPaneInfo(1, id, style, width);
  EXPECT_GE(width, 120);
  ASSERT_TRUE(Bar().ActivateSlicerIndicators());
  EXPECT_EQ(Pane(6), "Slcr Width Lt");
  Bar().GetPaneInfo(10, id, style, width);
  EXPECT_EQ(id, 1270u);
  EXPECT_GE(width, 5);
  // Id 346 sits in pane 8 here but in pane 6 of the editor set: an id is not tied to an index.
  ASSERT_TRUE(Bar().ActivateDigitizerIndicators());
  Bar().GetPaneInfo(8, id, style, width);
  EXPECT_EQ(id, 346u);
  EXPECT_GE(width, 60);
}

TEST_F(StatusBars, EveryPaneShowsItsLongestTextWholeInTheBarsFont) {
  // Labels are found by their object name, the id in decimal. The cast on the last return gives
  // both returns the same type, which the deduced return type needs.
  auto label = [&](UINT id) {
    for (QLabel* l : Bar().GetStatusBar()->findChildren<QLabel*>())
      if (l->objectName() == QString::number(id)) return l;
    return static_cast<QLabel*>(nullptr);
  };
  auto whole = [&](UINT id, const char* what) {
    QLabel* l = label(id);
    ASSERT_NE(l, nullptr) << what;
    // An empty text has no width and would pass the next check for nothing.
    EXPECT_FALSE(l->text().isEmpty()) << what;
    EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()))
        << what << ": " << l->text().toStdString();
  };
  point2d length(9999.999, 0.0);
  Bar().SetEfficiency(100.0, 0);
  whole(1269, "efficiency");
  Bar().SetEfficiency(-1.0, 0);
  whole(1269, "out of bounds");
  Bar().SetPatternName("Multiple Selection");
  whole(1263, "selection");
  Bar().SetNestLength(&length);
  EXPECT_EQ(Pane(7), "9999.999");
  whole(1251, "length");
  Bar().SetCopyCount(999, 999);
  whole(1265, "copies");
  // -6.28 radians are -359.8 degrees: a sign and three digits before the point.
  Bar().SetRotation(angle(-6.28), 1);
  whole(1267, "rotation");
  Bar().UpdateCurrentLocation(point2d(-9999.999, -9999.999));
  whole(192, "location");
  for (UINT plain : {1264u, 1266u, 1261u, 1268u}) whole(plain, "label");

  ASSERT_TRUE(Bar().ActivateEditIndicators());
  Bar().SetPatternName("Multiple Selection");
  whole(1263, "editor name");
  Bar().SetSelected(9999);
  whole(1250, "selected");
  for (UINT plain : {1260u, 346u, 344u}) whole(plain, "editor label");
}

TEST_F(StatusBars, TheLocationIsKeptAcrossAnotherPaneSet) {
  Bar().UpdateCurrentLocation(point2d(1.0, 2.0));
  ASSERT_TRUE(Bar().ActivateEditIndicators());
  // Both sets show the location in pane 10, yet the 9, 9 given to the editor set must not replace
  // the main set's 1, 2, which returns with its panes.
  Bar().UpdateCurrentLocation(point2d(9.0, 9.0));
  EXPECT_EQ(Pane(10), "9.000,9.000");
  ASSERT_TRUE(Bar().ActivateMainIndicators());
  EXPECT_EQ(Pane(10), "1.000,2.000");
  frame->UpdateCurrentLocation(point2d(3.0, 4.0));
  EXPECT_EQ(Pane(10), "3.000,4.000");
}

TEST_F(StatusBars, TheStatusToolBarCarriesThePromptTheEntryAndTheTypeLabel) {
  CStatToolBar& bar = frame->stat;
  ASSERT_EQ(bar.GetCount(), 4);
  const UINT ids[] = {3999, 941, 4000, 942};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bar.GetItemID(i), ids[i]);
  EXPECT_TRUE(bar.GetButtonStyle(3) & TBBS_DISABLED);
  EXPECT_EQ(bar.GetWindowTextString(), "Keyboard Creation");
  EXPECT_EQ(bar.GetPrompt(), "Mouse Pt");
  EXPECT_EQ(bar.GetModeLabel(), "Abs");
  // The creation tasks' prompts show whole, their first letters not cut off.
  auto* promptWnd = dynamic_cast<CWidgetWnd*>(bar.GetDlgItem(3999));
  ASSERT_NE(promptWnd, nullptr);
  const QWidget* label = promptWnd->GetWidget();
  for (const char* p : {"Mouse Pt", "Far Corner", "Center Pt", "3rd Point", "First Pt"})
    EXPECT_LE(label->fontMetrics().horizontalAdvance(QString::fromLatin1(p)), label->width()) << p;
  CString prompt("Pick the start point");
  // SavePrompt has to come before the change: RestorePrompt brings back the prompt held at that
  // moment.
  bar.SavePrompt();
  bar.UpdatePrompt(prompt);
  EXPECT_EQ(bar.GetPrompt(), prompt);
  bar.RestorePrompt();
  EXPECT_EQ(bar.GetPrompt(), "Mouse Pt");

  // Keys of the entry field: Enter, Escape and Tab go to the field through the bar, once.
  CPt2dEdit* entry = bar.GetPt2dCtrl();
  QLineEdit* line = entry->GetLineEdit();
  ASSERT_NE(line, nullptr);
  bar.UpdateMousePt(point2d(1.25, 2.5));
  EXPECT_EQ(entry->GetWindowTextString(), "1.250, 2.500");
  qttest::Key(line, Qt::Key_Return);
  // The count is exact, because a key handled by both the field and the bar would give two
  // entries.
  ASSERT_EQ(app.entries.size(), 1u);
  EXPECT_EQ(app.entries[0].x, 1.25);
  qttest::Key(line, Qt::Key_Escape);
  ASSERT_EQ(app.entries.size(), 2u);
  EXPECT_EQ(app.entries[1].type, 27);
  // Type letters are taken while a creation holds the mouse; the label follows.
  {
    // view lives in this block alone, so the capture is released before it is destroyed.
    struct Capture : CWnd {} view;
    view.SetCapture();
    qttest::FocusIn(line);
    qttest::Type(line, "d");
    EXPECT_EQ(bar.GetModeLabel(), "Delta");
    EXPECT_EQ(entry->GetType(), 'D');
    qttest::Type(line, "r");
    EXPECT_EQ(bar.GetModeLabel(), "RelPol");
    ReleaseCapture();
  }
  // Without one the field returns to point entry and takes no letters.
  qttest::FocusIn(line);
  EXPECT_EQ(bar.GetModeLabel(), "Abs");
  qttest::Type(line, "d");
  EXPECT_EQ(entry->GetType(), 'A');
}

TEST_F(StatusBars, TheStatusDialogBarHasNoEntryFieldOfItsOwn) {
  CStatDlg& bar = frame->statDlg;
  // GetPt2dCtrl still returns an object here; it is the null widget that tells there is no field
  // behind it.
  EXPECT_EQ(bar.GetPt2dCtrl()->GetWidget(), nullptr);  // its table has no control 941
  bar.UpdatePrompt(nullptr);
  EXPECT_EQ(bar.GetWindowTextString(), "Mouse pt");
  bar.UpdatePrompt("Next point");
  EXPECT_EQ(bar.GetWindowTextString(), "Next point");
  EXPECT_NE(bar.GetDlgItem(300), nullptr);
}

// Panes without an id take a quarter of the screen each, as on the Windows desktop;
// more of them than the window is wide are clipped there, and must not widen the window.
TEST_F(StatusBars, PanesWiderThanTheWindowDoNotWidenIt) {
  QMainWindow* window = frame->GetMainWindow();
  window->resize(500, 300);
  window->show();
  qttest::Settle();
  // Six quarters make one and a half screens, well beyond the window's 500 pixels.
  const UINT ids[] = {0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(Bar().SetIndicators(ids, 6));
  qttest::Settle();
  EXPECT_LE(window->width(), 500);
  // The size hint counts too: a minimum above 500 could force the window wider at a later layout.
  EXPECT_LE(window->minimumSizeHint().width(), 500);
}

}  // namespace test_statusbars
