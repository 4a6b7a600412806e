// The Import DXF window: controls set from the stored options, the AAMA-292 box's
// enabling, the unit buttons and the three lengths, and what OK writes.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRect>

#include <functional>
#include <memory>
#include <string>

#include "exchange/dxffile.h"
#include "exchange/dxfimport.h"
#include "exchange/qt/importdxfdlg.h"
#include "platform/qt/tests/qttestsupport.h"
#include "platform/settings.h"

namespace test_importdxfdlg {
namespace {

using O = ImportDxfOptions;

// GoogleTest builds this fixture anew for each test, so each starts with an empty in-memory
// profile that SetUp installs as the program's settings. A test writes keys to profile, lets Run
// open the dialog and script it, then reads what was saved with Stored. The profile lasts over
// several Runs of one test, so a later Run sees what an earlier OK wrote.
class ImportDxfDialog : public ::testing::Test {
 protected:
  void SetUp() override { SetProfile(profile); }
  void TearDown() override { SetProfile(std::make_shared<MemorySettings>()); }

  // Opens the dialog on the stored options, runs the script on it, and answers what
  // DoModal gave.
  INT_PTR Run(const std::function<void(CWidgetWnd&)>& script) {
    qt::ScriptedModals modals;
    modals.Then(script);
    CImportDxfDlg dlg;
    const INT_PTR r = dlg.DoModal();
    EXPECT_EQ(modals.unexpected, 0);
    EXPECT_EQ(boxes.shown.size(), 0u);
    return r;
  }
  // A key that was not written answers "-", which none of the expected values equals, so a missing
  // key fails the comparison.
  std::string Stored(const char* section, const char* key) { return profile->GetString(section, key, "-").str(); }

