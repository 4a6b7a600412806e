// The Import DXF options as the dialog loads, edits and stores them, and what the
// reader takes from them.
#include "exchange/dxfimport.h"
#include "exchange/dxfoptions.h"
#include "exchange/tests/dxfsupport.h"
#include "geometry/cpoly.h"

namespace test_dxfoptions {

using namespace dxftest;

TEST(ImportDxfOptions, TheLastChoiceComesBack) {
  ProfileScope scope;
  ImportDxfOptions o;
  o.Load(*scope.settings);
  EXPECT_EQ(o.GetUnit(), 0);
  EXPECT_FALSE(o.explode);
  EXPECT_DOUBLE_EQ(o.thinValue, CPoly::OPT_ERR);
  o.SetUnit(3);
  o.Save(*scope.settings);
  ImportDxfOptions again;
  again.Load(*scope.settings);
  EXPECT_EQ(again.GetUnit(), 3);
  scope.settings->WriteString("User", "DXFUnits", "7");
  again.Load(*scope.settings);
  EXPECT_EQ(again.GetUnit(), 0);
}

TEST(ImportDxfOptions, LengthsShowInTheSmallUnit) {
  ProfileScope scope;
  ImportDxfOptions o;
  o.Load(*scope.settings);
  o.aama = true;
  o.SetUnit(CUnits::MILLIMETERS);
  EXPECT_EQ(o.UnitLabel(), CString("mm"));
  EXPECT_EQ(o.EditText(ImportDxfOptions::NOTCH_HEIGHT), CString("3.1750"));
  o.Save(*scope.settings);
  EXPECT_EQ(scope.settings->GetString("AAMA-292", "notch height", ""), CString("0.1250"));
  EXPECT_EQ(scope.settings->GetString("AAMA-292", "text height", ""), CString("0.10000"));
}

TEST(ImportDxfOptions, EditsKeepToTheirRanges) {
  ImportDxfOptions o;
  struct Case {
    const char* typed;
    double kept;
    bool changed;
  };
  const Case cases[] = {{"5", 5.0, true}, {"500", 100.0, true}, {"abc", 100.0, false},
                        {"0.01", 0.1, true}, {"0.1", 0.1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(o.Validate(ImportDxfOptions::TEXT_HEIGHT, c.typed), c.changed) << c.typed;
    EXPECT_DOUBLE_EQ(o.textHeight, c.kept) << c.typed;
  }
  EXPECT_EQ(o.EditText(ImportDxfOptions::TEXT_HEIGHT), CString("0.100"));
}

TEST(ImportDxfOptions, WithoutAamaOnlyThreeKeysAreWritten) {
  ProfileScope scope;
  ImportDxfOptions o;
  o.Load(*scope.settings);
  EXPECT_TRUE(o.InsertButtonsEnabled());
  o.Save(*scope.settings);
  EXPECT_EQ(scope.settings->GetKeys("User").size(), 2u);
  EXPECT_EQ(scope.settings->GetKeys("AAMA-292").size(), 1u);
  EXPECT_EQ(scope.settings->GetString("AAMA-292", "format", ""), CString("0"));
}

// The window answers Cancel: nothing is written and the reader stops there; OK: the
// reader takes the stored options.
TEST(ImportDxfOptions, TheReaderTakesWhatTheDialogStored) {
  ProfileScope scope;
  struct Window : IImportDxfDialog {
    int answer = OK;
    int DoModal(ImportDxfOptions& o) override {
      o.aama = true;
      o.SetUnit(CUnits::MILLIMETERS);
      o.fileNested = true;
      return answer;
    }
  } window;
  CDxfFile::ImportDialog = &window;
  window.answer = IImportDxfDialog::CANCEL;
  CDxfFile cancelled;
  EXPECT_EQ(cancelled.DoImportDialog(), IImportDxfDialog::CANCEL);
  EXPECT_TRUE(scope.settings->GetKeys("User").empty());
  window.answer = IImportDxfDialog::OK;
  CDxfFile f;
  EXPECT_EQ(f.DoImportDialog(), IImportDxfDialog::OK);
  CDxfFile::ImportDialog = nullptr;
  EXPECT_TRUE(f.aama);
  EXPECT_EQ(f.units.m_nType, CUnits::MILLIMETERS);
  EXPECT_TRUE(f.aamaOptions.fileNested);
  EXPECT_FALSE(f.explode);
}

// A file that states its unit presets the dialog's; one that states none keeps the
// stored choice.
TEST(ImportDxfOptions, AFilesStatedUnitIsTheChoiceTheDialogOpensOn) {
  ProfileScope scope;
  scope.settings->WriteInt("User", "DXFUnits", CUnits::FEET);
  struct Case {
    const char* fixture;
    int stated, shown;
  };
  const Case cases[] = {
      {"astm_r2000.dxf", CUnits::INCHES, CUnits::INCHES},                   // $INSUNITS 1
      {"lwpolyline_r2000.dxf", CUnits::MILLIMETERS, CUnits::MILLIMETERS},  // $INSUNITS 4
      {"mm_aama_r12.aam", -1, CUnits::FEET},                               // no header
      {"no_such_file.dxf", -1, CUnits::FEET},
  };
  for (const Case& c : cases) {
    const std::string path = std::string("data/") + c.fixture;
    EXPECT_EQ(CDxfFile::StatedUnitOf(path.c_str()), c.stated) << c.fixture;
    ImportDxfOptions o;
    o.Load(*scope.settings);
    PrepareImportDxfOptions(o, path.c_str());
    EXPECT_EQ(o.GetUnit(), c.shown) << c.fixture;
  }
  // Without $INSUNITS the measurement system says: 1 is metric.
  CDxfFile f;
  ReadText(f, File(Section("HEADER", G(9, "$MEASUREMENT") + G(70, "1"))));
  EXPECT_EQ(f.StatedUnit(), CUnits::MILLIMETERS);
}

// Before OK the dialog shows what the file gives in the unit chosen: the millimetre
// sleeve read as inches is a piece of yards.
TEST(ImportDxfOptions, TheSizeAsImportedShowsAWrongUnitAtOnce) {
  ProfileScope scope;
  ImportDxfOptions o;
  o.Load(*scope.settings);
  o.aama = true;
  PrepareImportDxfOptions(o, "data/mm_aama_r12.aam");
  EXPECT_EQ(o.ExtentText(), CString("2 patterns, largest 15.17 by 18.00 yd"));
  o.SetUnit(CUnits::MILLIMETERS);
  EXPECT_EQ(o.ExtentText(), CString("2 patterns, largest 546.00 by 648.00 mm"));
  o.SetUnit(CUnits::METERS);
  EXPECT_EQ(o.ExtentText(), CString("2 patterns, largest 546.00 by 648.00 m"));
  // Without the AAMA-292 rules the blocks are patterns as they stand, points and all.
  o.aama = false;
  o.SetUnit(CUnits::MILLIMETERS);
  EXPECT_NE(o.ExtentText().Find("patterns"), -1);
  // A file that cannot be read says why; no measure, nothing to show.
  ImportDxfOptions broken;
  PrepareImportDxfOptions(broken, "data/self_insert.dxf");
  EXPECT_NE(broken.ExtentText().Find("A block inserts itself"), -1);
  EXPECT_EQ(ImportDxfOptions().ExtentText(), CString());
}

}  // namespace test_dxfoptions
