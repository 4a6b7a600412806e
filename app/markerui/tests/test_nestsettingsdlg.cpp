// The "Nest Settings" window: the spacings shown in the small unit and held to their
// limits, OK making them the settings and saving them, and the remembered position.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <functional>
#include <memory>
#include <string>

#include "app/markerui/nestsettingsdlg.h"
#include "model/task.h"
#include "platform/qt/tests/qttestsupport.h"
#include "platform/settings.h"

namespace test_nestsettingsdlg {
namespace {

using N = CNestSettingsDlg;

// Each test works on its own in-memory profile and on the process-wide nest settings loaded from
// it. The settings are what the dialog shows and changes; the profile is what it saves to, and the
// tests check the two separately.
class NestSettingsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to precede LoadNestSettings, so that the settings start from this empty store, that is
    // from their defaults.
    SetProfile(profile);
    saved = CTaskManager::Units.m_nType;
    LoadNestSettings();
  }
  void TearDown() override {
    CTaskManager::Units.m_nType = saved;
    SetProfile(std::make_shared<MemorySettings>());
    // The settings are globals that outlive the fixture, so they are loaded again from an empty
    // profile; otherwise a value confirmed here would carry over into the next test.
    LoadNestSettings();
  }
  // The main frame's command with a script for the dialog; true for OK.
  bool Run(const std::function<void(CWidgetWnd&)>& script) {
    qt::ScriptedModals modals;
    modals.Then(script);
    const bool ok = CNestSettingsDlg::EditNestSettings(nullptr);
    EXPECT_EQ(modals.unexpected, 0);
    return ok;
  }
  // The dash stands for a key that was never written, which keeps that case apart from an empty
  // stored value.
  std::string Stored(const char* section, const char* key) { return profile->GetString(section, key, "-").str(); }
  static std::string Text(CWidgetWnd& d, int id) { return d.GetDlgItem(id)->GetWindowTextString().str(); }
  static void Leave(CWidgetWnd& d, int id, const char* text) {
    auto* line = static_cast<QLineEdit*>(d.FindChildById(id));
    qttest::FocusIn(line);
    line->selectAll();
    qttest::Type(line, text);
    qttest::FocusOut(line);
  }

  // Kept here as well as handed to SetProfile, so that a test can prepare and inspect the store
  // directly.
  std::shared_ptr<MemorySettings> profile = std::make_shared<MemorySettings>();
  int saved = 0;
};

}  // namespace

TEST_F(NestSettingsDialog, ShowsTheSettingsInForceInTheSmallUnit) {
  profile->WriteString("Nesting", "edge spacing", "0.375");
  profile->WriteString("Nesting", "check edge space for oob", "0");
  // Writing to the profile does not change the settings in force, so they have to be loaded again
  // before the dialog can show the new values.
  LoadNestSettings();
  CTaskManager::Units.m_nType = CUnits::FEET;  // small lengths in inches
  Run([](CWidgetWnd& d) {
    EXPECT_EQ(d.GetWidget()->windowTitle().toStdString(), "Nest Settings");
    EXPECT_EQ(Text(d, N::IDC_EDGE_SPACING), "0.375");
    // Nothing was stored for this one, so it shows its default of a quarter inch.
    EXPECT_EQ(Text(d, N::IDC_INTER_COPY_SPACING), "0.250");
    EXPECT_EQ(Text(d, N::IDC_EDGE_UNIT), "in");
    EXPECT_EQ(Text(d, N::IDC_INTER_COPY_UNIT), "in");
    EXPECT_FALSE(d.IsDlgButtonChecked(N::IDC_CHECK_EDGE_OOB));
  });
  CTaskManager::Units.m_nType = CUnits::METERS;
  Run([](CWidgetWnd& d) {
    // The same settings in millimetres: 0.375 * 25.4 = 9.525 and 0.25 * 25.4 = 6.35.
    EXPECT_EQ(Text(d, N::IDC_EDGE_SPACING), "9.525");
    EXPECT_EQ(Text(d, N::IDC_INTER_COPY_SPACING), "6.350");
    EXPECT_EQ(Text(d, N::IDC_EDGE_UNIT), "mm");
    EXPECT_EQ(Text(d, N::IDC_INTER_COPY_UNIT), "mm");
  });
}