  // The id must belong to a control of the open dialog, since the pointer is used as it comes.
  static std::string Text(CWidgetWnd& d, int id) { return d.GetDlgItem(id)->GetWindowTextString().str(); }
  static bool Enabled(CWidgetWnd& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  static bool Checked(CWidgetWnd& d, int id) { return d.IsDlgButtonChecked(id) != 0; }
  // Types into an edit as a person would (all its text replaced), then leaves it.
  static void TypeInto(CWidgetWnd& d, int id, const char* text) {
    auto* line = static_cast<QLineEdit*>(d.FindChildById(id));
    line->selectAll();
    qttest::FocusIn(line);
    qttest::Type(line, text);
    // Losing the focus makes the dialog read the entry, hold it to its range and show it again.
    qttest::FocusOut(line);
  }

  std::shared_ptr<MemorySettings> profile = std::make_shared<MemorySettings>();
  platform::ScriptedMessageBoxes boxes;
};

}  // namespace

TEST_F(ImportDxfDialog, OpensOnTheStoredChoiceWithTheDefaultsOfAnEmptyProfile) {
  Run([](CWidgetWnd& d) {
    EXPECT_EQ(d.GetWidget()->windowTitle().toStdString(), "Import DXF");
    EXPECT_TRUE(Checked(d, O::IDC_INCHES));
    EXPECT_TRUE(Checked(d, O::IDC_PATTERNS));  // "explode" 0
    EXPECT_FALSE(Checked(d, O::IDC_AAMA));
    EXPECT_EQ(Text(d, O::IDC_NOTCH_HEIGHT), "0.1250");
    EXPECT_EQ(Text(d, O::IDC_THIN_VALUE), "0.05000");  // 0 stands for the polygons' tolerance
    EXPECT_EQ(Text(d, O::IDC_TEXT_HEIGHT), "0.100");
    for (int id : {O::IDC_NOTCH_UNIT, O::IDC_THIN_UNIT, O::IDC_TEXT_UNIT}) EXPECT_EQ(Text(d, id), "in");
    // Every row on Cut but the sew lines, which are drawn; every box clear.
    for (int first : {979, 985, 988}) EXPECT_TRUE(Checked(d, first + 1)) << first;
    // The sew lines' row starts at 982, so this is its first choice, Plot, where the other rows
    // have their second.
    EXPECT_TRUE(Checked(d, 982));
    for (int id : {922, 923, 924, 925}) EXPECT_FALSE(Checked(d, id)) << id;
  });

  profile->WriteString("User", "DXFUnits", "2");
  profile->WriteString("User", "explode", "1");
  profile->WriteString("AAMA-292", "format", "1");
  profile->WriteString("AAMA-292", "notch height", "0.001");  // below 0.01: raised
  // Lengths are stored in inches whatever the unit: 2.5 is shown below as 2.5 * 25.4 = 63.500 mm.
  profile->WriteString("AAMA-292", "text height", "2.5");
  profile->WriteString("AAMA-292", "plot notches", "2");
  profile->WriteString("AAMA-292", "plot sew lines", "0");
  profile->WriteString("AAMA-292", "join lines", "1");
  profile->WriteString("AAMA-292", "file nested", "1");
  Run([](CWidgetWnd& d) {
    // The stored unit counts up from the inches button at 971, so 2 checks 971 + 2 = 973,
    // millimetres.
    EXPECT_TRUE(Checked(d, 973));
    EXPECT_TRUE(Checked(d, O::IDC_EXPLODE));
    EXPECT_TRUE(Checked(d, O::IDC_AAMA));
    EXPECT_EQ(Text(d, O::IDC_NOTCH_HEIGHT), "0.2540");  // 0.01 inch in millimetres
    EXPECT_EQ(Text(d, O::IDC_TEXT_HEIGHT), "63.500");
    for (int id : {O::IDC_NOTCH_UNIT, O::IDC_THIN_UNIT, O::IDC_TEXT_UNIT}) EXPECT_EQ(Text(d, id), "mm");
    // Notches start at 988 and the stored 2 picks the third choice, 988 + 2 = 990; the sew lines'
    // 0 picks 982 itself.
    EXPECT_TRUE(Checked(d, 990));
    EXPECT_TRUE(Checked(d, 982));
    EXPECT_TRUE(Checked(d, 923));
    EXPECT_TRUE(Checked(d, 925));
    EXPECT_FALSE(Checked(d, 922));
  });
}

TEST_F(ImportDxfDialog, AStoredUnitOutsideTheFourShowsInches) {
  // The units run from 0 to 3; these are one above, one below and one that is no number.
  for (const char* stored : {"7", "-1", "x"}) {
    profile->WriteString("User", "DXFUnits", stored);
    Run([&](CWidgetWnd& d) {
      EXPECT_TRUE(Checked(d, O::IDC_INCHES)) << stored;
      for (int id = 972; id <= 974; ++id) EXPECT_FALSE(Checked(d, id)) << stored;
    });
  }
}

TEST_F(ImportDxfDialog, TheAamaBoxEnablesItsControlsAndDisablesTheInsertButtons) {
  // Everything the box governs, the row labels and the unit labels included.
  const std::vector<int> governed = {901, 902, 903, 904, 905, 341, 230, 231, 950, 949, 948, 922, 923, 924, 925,
                                     979, 980, 981, 982, 983, 984, 985, 986, 987, 988, 989, 990};
  Run([&](CWidgetWnd& d) {
    // Checks the whole state for one setting of the box: the insert buttons go against it, while
    // the box itself and the four units stay usable either way.
    auto expect = [&](bool aama) {
      for (int id : governed) EXPECT_EQ(Enabled(d, id), aama) << id;
      EXPECT_EQ(Enabled(d, O::IDC_EXPLODE), !aama);
      EXPECT_EQ(Enabled(d, O::IDC_PATTERNS), !aama);
      EXPECT_TRUE(Enabled(d, O::IDC_AAMA));
      for (int id = 971; id <= 974; ++id) EXPECT_TRUE(Enabled(d, id));
    };
    expect(false);
    qt::ClickButton(d, O::IDC_AAMA);
    expect(true);
    qt::ClickButton(d, O::IDC_AAMA);
    expect(false);
  });
  profile->WriteString("AAMA-292", "format", "1");
  Run([&](CWidgetWnd& d) {
    // Here no click is made, so the stored format alone must have set the enabling when the dialog
    // opened.
    for (int id : governed) EXPECT_TRUE(Enabled(d, id)) << id;
    EXPECT_FALSE(Enabled(d, O::IDC_EXPLODE));
  });
}

// The plot choices stand in columns under their headings, clear of the row labels.
TEST_F(ImportDxfDialog, TheChoicesLineUpUnderTheirHeadingsClearOfTheRowLabels) {
  Run([&](CWidgetWnd& d) {
    for (int row = 0; row < 4; ++row) {
      QWidget* label = d.FindChildById(901 + row);
      // A label squeezed below its text's width could pass the clearance check below while its
      // words were cut off.
      EXPECT_GE(label->width(), label->sizeHint().width()) << row;
      for (int k = 0; k < 3; ++k) {
        // Three ids to a row: row 2, k 1 is 979 + 6 + 1 = 986, the drill holes' Cut. geometry()
        // counts from the parent widget, so the comparisons hold only while labels and choices
        // share one parent.
        const QRect choice = d.FindChildById(O::IDC_INTERNAL_CUT_PLOT + 3 * row + k)->geometry();
        EXPECT_EQ(choice.left(), d.FindChildById(O::IDC_INTERNAL_CUT_PLOT + k)->geometry().left()) << row;
        if (k == 0) { EXPECT_GT(choice.left(), label->geometry().right()) << row; }
      }
    }
  });
}

TEST_F(ImportDxfDialog, FeetChosenAndConfirmedIsCheckedTheNextTime) {
  EXPECT_EQ(Run([](CWidgetWnd& d) {
              qt::ClickButton(d, O::IDC_FEET);
              EXPECT_EQ(Text(d, O::IDC_NOTCH_UNIT), "in");  // feet measure small lengths in inches
              qt::ClickButton(d, IDOK);
            }),
            IDOK);
  EXPECT_EQ(Stored("User", "DXFUnits"), "3");
  Run([](CWidgetWnd& d) { EXPECT_TRUE(Checked(d, O::IDC_FEET)); });
}

TEST_F(ImportDxfDialog, AUnitButtonShowsTheLengthsAgainInTheNewSmallUnit) {
  // OK writes the lengths only with the AAMA-292 box checked, so the stored values at the end need
  // this.
  profile->WriteString("AAMA-292", "format", "1");
  Run([](CWidgetWnd& d) {
    qt::ClickButton(d, 973);  // millimetres
    // 0.125 inch * 25.4 = 3.175 mm, and the text height below is 0.1 * 25.4 = 2.54.
    EXPECT_EQ(Text(d, O::IDC_NOTCH_HEIGHT), "3.1750");
    EXPECT_EQ(Text(d, O::IDC_TEXT_HEIGHT), "2.540");
    EXPECT_EQ(Text(d, O::IDC_NOTCH_UNIT), "mm");
    EXPECT_EQ(Text(d, O::IDC_THIN_UNIT), "mm");
    EXPECT_EQ(Text(d, O::IDC_TEXT_UNIT), "mm");
    qt::ClickButton(d, 972);  // metres: small lengths in millimetres as well
    EXPECT_EQ(Text(d, O::IDC_NOTCH_HEIGHT), "3.1750");
    qt::ClickButton(d, O::IDC_INCHES);
    EXPECT_EQ(Text(d, O::IDC_NOTCH_HEIGHT), "0.1250");
    EXPECT_EQ(Text(d, O::IDC_TEXT_UNIT), "in");
    // Back to millimetres before OK, so that saving has to convert: 3.1750 / 25.4 gives 0.1250
    // again.
    qt::ClickButton(d, 973);
    qt::ClickButton(d, IDOK);
  });
  // What the millimetre edit showed goes back in inches with the edit's own format.
  EXPECT_EQ(Stored("AAMA-292", "notch height"), "0.1250");
  EXPECT_EQ(Stored("AAMA-292", "text height"), "0.10000");
  EXPECT_EQ(Stored("User", "DXFUnits"), "2");
}

// Opened for a file, the dialog shows the size its largest pattern lands at, and
// shows it again as the unit, the AAMA-292 box or the inserts change.
TEST_F(ImportDxfDialog, ShowsTheSizeTheFileLandsAtBeforeOk) {
  profile->WriteString("AAMA-292", "format", "1");
  ImportDxfOptions options;
  options.Load(*profile);
  // The path is relative, so the test finds its file only from a working directory two levels
  // below the one holding tests.
  PrepareImportDxfOptions(options, "../../tests/data/mm_aama_r12.aam");
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    // The largest pattern measures 546 by 648 file units. Taken as inches that is 546 / 36 = 15.17
    // and 648 / 36 = 18.00 yards; taken as millimetres, below, the numbers stand as they are.
    EXPECT_EQ(Text(d, O::IDC_EXTENT), "2 patterns, largest 15.17 by 18.00 yd");
    qt::ClickButton(d, 973);  // millimetres
    EXPECT_EQ(Text(d, O::IDC_EXTENT), "2 patterns, largest 546.00 by 648.00 mm");
    qt::ClickButton(d, O::IDC_AAMA);  // the blocks as they stand, without the rules
    // The size without the rules is not fixed here; it only has to differ and still be in
    // millimetres.
    EXPECT_NE(Text(d, O::IDC_EXTENT), "2 patterns, largest 546.00 by 648.00 mm");
    EXPECT_NE(Text(d, O::IDC_EXTENT).find(" mm"), std::string::npos);
    qt::ClickButton(d, IDCANCEL);
  });
  EXPECT_FALSE(CImportDxfDlg::Ask(nullptr, options));
  EXPECT_EQ(modals.unexpected, 0);
}

