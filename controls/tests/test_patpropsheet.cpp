/*
 * Tests the pattern property sheet, the revision dialogs and the trapezoid cell dialog by
 * scripting what happens while each is open and checking the patterns, lengths and profile entries
 * afterwards. The sheet tests share a fixture of three patterns. The revision test is one
 * continuous story in which each dialog builds on the versions and settings left by the one
 * before, so its steps cannot be reordered. It and the cell test clear the "User" profile section
 * at both ends, because the dialogs take their defaults from it.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <ctime>
#include <memory>

#include "controls/celldlgs.h"
#include "controls/patpropsheet.h"
#include "controls/revhistory.h"
#include "controls/tests/controlsupport.h"
#include "entities/eline.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "model/revision.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/msgbox.h"
#include "platform/recorddc.h"
#include "platform/settings.h"

namespace test_patpropsheet {
namespace {

CString Text(CWidgetWnd& d, int id) {
  CString s;
  d.GetDlgItemText(id, s);
  return s;
}

// The sheet's page of a class, by its tab.
template <class P>
P* PageOf(CWidgetWnd& sheet) {
  // The sheet is cast by reference, so a window of another class throws instead of giving null. A
  // missing page does give null, which callers check. The page found is made active first, so that
  // callers work on the page being shown.
  auto& s = dynamic_cast<CPropertySheet&>(sheet);
  for (int i = 0; i < s.GetPageCount(); ++i)
    if (auto* p = dynamic_cast<P*>(s.GetPage(i))) {
      s.SetActivePage(i);
      return p;
    }
  return nullptr;
}

class PatternSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three patterns agree in name and multiplier but need 1, 2 and 3 copies, which gives the
    // tests both shared and differing values.
    for (int i = 0; i < 3; ++i) {
      auto* p = new EPattern;
      p->SetName("Sleeve");
      p->SetCopiesRequired(i + 1);
      p->SetQuotaMultiplier(1);
      list_.AddTail(p);
    }
  }
  // Destroys the patterns themselves. A test that puts one into a second list therefore takes it
  // out with RemoveAll, which leaves the pattern alive.
  void TearDown() override { list_.DestroyAll(); }
  EPattern* At(int i) { return list_.GetPatternAt(list_.FindIndex(i)); }
  PatternList list_;
};

// Builds the stamp from local time, so the expected date texts hold in whatever time zone the test
// runs. The tm fields count years from 1900 and months from 0, so March 2001 becomes 101 and 2.
std::uint32_t LocalTime(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value lets mktime find out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  return static_cast<std::uint32_t>(std::mktime(&tm));
}

}  // namespace

TEST_F(PatternSheet, SeveralPatternsShowOnlySharedValuesAndGetOnlyTheChangedOnes) {
  At(1)->SetQuotaMultiplier(2);
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    auto* quotas = PageOf<PatPropQuotaMult>(d);
    ASSERT_NE(quotas, nullptr);
    EXPECT_EQ(Text(*quotas, 1015), "");  // the copies required differ
    EXPECT_EQ(Text(*quotas, 941), "");   // and so do the multipliers
    // Only this field is filled in. The multiplier stays blank, so OK must leave each pattern its
    // own: 1, 2 and 1.
    quotas->GetDlgItem(1015)->SetWindowText("4");
    qt::ClickButton(d, IDOK);
  });
  PatternPropDlg sheet(PatternPropDlg::IDS_PROPERTIES_MULTIPLE, nullptr, 0, &list_, nullptr, nullptr, nullptr, 0,
                       nullptr);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(At(i)->GetCopiesRequired(), 4) << i;
    EXPECT_EQ(At(i)->GetName(), "Sleeve") << i;
  }
  EXPECT_EQ(At(0)->GetQuotaMultiplier(), 1);
  EXPECT_EQ(At(1)->GetQuotaMultiplier(), 2);
  EXPECT_EQ(modals.unexpected, 0);
}

TEST_F(PatternSheet, QuotaBelowTheCopiesMadeIsRefusedUnlessTheMultiplierLiftsIt) {
  // This list only borrows a pattern of the fixture, to open the sheet for a single one.
  PatternList one;
  one.AddTail(At(0));
  At(0)->SetCopiesMade(3);
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    auto* quotas = PageOf<PatPropQuotaMult>(d);
    ASSERT_NE(quotas, nullptr);
    EXPECT_EQ(Text(*quotas, 1015), "1");
    quotas->GetDlgItem(1015)->SetWindowText("2");
    // With multiplier 0 the 2 copies are refused against the 3 already made. With multiplier 2
    // they allow 2 * 2 = 4, which is enough, so the second OK goes through.
    quotas->GetDlgItem(941)->SetWindowText("0");
    qt::ClickButton(*quotas, 1017);
    EXPECT_EQ(quotas->IsDlgButtonChecked(1017), 1u);
    qt::ClickButton(d, IDOK);
    // The refused OK leaves the sheet open, so the same callback can correct the entry.
    EXPECT_TRUE(d.GetWidget()->isVisible());
    quotas->GetDlgItem(941)->SetWindowText("2");
    qt::ClickButton(d, IDOK);
  });
  PatternPropDlg sheet(PatternPropDlg::IDS_PROPERTIES, nullptr, 0, &one, nullptr, nullptr, nullptr, 1, nullptr);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  one.RemoveAll();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.LastText(), "Can't set Quotas\\Copies Required property to 2:\nPattern Sleeve already has 3 copies");
  EXPECT_EQ(At(0)->GetCopiesRequired(), 2);
  EXPECT_EQ(At(0)->GetQuotaMultiplier(), 2);
  EXPECT_EQ(At(0)->GetDoNotExceed(), 1);
}

TEST_F(PatternSheet, RotationAndGeneralPages) {
  At(0)->SetRotConstraint(2);
  At(1)->SetRotConstraint(2);
  At(2)->SetRotConstraint(0);
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    auto* rot = PageOf<PatRotationProp>(d);
    ASSERT_NE(rot, nullptr);
    EXPECT_FALSE(rot->GetDlgItem(921)->IsWindowEnabled());  // one pattern has no constraint
    rot->CheckDlgButton(978, 1);
    // CheckDlgButton only sets the mark and sends no notification, so the click message is sent by
    // hand to run the page's handler, which then checks 971.
    rot->SendMessage(WM_COMMAND, MakeWParam(978, BN_CLICKED), 0);
    EXPECT_EQ(rot->IsDlgButtonChecked(971), 1u);
    qt::ClickButton(d, IDOK);
  });
  PatternPropDlg sheet(PatternPropDlg::IDS_PROPERTIES_MULTIPLE, nullptr, 0, &list_, nullptr, nullptr, nullptr, 0,
                       nullptr);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  for (int i = 0; i < 3; ++i) {
    // The choice reaches all three patterns, including the one that had no constraint before.
    EXPECT_EQ(At(i)->GetRotConstraint(), 4);
    EXPECT_FALSE(At(i)->GetInitRotFromPattern());
  }

  // Set before the sheet opens, so that its unit label reads "mm". This fixture does not save the
  // unit, so the test sets it back to inches itself.
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  PatternList one;
  one.AddTail(At(0));
  modals.Then([](CWidgetWnd& d) {
    auto* general = PageOf<PatPropGeneral>(d);
    ASSERT_NE(general, nullptr);
    EXPECT_FALSE(general->GetDlgItem(1013)->IsWindowVisible());
    EXPECT_EQ(Text(*general, 341), "mm");
    general->GetDlgItem(1000)->SetWindowText("Cuff");
    ASSERT_NE(PageOf<CRevisionHistoryDlg>(d), nullptr);
    qt::ClickButton(d, IDOK);
  });
  PatternPropDlg single(PatternPropDlg::IDS_PROPERTIES, nullptr, 0, &one, nullptr, nullptr, nullptr, 1, nullptr);
  ASSERT_EQ(single.DoModal(), IDOK);
  one.RemoveAll();
  CTaskManager::Units.m_nType = CUnits::INCHES;
  EXPECT_EQ(At(0)->GetName(), "Cuff");
  EXPECT_EQ(modals.unexpected, 0);
}

TEST(RevisionHistory, NewRevisionsNumberOnAndTheListShowsNewestFirst) {
  Profile().DeleteSection("User");
  EPattern pattern;
  pattern.SetName("Yoke");
  // Added out of order, so the next number must come from the highest version (5 + 1 = 6) and not
  // from the last one added (2 + 1 = 3).
  for (UINT v : {1u, 5u, 2u}) {
    auto* r = new CRevisionInfo;
    r->SetVersion(v);
    r->SetTime(LocalTime(2001, 3, 5, 14, 7, 9));
    r->SetUser("ana");
    pattern.GetRevisionList().AddTail(r);
  }
  EXPECT_EQ(RevisionDateText(LocalTime(2001, 3, 5, 14, 7, 9)), "3/5/2001");
  EXPECT_EQ(RevisionTimeText(LocalTime(2001, 3, 5, 14, 7, 9)), "March 05, 2001, 14:07:09");

  // With the dialog switched off the new record opens nothing and stays empty.
  WriteProfileInt("User", "ShowRevisionDlg", 0);
  WriteProfileString("User", "User Name", "bo");
  qt::ScriptedModals modals;
  CRevisionInfoDlg quiet(nullptr, &pattern);
  EXPECT_EQ(quiet.DoModal(), IDOK);
  EXPECT_EQ(modals.run, 0);
  EXPECT_EQ(quiet.m_pRecord->GetVersion(), 6u);
  // The user name in the profile is "bo", but a record whose dialog never opened does not take it.
  EXPECT_EQ(quiet.m_pRecord->GetUser(), "");

  WriteProfileInt("User", "ShowRevisionDlg", 1);
  modals.Then([](CWidgetWnd& d) {
    // The quiet record stayed in the history as 6, so this one gets 7 until Cancel takes it away
    // again.
    EXPECT_EQ(Text(d, 1065), "7");
    EXPECT_EQ(Text(d, 329), "bo");
    d.GetDlgItem(1067)->SetWindowText("Collar widened");
    qt::ClickButton(d, IDCANCEL);
  });
  CRevisionInfoDlg cancelled(nullptr, &pattern);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  // A cancelled revision is no revision: the history ends at the one passed over.
  EXPECT_EQ(pattern.GetRevisionList().GetLastVersion(), 6u);

  modals.Then([](CWidgetWnd& d) {
    auto& page = dynamic_cast<CRevisionHistoryDlg&>(d);
    ASSERT_NE(page.m_pList, nullptr);
    std::vector<std::string> versions;
    for (int r = 0; r < page.m_pList->GetItemCount(); ++r) versions.push_back(page.m_pList->GetItemText(r, 0).c_str());
    EXPECT_EQ(versions, (std::vector<std::string>{"6", "5", "2", "1"}));
    EXPECT_EQ(page.m_pList->GetItemText(1, 1), "3/5/2001");
    EXPECT_EQ(Text(d, CRevisionHistoryDlg::IDC_NAME), "Pattern Name: Yoke");
    // Row 1 holds version 5, as the rows run 6, 5, 2, 1.
    page.m_pList->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // This click opens the details dialog, and the callback queued next runs inside it. When the
    // click returns, the row must already show the changed text and user.
    qt::ClickButton(d, CRevisionHistoryDlg::IDC_DETAILS);
    EXPECT_EQ(page.m_pList->GetItemText(1, 3), "Darts moved");
    EXPECT_EQ(page.m_pList->GetItemText(1, 2), "cy");
    qt::ClickButton(d, IDCANCEL);
  });
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 1065), "5");
    EXPECT_EQ(Text(d, 1064), "Pattern Name: Yoke");
    d.GetDlgItem(1067)->SetWindowText("Darts moved");
    d.GetDlgItem(329)->SetWindowText("cy");
    // Unchecking this box is what switches the dialog off in the profile, which is checked after
    // the page closes.
    d.CheckDlgButton(921, 0);
    qt::ClickButton(d, IDOK);
  });
  CRevisionHistoryDlg page(nullptr, &pattern);
  page.DoModal();
  EXPECT_EQ(GetProfileInt("User", "ShowRevisionDlg", -1), 0);
  EXPECT_EQ(GetProfileString("User", "User Name", ""), "cy");
  CRevisionHistoryDlg none(nullptr, nullptr);
  // With no pattern there is no history to show. No callback is queued for this call, and the
  // unexpected count must still be zero.
  EXPECT_EQ(none.DoModal(), IDCANCEL);
  EXPECT_EQ(modals.unexpected, 0);
  Profile().DeleteSection("User");
}

TEST(TrapezoidCell, PreviewFitsTheDiagramAndFollowsTheFocusedField) {
  Profile().DeleteSection("User");
  // A remembered length that has to lose against the base line, whose own length of 7 fills the
  // field and makes it read-only.
  WriteProfileString("User", "TriLeftLength", "3.5");
  ELine base(point2d(0, 0), point2d(0, 7));  // upwards: the diagram is not turned
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    auto& dlg = dynamic_cast<CTriCellDlg&>(d);
    EXPECT_EQ(Text(d, 942), "7.000");
    EXPECT_TRUE(dynamic_cast<CEdit*>(d.GetDlgItem(942))->GetLineEdit()->isReadOnly());
    qttest::FocusIn(d.FindChildById(944));
    EXPECT_EQ(Text(d, 1023), "Downhill Diagonal Length");
    EXPECT_EQ(dlg.m_Preview.GetHighlight(), 3);
    ELine* diagonal = dlg.m_Preview.GetLine(3);
    EXPECT_TRUE(diagonal->IsSelected());
    EXPECT_EQ(diagonal->GetStartPt(), point2d(0, 1.5));
    EXPECT_EQ(diagonal->GetEndPt(), point2d(1.5, 0));
    // The fit: the 1.5-inch box counts as 2 inches, 0.94 of 100 pixels over 2 inches.
    CRecordDC rec;
    // Painting comes before the checks below, since the fit depends on the rectangle given here.
    dlg.m_Preview.Paint(&rec, CRect(0, 0, 100, 200));
    const double* m = dlg.m_Preview.m_Tfm.GetMatrix();
    EXPECT_DOUBLE_EQ(m[0], 47.0);
    // 0.75 inches at 47 pixels an inch are 35.25, rounded to 35. The centre is (50, 100), and y
    // grows downwards on the screen, so the origin lies left of it and below it.
    EXPECT_EQ(dlg.m_Preview.m_DC.GetOrigin(), CPoint(50 - 35, 100 + 35));  // (0.75, 0.75) on the centre
    EXPECT_GT(rec.OutputCount(), 6);
    d.GetDlgItem(941)->SetWindowText("2.5");
    qt::ClickButton(d, IDOK);
  });
  CTriCellDlg dlg(nullptr, &base);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_DOUBLE_EQ(dlg.m_Lengths[CTriCellDlg::TOP], 2.5);
  EXPECT_EQ(GetProfileString("User", "TriTopLength", ""), "2.500");
  // OK also stores the length taken from the base line over the 3.5 set above, and the next dialog
  // starts from it.
  EXPECT_EQ(GetProfileString("User", "TriLeftLength", ""), "7.000");

  CTriCellDlg free(nullptr, nullptr);
  // Without a base line the left length is -1 until the dialog opens. The field is then filled
  // from the profile and can be edited.
  EXPECT_DOUBLE_EQ(free.m_Lengths[CTriCellDlg::LEFT], -1);
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 942), "7.000");  // from "TriLeftLength"
    EXPECT_FALSE(dynamic_cast<CEdit*>(d.GetDlgItem(942))->GetLineEdit()->isReadOnly());
    qt::ClickButton(d, IDCANCEL);
  });
  EXPECT_EQ(free.DoModal(), IDCANCEL);
  EXPECT_EQ(modals.unexpected, 0);
  Profile().DeleteSection("User");
}

}  // namespace test_patpropsheet