TEST_F(NestSettingsDialog, LeavingAnEditHoldsTheSpacingWithinTheLimits) {
  CTaskManager::Units.m_nType = CUnits::INCHES;
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"20", "10.000"}, {"0", "0.001"}, {"2.5", "2.500"}, {"-3", "3.000"}};
  // 20 is cut to the upper limit and 0 raised to the lower one. The -3 becomes 3.000 and not
  // 0.001, so the minus sign is dropped while typing and never reaches the limits.
  for (const auto& c : cases) {
    Run([&](CWidgetWnd& d) {
      Leave(d, N::IDC_INTER_COPY_SPACING, c.typed);
      EXPECT_EQ(Text(d, N::IDC_INTER_COPY_SPACING), c.shown) << c.typed;
    });
  }
  EXPECT_EQ(NestInterCopySpacing, 0.25);  // nothing confirmed
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  Run([](CWidgetWnd& d) {
    // 300 mm is about 11.8 inches, beyond the limit of 10, which is 254 mm. The limit is therefore
    // held in inches whatever unit is shown.
    Leave(d, N::IDC_EDGE_SPACING, "300");
    EXPECT_EQ(Text(d, N::IDC_EDGE_SPACING), "254.000");  // 10 inches
  });
}

TEST_F(NestSettingsDialog, OkMakesTheValuesTheSettingsAndSavesThem) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  EXPECT_TRUE(Run([](CWidgetWnd& d) {
    Leave(d, N::IDC_EDGE_SPACING, "25.4");
    static_cast<QLineEdit*>(d.FindChildById(N::IDC_INTER_COPY_SPACING))->setText("3.175");  // Enter, no leaving
    qt::ClickButton(d, N::IDC_CHECK_EDGE_OOB);
    qt::ClickButton(d, IDOK);
  }));
  // The tolerance leaves room for a rounded conversion factor: with 0.039370079, for instance,
  // 25.4 mm gives 1.0000000066 inches. The stored text is still expected to be a plain 1.
  EXPECT_NEAR(NestEdgeSpacing, 1.0, 1e-8);
  EXPECT_NEAR(NestInterCopySpacing, 0.125, 1e-8);
  EXPECT_FALSE(NestCheckEdgeOOB);
  EXPECT_EQ(Stored("Nesting", "edge spacing"), "1");
  EXPECT_EQ(Stored("Nesting", "inter-copy spacing"), "0.125");
  EXPECT_EQ(Stored("Nesting", "check edge space for oob"), "0");
}

TEST_F(NestSettingsDialog, CancelChangesNothing) {
  EXPECT_FALSE(Run([](CWidgetWnd& d) {
    Leave(d, N::IDC_EDGE_SPACING, "4");
    qt::ClickButton(d, N::IDC_CHECK_EDGE_OOB);
    qt::ClickButton(d, IDCANCEL);
  }));
  EXPECT_EQ(NestEdgeSpacing, 0.5);
  EXPECT_TRUE(NestCheckEdgeOOB);
  // Not one key may be written, which also shows that loading the settings does not store their
  // defaults.
  EXPECT_TRUE(profile->GetKeys("Nesting").empty());
}

TEST_F(NestSettingsDialog, OpensWhereItWasLeftAndWritesItsPlaceWhenClosed) {
  profile->WriteString("Dialogs", "nest pos", "120, 45");
  Run([](CWidgetWnd& d) {
    EXPECT_EQ(d.GetWidget()->pos(), QPoint(120, 45));
    // Moves the window but keeps its size, as only the position is remembered.
    d.MoveWindow(200, 150, d.GetWidget()->width(), d.GetWidget()->height());
    // Remembered, but written only as the window goes.
    EXPECT_EQ(GetProfileString("Dialogs", "nest pos", ""), "120, 45");
  });
  // Reading accepts a space after the comma, as in the text stored at the start, while writing
  // leaves it out.
  EXPECT_EQ(Stored("Dialogs", "nest pos"), "200,150");
  // Opens from the text the previous run wrote, which closes the circle of writing and reading.
  Run([](CWidgetWnd& d) { EXPECT_EQ(d.GetWidget()->pos(), QPoint(200, 150)); });

  // Nothing positive: centred, and a window not moved leaves the stored text alone.
  profile->WriteString("Dialogs", "nest pos", "0,0");
  Run([](CWidgetWnd& d) { EXPECT_NE(d.GetWidget()->pos(), QPoint(0, 0)); });
  // The window stood somewhere else, centred, yet its place was not written, since only a move by
  // the user's side of the dialog counts as a new position.
  EXPECT_EQ(Stored("Dialogs", "nest pos"), "0,0");
}

}  // namespace test_nestsettingsdlg