TEST_F(ImportDxfDialog, LeavingAnEditHoldsItsLengthToItsRange) {
  profile->WriteString("AAMA-292", "format", "1");
  // The entries try the limits: the text height is held to 0.1 through 100, so 500 gives 100.000
  // and 0.01 gives 0.100; the notch height and the thin value stop at 2.
  struct Case {
    int id;
    const char* typed;
    const char* shown;
  } cases[] = {
      {O::IDC_TEXT_HEIGHT, "5", "5.000"},        {O::IDC_TEXT_HEIGHT, "500", "100.000"},
      {O::IDC_TEXT_HEIGHT, "0.01", "0.100"},     {O::IDC_NOTCH_HEIGHT, "3", "2.0000"},
      {O::IDC_NOTCH_HEIGHT, "0", "0.0000"},      // 0.00001 at four places
      {O::IDC_THIN_VALUE, "0.25", "0.25000"},    {O::IDC_THIN_VALUE, "9", "2.00000"},
      {O::IDC_TEXT_HEIGHT, "-7", "7.000"},       // the minus is not taken
  };
  for (const Case& c : cases) {
    Run([&](CWidgetWnd& d) {
      TypeInto(d, c.id, c.typed);
      EXPECT_EQ(Text(d, c.id), c.shown) << c.id << " " << c.typed;
    });
  }
  // An entry with nothing to read shows the value it had.
  Run([](CWidgetWnd& d) {
    TypeInto(d, O::IDC_TEXT_HEIGHT, "");
    EXPECT_EQ(Text(d, O::IDC_TEXT_HEIGHT), "0.100");
    qt::ClickButton(d, IDOK);
  });
  EXPECT_EQ(Stored("AAMA-292", "text height"), "0.10000");
}

