/*
 * Runs the triangle cell, style strip, seam end and copy duplicate dialogs from scripts. A script
 * queued with modals.Then runs while DoModal has the dialog open; it types into fields by id and
 * clicks buttons, after which the test checks the return value, the dialog's members and the model
 * behind it. The dialogs read and write global units, a global truncation value and profile
 * entries, so the fixture resets these around each test. A fake task supplies the triangle
 * geometry and records inserted lines so that undoing them can be checked.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <vector>

#include "controls/celldlgs2.h"
#include "controls/copydupdlg.h"
#include "controls/tests/controlsupport.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/seam.h"
#include "geometry/cpoly.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/recorddc.h"
#include "platform/settings.h"
#include "platform/vkeys.h"

namespace test_celldlgs2 {
namespace {

using controltest::Text;
using controltest::Enter;
using controltest::Enabled;

// The User section is cleared before as well as after each test, so a value stored earlier cannot
// turn into a dialog's default. Teardown also fails the test if a dialog or message box came up
// that no script expected.
class CellDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = CTaskManager::Units.m_nType;
    truncate = CPoly::TRUNCATE_AFTER_SEAMWIDTHS;
    CTaskManager::Units.m_nType = CUnits::INCHES;
    Profile().DeleteSection("User");
  }
  void TearDown() override {
    CTaskManager::Units.m_nType = saved;
    CPoly::TRUNCATE_AFTER_SEAMWIDTHS = truncate;
    Profile().DeleteSection("User");
    Profile().DeleteSection("Dialogs");
    EXPECT_EQ(modals.unexpected, 0);
    EXPECT_EQ(boxes.unexpected, 0);
  }
  int saved = 0;
  double truncate = 0;
  qt::ScriptedModals modals;
  platform::ScriptedMessageBoxes boxes;
};

// A triangulation task on a base line from (0, 0) to (4, 0): the apex lies above it.
class FakeCellTask : public CTriCellTarget {
 public:
  ELine base{point2d(0, 0), point2d(4, 0)};
  CEntityList pattern;  // owns what is inserted
  std::vector<POSITION> added;
  // The lines arrive through InsertLine as raw pointers and are released here with the list.
  ~FakeCellTask() override { pattern.DestroyAll(); }
  entity* GetBaseElement() override { return &base; }
  // Finds where two circles about the base's ends meet. With 3 from the start and 5 from the end,
  // x = (9 - 25 + 16) / 8 = 0 and the squared height is 9, giving the apex (0, 3). The length 4 is
  // fixed and must match the base line above.
  bool TriangleApex(double fromEnd, double fromStart, point2d& apex) override {
    const double L = 4;
    const double x = (fromStart * fromStart - fromEnd * fromEnd + L * L) / (2 * L);
    const double h2 = fromStart * fromStart - x * x;
    // The distances cannot form a triangle: 1 and 1 give x = 2 and a squared height of 1 - 4 = -3.
    // The apex is left untouched. Exactly zero is accepted and puts the apex on the base line.
    if (h2 < 0) return false;
    apex = point2d(x, std::sqrt(h2));
    return true;
  }
  // Positions are kept in the order of insertion, so RemoveLastAdded takes back the newest line
  // first and reports false once none are left.
  void InsertLine(ELine* line) override { added.push_back(pattern.AddTail(line)); }
  bool RemoveLastAdded() override {
    if (added.empty()) return false;
    pattern.RemoveAt(added.back());
    added.pop_back();
    return true;
  }
  std::vector<std::pair<point2d, point2d>> Lines() {
    std::vector<std::pair<point2d, point2d>> v;
    for (POSITION pos = pattern.GetHeadPosition(); pos;) {
      entity* e = pattern.GetNextEntity(pos);
      v.emplace_back(e->GetStartPt(), e->GetEndPt());
    }
    return v;
  }
};

}  // namespace

// A positive base length comes from the caller, is shown and is locked. Zero or a negative one
// falls back to the stored 6.5 and leaves the field open for typing.
TEST_F(CellDialogs, TriangleCellLabelsAndTheStoredBaseLength) {
  WriteProfileString("User", "TriTriRefLen", "6.5");
  struct Case {
    bool curve;
    double base;
    const char* title;
    const char* baseLabel;
    const char* aLabel;
    std::string baseShown;
    bool readOnly;
  } cases[] = {
      {false, 3.0, "Triangle Cell", "Base Line Length:", "Distance From Start:", "3.000", true},
      {true, -4.0, "Curve Cell", "AB Line Length:", "Distance From A:", "6.500", false},
      {false, 0.0, "Triangle Cell", "Base Line Length:", "Distance From Start:", "6.500", false},
  };
  for (const Case& c : cases) {
    CTriTriDlg dlg(nullptr, c.base, c.curve, nullptr);
    if (c.base < 0) {
      // Any negative length should end up as the single marker -1; here -4 goes in.
      EXPECT_EQ(dlg.m_BaseLength, -1);
    }
    modals.Then([&](CWidgetWnd& d) {
      CString title;
      d.GetWindowText(title);
      EXPECT_EQ(title.str(), c.title);
      EXPECT_EQ(Text(d, 1022), c.baseLabel);
      EXPECT_EQ(Text(d, 1020), c.aLabel);
      EXPECT_EQ(Text(d, 943), c.baseShown);
      EXPECT_EQ(dynamic_cast<CEdit*>(d.GetDlgItem(943))->GetLineEdit()->isReadOnly(), c.readOnly);
      // Without a task there is no Next and the button reads OK.
      EXPECT_FALSE(d.FindChildById(991)->isVisibleTo(d.GetWidget()));
      EXPECT_EQ(Text(d, IDOK), "OK");
      d.GetDlgItem(941)->SetWindowText("1.25");
      d.GetDlgItem(942)->SetWindowText("-2");  // no minus: clamped to 0
      qt::ClickButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_DistA, 1.25);
    EXPECT_GE(dlg.m_DistB, 0.0);
  }
}

TEST_F(CellDialogs, TriangleCellNextAddsLinesAndCancelTakesThemBack) {
  {
    // Next twice with the same distances: one line, then OK closes to the base's end.
    FakeCellTask task;
    CTriTriDlg dlg(nullptr, 4, false, &task);
    modals.Then([](CWidgetWnd& d) {
      d.GetDlgItem(941)->SetWindowText("3");  // from the start (0, 0)
      d.GetDlgItem(942)->SetWindowText("5");  // from the end (4, 0)
      qt::ClickButton(d, 991);
      // The script never clicks OK. Repeating Next with unchanged distances is what ends the
      // dialog with IDOK, adding the closing line from the apex (0, 3) to (4, 0).
      qt::ClickButton(d, 991);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    auto lines = task.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, point2d(0, 0));
    EXPECT_NEAR(lines[0].second.x, 0, 1e-12);
    EXPECT_NEAR(lines[0].second.y, 3, 1e-12);
    EXPECT_NEAR(lines[1].first.y, 3, 1e-12);
    EXPECT_EQ(lines[1].second, point2d(4, 0));
  }
  {
    FakeCellTask task;
    CTriTriDlg dlg(nullptr, 4, false, &task);
    modals.Then([](CWidgetWnd& d) {
      // The three pairs give different apexes, (0, 3), about (2, 3.464) and (4, 3), so no Next
      // repeats the one before it and closes the dialog. Cancel then has to unwind all the lines
      // added.
      const char* steps[3][2] = {{"3", "5"}, {"4", "4"}, {"5", "3"}};
      for (auto& s : steps) {
        d.GetDlgItem(941)->SetWindowText(s[0]);
        d.GetDlgItem(942)->SetWindowText(s[1]);
        qt::ClickButton(d, 991);
      }
      qt::ClickButton(d, IDCANCEL);
    });
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(task.Lines().empty());
    EXPECT_TRUE(task.added.empty());
  }
}

TEST_F(CellDialogs, StyleStripSkipsDisabledCellsAndGreysThem) {
  CTriTriDlg host(nullptr, 1, false, nullptr);  // any dialog to hold the strip
  CStaticTrack strip(40);
  strip.m_nSelected = 1;
  strip.DisableCell(2);
  modals.Then([&](CWidgetWnd& d) {
    // A bare child widget named after the id gives the strip a control to be laid over.
    auto* w = new QWidget(d.GetWidget());
    w->setObjectName("4242");
    ASSERT_TRUE(strip.CreateOver(&d, 4242));
    // Seven cells of 40 pixels each: a click at x = 85 falls in cell 2 and one at x = 245 in cell
    // 6.
    strip.GetWidget()->resize(7 * 40, 40);
    EXPECT_EQ(strip.GetCellCount(), 7);
    // Right from the cell before the disabled one skips it; a click on it is ignored.
    strip.OnKeyDown(VK_RIGHT, 1, 0);
    EXPECT_EQ(strip.m_nSelected, 3);
    strip.OnLButtonDown(0, CPoint(2 * 40 + 5, 10));
    EXPECT_EQ(strip.m_nSelected, 3);
    strip.OnLButtonDown(0, CPoint(6 * 40 + 5, 10));
    EXPECT_EQ(strip.m_nSelected, 6);
    strip.OnKeyDown(VK_RIGHT, 1, 0);  // wraps round
    EXPECT_EQ(strip.m_nSelected, 0);
    strip.OnKeyDown(VK_LEFT, 1, 0);
    EXPECT_EQ(strip.m_nSelected, 6);
    // The disabled cell shows the red parts in grey.
    const QImage img = strip.Render();
    const QImage plain = CStaticTrack::StripBitmap();
    // Compares the drawn strip with the plain bitmap over columns 80 to 119, which is cell 2. No
    // pixel that is pure red in the plain one may stay red. sawRed guards against a pass without
    // meaning, in case the cell had no red to begin with.
    bool sawRed = false, sawGreyForRed = false;
    for (int y = 0; y < 40; ++y)
      for (int x = 80; x < 120; ++x)
        if (plain.pixel(x, y) == 0xFFFF0000) {
          sawRed = true;
          if (img.pixel(x, y) == qRgb(128, 128, 128)) sawGreyForRed = true;
          EXPECT_NE(img.pixel(x, y), 0xFFFF0000u);
        }
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawGreyForRed);
    // With every cell disabled there is nowhere to move, so the key must leave no selection, -1,
    // instead of searching on.
    for (int i = 0; i < 7; ++i) strip.DisableCell(i);
    strip.OnKeyDown(VK_LEFT, 1, 0);
    EXPECT_EQ(strip.m_nSelected, -1);
    qt::ClickButton(d, IDCANCEL);
  });
  host.DoModal();
}

TEST_F(CellDialogs, SeamEndDialogSetsTheCornerAndTheTruncation) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  // A ends at the corner (2, 0); B starts there and runs up: a left turn of 90 degrees.
  auto* a = new ELine(point2d(0, 0), point2d(2, 0));
  auto* b = new ELine(point2d(2, 0), point2d(2, 2));
  a->CreateSeam(0.25, 0);
  b->CreateSeam(0.5, 0);
  a->SetHitCode(1);
  CEntityList corner;
  // The order in the list decides the roles: the head becomes m_pA and the next line m_pB.
  corner.AddTail(a);
  corner.AddTail(b);
  WriteProfileString("User", "truncate seams", "1.5");
  CSeamEndDlg dlg(nullptr, &corner);
  EXPECT_EQ(dlg.m_pA, a);
  EXPECT_EQ(dlg.m_pB, b);
  EXPECT_DOUBLE_EQ(dlg.m_WidthA, 0.25);
  EXPECT_DOUBLE_EQ(dlg.m_WidthB, 0.5);
  int firstOpen = -1;
  // A combined style splits into a start style for B and an end style for A, and its cell is open
  // only if both suit this corner. firstOpen keeps the first usable style other than 0 for the
  // script below; it stays -1 if there is none.
  for (int c = 0; c < CSeamEndDlg::kStyles; ++c) {
    unsigned char s = 0, e = 0;
    seam::Combined2SE(c, s, e);
    const bool valid = seam::IsValidSeamEndStyle(a, b, e) && seam::IsValidSeamStartStyle(b, a, s);
    EXPECT_EQ(dlg.m_Styles.IsCellDisabled(c), !valid) << c;
    if (valid && c != 0 && firstOpen < 0) firstOpen = c;
  }
  modals.Then([&](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 942), "1.50");
    EXPECT_EQ(Text(d, 901), CTaskManager::Units.AbbrUnitName().str());
    // The seam width 0.25 is held in inches and shown in millimetres: 0.25 * 25.4 = 6.35.
    EXPECT_EQ(Text(d, 941), "6.350");
    EXPECT_TRUE(Enabled(d, 941));  // A has a seam
    Enter(d, 941, "25.4");          // millimetres: one inch
    EXPECT_EQ(Text(d, 941), "25.400");
    EXPECT_NEAR(a->GetSeam()->GetWidth(), 1.0, 1e-7);  // through the units' 0.039370079
    // Style 0 is the one that uses the truncation, so field 942 is open for it and closed for the
    // other style tried below. Setting m_nSelected alone is not enough; Apply carries the choice
    // to the fields and the seams.
    dlg.m_Styles.m_nSelected = 0;
    dlg.Apply();
    EXPECT_TRUE(Enabled(d, 942));
    if (firstOpen > 0) {
      dlg.m_Styles.m_nSelected = firstOpen;
      dlg.Apply();
      EXPECT_FALSE(Enabled(d, 942));
      unsigned char s = 0, e = 0;
      seam::Combined2SE(firstOpen, s, e);
      EXPECT_EQ(b->GetSeamStartStyle(), s);
      EXPECT_EQ(a->GetSeamEndStyle(), e);
      // Back to style 0, so that 942 is open again for the entry that follows.
      dlg.m_Styles.m_nSelected = 0;
      dlg.Apply();
    }
    Enter(d, 942, "5");  // held to 2 seam widths
    EXPECT_EQ(Text(d, 942), "2.00");
    qt::ClickButton(d, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // The held value 2, not the typed 5, goes both to the global and to the profile.
  EXPECT_DOUBLE_EQ(CPoly::TRUNCATE_AFTER_SEAMWIDTHS, 2.0);
  EXPECT_EQ(GetProfileString("User", "truncate seams", ""), "2");
  // The preview is fitted about the corner with twice the widest seam each way.
  point2d mn, mx;
  dlg.m_Preview.GetBox(mn, mx);
  EXPECT_NEAR(dlg.m_WidthA, 1.0, 1e-7);
  EXPECT_EQ(dlg.m_Preview.GetCorner(), point2d(2, 0));
  // A's seam is now the widest at 1 inch, so the box reaches 2 to either side of the corner and is
  // 4 wide.
  EXPECT_NEAR(mx.x - mn.x, 4 * 1.0, 1e-6);
  CRecordDC rec;
  dlg.m_Preview.Paint(&rec, CRect(0, 0, 200, 100));
  // The 100 pixel height limits the scale, not the 200 pixel width: 0.94 * 100 / 4 = 23.5 pixels
  // per inch.
  EXPECT_NEAR(dlg.m_Preview.m_Tfm.GetMatrix()[0], 0.94 * 100 / 4, 1e-5);
  EXPECT_GT(rec.OutputCount(), 2);
  // The two lines were made with new for this list. They go only after the last check that uses
  // the dialog and its preview, which refer to them.
  corner.DestroyAll();
}

TEST_F(CellDialogs, CopyDuplicateDialogRefusesAMetQuota) {
  struct Case {
    int required, made, enforce;
    bool allowed;
    int madeAfter;
  } cases[] = {
      {2, 1, 1, true, 2},   // under its quota: counted for the new copy
      {2, 2, 1, false, 2},  // met and enforced
      {2, 2, 0, true, 3},   // met, not enforced
  };
  for (const Case& c : cases) {
    EPattern pattern;
    pattern.SetCopiesRequired(c.required);
    pattern.SetDoNotExceed(c.enforce);
    CCopyList copies;
    auto* copy = new Copy(point2d(1, -1), angle(0.0), &pattern, false);
    copy->SetSelected(true);
    copies.AddTail(copy);
    // Set after the copy is constructed, so that this is the count the dialog starts from.
    pattern.SetCopiesMade(c.made);
    CopyDupValues values;
    values.offset = point2d(1, 2);
    values.caption = "Duplicate Copies";
    values.checkText = "Display Offset dialog";
    values.okText = "&Duplicate";
    modals.Then([&](CWidgetWnd& d) {
      CString title;
      d.GetWindowText(title);
      EXPECT_EQ(title.str(), "Duplicate Copies");
      EXPECT_EQ(Text(d, IDOK), "&Duplicate");
      EXPECT_EQ(Text(d, 1032), c.allowed ? "" : "Copy quotas have been met.");
      EXPECT_EQ(Enabled(d, IDOK), c.allowed);
      QWidget* msg = d.FindChildById(1032);
      // The message control is red even when its text is empty, so the colour does not depend on
      // the quota.
      EXPECT_EQ(msg->palette().color(QPalette::WindowText), QColor(255, 0, 0));
      d.GetDlgItem(941)->SetWindowText("3");
      qt::ClickButton(d, c.allowed ? IDOK : IDCANCEL);
    });
    // The factory returns a callable, which is run at once with the copies and the values. It
    // gives true only when the dialog was accepted.
    const bool ok = MakeCopyDupSource(nullptr)(&copies, values);
    EXPECT_EQ(ok, c.allowed);
    EXPECT_EQ(pattern.GetCopiesMade(), c.madeAfter);
    // Only x was typed, so an accepted offset is (3, 2). After Cancel the typed 3 must not leak
    // into the caller's values.
    EXPECT_EQ(values.offset, c.allowed ? point2d(3, 2) : point2d(1, 2));
    // The copy was built against this pattern, so the pattern's list is emptied before the copy is
    // deleted; otherwise it could be left holding a dead pointer.
    pattern.GetCopyList().RemoveAll();
    delete copy;
  }
}

}  // namespace test_celldlgs2
