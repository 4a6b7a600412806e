// The DXF and AAMA-292 writer: the section and block frames, element records, the safe
// replacement of the target, and files read back by our reader. Every file written
// here is also left, with what it must hold, for the outside reader's check when
// QM_DXF_OUT names a folder.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "exchange/dxfimport.h"
#include "exchange/tests/dxfsupport.h"
#include "geometry/splinepoly.h"
#include "geometry/tfm2d.h"
#include "model/project.h"
#include "model/table.h"
#include "samples/shirtproject.h"

namespace test_dxfwriter {

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

// A folder of its own for each test.
struct TempDir {
  TempDir() {
    path = fs::temp_directory_path() / ("qm_dxfw_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
  fs::path path;
};

EPattern* PatternOf(std::initializer_list<entity*> elements, const char* name, point2d at) {
  CEntityList list;
  for (entity* e : elements) list.AddTail(e);
  auto* p = new EPattern(list);
  p->SetName(CString(name));
  p->SetPosition(at);
  p->SetSelected(true);
  return p;
}

std::string WriteList(const TempDir& dir, const char* name, PatternList& list, bool block, bool all) {
  const std::string path = dir / name;
  CDxfFile f;
  f.SetFilePath(path.c_str());
  f.WritePatterns(list, tfm2d(), block, all);
  ForOutsideReader(path, name);
  return testsupport::ReadAll(path);
}

// Writes what the test case names byte for byte against a file of tests/data/, or
// creates it there when QM_UPDATE_GOLDEN is set.
void ExpectGolden(const std::string& text, const char* golden) {
  const fs::path path = fs::path("data") / golden;
  if (std::getenv("QM_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << text;
  EXPECT_EQ(text, testsupport::ReadAll(path)) << golden;
}

// An element whose record fails half-way, as a full disk does.
class FailingLine : public ELine {
 public:
  FailingLine() : ELine(point2d(0, 0), point2d(1, 0)) {}
  void WriteDXF(CStdioFile& file, tfm2d const& tfm, bool layered) const override {
    ELine::WriteDXF(file, tfm, layered);
    throw CFileException(CFileException::diskFull, 28, file.GetFilePath());
  }
  entity* Clone() const override { return new FailingLine(*this); }
};

}  // namespace

// The header states the unit, inches, for readers that look for one.
const std::string kHeader = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$INSUNITS\n 70\n1\n  0\nENDSEC\n";

TEST(DxfWriter, EmptySelectionWritesTheFrameOnly) {
  TempDir dir;
  Patterns p;
  p.list.AddTail(PatternOf({new ELine(point2d(0, 0), point2d(1, 1))}, "X", point2d()));
  p[0]->SetSelected(false);
  EXPECT_EQ(WriteList(dir, "empty.dxf", p.list, false, false),
            kHeader + "  0\nSECTION\n2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");
  EXPECT_EQ(WriteList(dir, "empty.aam", p.list, true, false),
            kHeader + "  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");
}

TEST(DxfWriter, RecordsOfTheElementKinds) {
  TempDir dir;
  auto* cut = new ELine(point2d(0, 0), point2d(4, 0));
  cut->SetPlotType(1, false);
  auto* arc = new EArc(point2d(10, 10), 2.0, 0.0, 270.0 * 0.017453292519943295);
  auto* text = new EText(point2d(1, 1), "BACK", 1.0, 0.0, 0.0);
  Patterns p;
  p.list.AddTail(PatternOf({cut, arc, text}, "PIECE", point2d()));
  // The pattern's ordering marks the cut line as its perimeter.
  cut->SetRoundTrip(true);
  const std::string block = WriteList(dir, "records.aam", p.list, true, true);
  // The cut line as turn points; the arc off it an internal line of the pen.
  EXPECT_NE(block.find("  0\nPOINT\n  8\n2\n 62\n1\n 10\n0\n 20\n0\n  0\nPOINT\n  8\n2\n 62\n1\n 10\n4\n 20\n0\n"),
            std::string::npos)
      << block;
  EXPECT_NE(block.find("  0\nARC\n8\n8\n 62\n3\n"), std::string::npos) << block;
  EXPECT_NE(block.find(" 50\n0\n 51\n-90\n"), std::string::npos) << block;
  EXPECT_NE(block.find("  0\nTEXT\n  8\n15\n 62\n3\n"), std::string::npos) << block;
  EXPECT_NE(block.find(" 40\n0.75188\n"), std::string::npos) << block;
  EXPECT_EQ(block.rfind(kHeader + "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nPIECE\n  10\n0.000000\n  20\n0.000000\n", 0), 0u);
  // Every block placed by an insert at its base point.
  EXPECT_NE(block.find("  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  8\n0\n  2\nPIECE\n 10\n0.000000\n 20\n0.000000\n  0\nENDSEC\n"),
            std::string::npos);
  const std::string plain = WriteList(dir, "records.dxf", p.list, false, true);
  EXPECT_NE(plain.find("  0\nLINE\n8\n1\n 62\n1\n"), std::string::npos) << plain;
  EXPECT_EQ(CountOf(plain, "BLOCK"), 0);
}

TEST(DxfWriter, ShirtPiecesMatchTheirGoldenFiles) {
  TempDir dir;
  Patterns p;
  for (auto piece : {shirt::Front, shirt::Back, shirt::Sleeve, shirt::Collar, shirt::Cuff}) {
    p.list.AddTail(piece());
    p[p.Count() - 1]->SetSelected(true);
  }
  ExpectGolden(WriteList(dir, "shirt.dxf", p.list, false, true), "shirt_plain.dxf");
  ExpectGolden(WriteList(dir, "shirt.aam", p.list, true, true), "shirt_block.aam");
}

TEST(DxfWriter, WhatIsWrittenReadsBack) {
  TempDir dir;
  Patterns p;
  for (auto piece : {shirt::Front, shirt::Back, shirt::Sleeve}) {
    p.list.AddTail(piece());
    p[p.Count() - 1]->SetSelected(true);
  }
  WriteList(dir, "back.aam", p.list, true, true);
  Patterns aama;
  ReadInto(aama, testsupport::ReadAll(dir / "back.aam"), "back.aam", [](CDxfFile& f) {
    f.aama = true;
    f.aamaOptions.fileNested = true;
  });
  ASSERT_EQ(aama.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(aama[i]->GetName(), p[i]->GetName());
    EXPECT_TRUE(aama[i]->IsClosed()) << i;
    // The piece comes back where it was, with its outline's extent (a curve's within
    // the deviation its perimeter is drawn to).
    point2d lo1, hi1, lo2, hi2;
    p[i]->GetPerim().MinMaxPts(lo1, hi1);
    aama[i]->GetPerim().MinMaxPts(lo2, hi2);
    const double tol = CSplinePoly::CURV_DEV_PERIM;
    EXPECT_NEAR((lo1 + p[i]->GetPosition()).DistanceTo(lo2 + aama[i]->GetPosition()), 0.0, tol) << i;
    EXPECT_NEAR((hi1 + p[i]->GetPosition()).DistanceTo(hi2 + aama[i]->GetPosition()), 0.0, tol) << i;
  }
  WriteList(dir, "back.dxf", p.list, false, true);
  Patterns plain;
  ReadInto(plain, testsupport::ReadAll(dir / "back.dxf"), "back.dxf");
  ASSERT_EQ(plain.Count(), 1);
  EXPECT_GT(plain[0]->GetEntList().GetCount(), 3);
}

TEST(DxfWriter, TableCopiesAreBlocksAtTheirPlaces) {
  TempDir dir;
  CProject project;
  shirt::Build(project);
  const CTable* table = project.GetCurTable();
  ASSERT_TRUE(table);
  const std::string path = dir / "table.aam";
  CString message;
  ASSERT_TRUE(ExportTableDxf(path.c_str(), table->GetCopyList(), tfm2d(), message)) << message.c_str();
  ForOutsideReader(path, "table.aam");
  const std::string text = testsupport::ReadAll(path);
  EXPECT_EQ(CountOf(text, "  0\nBLOCK\n"), table->GetCopyList().GetCount());
  EXPECT_EQ(CountOf(text, "  0\nBLOCK\n  2\nCollar\n  10\n1.000000\n  20\n-36.500000\n"), 1) << text.substr(0, 400);
  project.m_Patterns.DestroyAll();
}

// Block names are unique without regard to case and keep to what names may hold; the
// piece-name text keeps the name itself.
TEST(DxfWriter, BlockNamesAreUniqueAndPiecesKeepTheirNames) {
  TempDir dir;
  Patterns p;
  for (const char* name : {"Front", "FRONT", "*Odd/Name", ""})
    p.list.AddTail(PatternOf({new ELine(point2d(0, 0), point2d(1, 1))}, name, point2d()));
  for (int i = 0; i < p.Count(); ++i) {
    CEntityList& l = p[i]->GetEntList();
    l.AddTail(new ELine(point2d(1, 1), point2d(0, 1)));
    l.AddTail(new ELine(point2d(0, 1), point2d(0, 0)));
    POSITION last = nullptr;
    ASSERT_TRUE(p[i]->OrderPerimeter(last));
    p[i]->SetClosed(true);
    p[i]->MakePerim();
  }
  const std::string text = WriteList(dir, "names.aam", p.list, true, true);
  for (const char* block : {"Front", "FRONT_2", "_Odd_Name", "PIECE"})
    EXPECT_EQ(CountOf(text, std::string("  0\nBLOCK\n  2\n") + block + "\n"), 1) << block;
  Patterns back;
  ReadInto(back, text, "names.aam", [](CDxfFile& f) { f.aama = true; });
  ASSERT_EQ(back.Count(), 4);
  EXPECT_EQ(back[1]->GetName(), CString("FRONT"));
  EXPECT_EQ(back[2]->GetName(), CString("*Odd/Name"));
}

TEST(DxfWriter, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir / "keep.dxf";
  std::ofstream(path) << "old contents\n";
  Patterns p;
  p.list.AddTail(PatternOf({new ELine(point2d(0, 0), point2d(2, 2)), new FailingLine}, "F", point2d()));
  CDxfFile f;
  f.SetFilePath(path.c_str());
  EXPECT_THROW(f.WritePatterns(p.list, tfm2d(), false, true), CFileException);
  EXPECT_EQ(testsupport::ReadAll(path), "old contents\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
  // No folder to write in: reported, nothing made.
  CString message;
  EXPECT_FALSE(ExportDxfFile((dir / "missing/x.dxf").c_str(), p.list, tfm2d(), true, message));
  EXPECT_FALSE(message.IsEmpty());
}

// The marker document's import and export, as the program's commands call them.
TEST(DxfWriter, ImportIntoTheSampleAndExportTheSelection) {
  ProfileScope profile;
  TempDir dir;
  CProject project;
  shirt::Build(project);
  const int before = project.m_Patterns.GetCount();
  PatternList got;
  CString message;
  ASSERT_EQ(ImportDxfFile("data/blocks_ab_inserts.dxf", got, false, message), DxfImportResult::ok)
      << message.c_str();
  EXPECT_EQ(got.GetCount(), 2);
  project.m_Patterns.AddTail(&got);
  got.RemoveAll();
  EXPECT_EQ(project.m_Patterns.GetCount(), before + 2);
  // The selection: the two imported patterns.
  for (int i = 0; i < project.m_Patterns.GetCount(); ++i)
    project.m_Patterns.PartPtr(i)->SetSelected(i >= before);
  const std::string path = dir / "x.DXF";
  ASSERT_TRUE(ExportDxfFile(path.c_str(), project.m_Patterns, tfm2d(), false, message)) << message.c_str();
  ForOutsideReader(path, "x.DXF");
  const std::string text = testsupport::ReadAll(path);
  EXPECT_EQ(text.rfind(kHeader + "  0\nSECTION\n2\nENTITIES\n", 0), 0u);
  EXPECT_EQ(CountOf(text, "  0\nPOLYLINE\n"), 2);
  // A broken file: nothing added, the message names the file and the line.
  PatternList none;
  EXPECT_EQ(ImportDxfFile("data/self_insert.dxf", none, false, message), DxfImportResult::failed);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(message, CString("data/self_insert.dxf\nA block inserts itself: the file cannot be read\non line 60"));
  project.m_Patterns.DestroyAll();
}

}  // namespace test_dxfwriter