TEST_F(ImportDxfDialog, ALengthConfirmedWithoutLeavingItsEditIsStillHeldToItsRange) {
  profile->WriteString("AAMA-292", "format", "1");
  Run([](CWidgetWnd& d) {
    auto* line = static_cast<QLineEdit*>(d.FindChildById(O::IDC_TEXT_HEIGHT));
    // setText changes the text without any focus event, so the limit of 100 has to be applied by
    // OK itself.
    line->setText("500");  // no kill-focus before OK
    qt::ClickButton(d, IDOK);
  });
  EXPECT_EQ(Stored("AAMA-292", "text height"), "100.00000");
}

TEST_F(ImportDxfDialog, WithTheAamaBoxClearOkWritesOnlyTheThreeKeys) {
  profile->WriteString("User", "explode", "0");
  EXPECT_EQ(Run([](CWidgetWnd& d) {
              qt::ClickButton(d, O::IDC_EXPLODE);
              qt::ClickButton(d, 922);  // disabled: the click is lost, and nothing of it is written
              TypeInto(d, O::IDC_TEXT_HEIGHT, "5");
              qt::ClickButton(d, IDOK);
            }),
            IDOK);
  EXPECT_EQ(Stored("User", "DXFUnits"), "0");
  EXPECT_EQ(Stored("User", "explode"), "1");
  EXPECT_EQ(Stored("AAMA-292", "format"), "0");
  // Counting the keys catches an extra write: DXFUnits and explode in one section, format alone in
  // the other.
  EXPECT_EQ(profile->GetKeys("User").size(), 2u);
  EXPECT_EQ(profile->GetKeys("AAMA-292").size(), 1u);
}

TEST_F(ImportDxfDialog, WithTheAamaBoxCheckedOkWritesEveryOption) {
  Run([](CWidgetWnd& d) {
    // This click comes first because the controls clicked after it are disabled until the box is
    // checked.
    qt::ClickButton(d, O::IDC_AAMA);
    qt::ClickButton(d, 979);  // internal cut lines: Plot
    qt::ClickButton(d, 984);  // sew lines: Reference
    qt::ClickButton(d, 985);  // drill holes: Plot
    qt::ClickButton(d, 989);  // notches: Cut
    for (int id : {922, 924, 925}) qt::ClickButton(d, id);
    TypeInto(d, O::IDC_NOTCH_HEIGHT, "0.25");
    TypeInto(d, O::IDC_THIN_VALUE, "0.002");
    TypeInto(d, O::IDC_TEXT_HEIGHT, "1.5");
    qt::ClickButton(d, IDOK);
  });
  // A plot choice is saved as its place in its row: 984 - 982 = 2 for the sew lines, 985 - 985 = 0
  // for the drill holes. The join lines value is 0 because 923 is not clicked.
  const std::pair<const char*, const char*> expected[] = {
      {"format", "1"},           {"plot internal cut lines", "0"}, {"plot sew lines", "2"},
      {"plot drill holes", "0"}, {"plot notches", "1"},            {"set notch height", "1"},
      {"join lines", "0"},       {"thin points", "1"},             {"file nested", "1"},
      {"notch height", "0.2500"}, {"thin value", "0.00200"},       {"text height", "1.50000"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(Stored("AAMA-292", key), value) << key;
  // With the count equal to the table's twelve entries, a key outside the table would fail the
  // test.
  EXPECT_EQ(profile->GetKeys("AAMA-292").size(), std::size(expected));
}

TEST_F(ImportDxfDialog, CancelWritesNothing) {
  EXPECT_EQ(Run([](CWidgetWnd& d) {
              qt::ClickButton(d, O::IDC_FEET);
              qt::ClickButton(d, O::IDC_AAMA);
              qt::ClickButton(d, IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_TRUE(profile->GetKeys("User").empty());
  EXPECT_TRUE(profile->GetKeys("AAMA-292").empty());
}

TEST_F(ImportDxfDialog, TheProgramsEntryHandsBackTheOptionsOrCancelled) {
  ImportDxfOptions options;
  options.Load(*profile);
  // Changes only this options object; the profile gets no DXFUnits key from it, as checked after
  // the cancel.
  options.SetUnit(CUnits::METERS);
  {
    qt::ScriptedModals modals;
    modals.Then([](CWidgetWnd& d) {
      EXPECT_TRUE(Checked(d, 972));  // shows the options given
      qt::ClickButton(d, O::IDC_FEET);
      qt::ClickButton(d, IDCANCEL);
    });
    EXPECT_FALSE(CImportDxfDlg::Ask(nullptr, options));
    EXPECT_EQ(options.GetUnit(), CUnits::METERS);
    EXPECT_FALSE(profile->HasKey("User", "DXFUnits"));
  }
  {
    qt::ScriptedModals modals;
    modals.Then([](CWidgetWnd& d) {
      qt::ClickButton(d, O::IDC_FEET);
      qt::ClickButton(d, O::IDC_AAMA);
      qt::ClickButton(d, IDOK);
    });
    EXPECT_TRUE(CImportDxfDlg::Ask(nullptr, options));
    EXPECT_EQ(modals.unexpected, 0);
  }
  EXPECT_EQ(options.GetUnit(), CUnits::FEET);
  EXPECT_TRUE(options.aama);
  EXPECT_EQ(Stored("User", "DXFUnits"), "3");
}

TEST_F(ImportDxfDialog, TheReadersHookTakesTheWindowsChoice) {
  CImportDxfWindow window;
  // The static hook holds the address of a local, so it must be cleared before window goes out of
  // scope.
  CDxfFile::ImportDialog = &window;
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    qt::ClickButton(d, 973);
    qt::ClickButton(d, O::IDC_AAMA);
    qt::ClickButton(d, 925);
    qt::ClickButton(d, IDOK);
  });
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  CDxfFile file;
  EXPECT_EQ(file.DoImportDialog(), IImportDxfDialog::OK);
  EXPECT_EQ(file.units.m_nType, CUnits::MILLIMETERS);
  EXPECT_TRUE(file.aama);
  EXPECT_TRUE(file.aamaOptions.fileNested);
  CDxfFile cancelled;
  EXPECT_EQ(cancelled.DoImportDialog(), IImportDxfDialog::CANCEL);
  // The EXPECT checks above do not end the test when they fail, so this reset is still reached.
  CDxfFile::ImportDialog = nullptr;
  EXPECT_EQ(modals.unexpected, 0);
}

}  // namespace test_importdxfdlg
