// Import, save and open: for every importer, what the import shows is what the saved
// project gives back (elements, points, boxes, areas, which copies overlap), and a
// second save and open changes nothing more.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "entities/epoly.h"
#include "exchange/dxfoptions.h"
#include "exchange/imports.h"
#include "exchange/nestfile.h"
#include "exchange/tests/dxfsupport.h"
#include "fuzz/importround.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/table.h"

namespace test_roundtrip {

namespace fs = std::filesystem;
using dxftest::G;

namespace {

// mkdtemp fills in the X's of tmpl in place, so the array has to be writable and each call returns
// a different directory.
std::string TempDir() {
  char tmpl[] = "/tmp/qm_roundtrip_XXXXXX";
  return mkdtemp(tmpl) ? tmpl : "/tmp";
}

// The stream is a temporary that closes at the end of the statement, so the whole text is on disk
// before an importer opens it. Binary mode keeps the bytes as given.
void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A native text file written by our own writer: a square and a polyline whose two
// points are 0.0056 inch apart.
std::string NativeCloseFile() {
  auto* p = new EPattern;
  p->SetName("close");
  CPoly sq;
  // The fifth point repeats the first, which is what closes the square.
  for (auto [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 3.0}, {0.0, 3.0}, {0.0, 0.0}}) sq.Add(point2d(x, y));
  p->GetEntList().AddTail(new EPoly(sq));
  CPoly close;
  close.Add(point2d(1.0, 1.0));
  close.Add(point2d(1.0056, 1.0));
  p->GetEntList().AddTail(new EPoly(close));
  p->MakePerim();
  PatternList list;
  list.AddTail(p);
  const std::string path = TempDir() + "/close.ntv";
  // The pattern goes through the exporter into a new temporary directory and comes back as a
  // string, so callers can put the text wherever their own case needs it.
  CString message;
  EXPECT_TRUE(ExportNativeFile(path.c_str(), list, true, message)) << message.c_str();
  list.DestroyAll();
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A millimetre AAMA piece whose boundary of 68 points has a run 0.1 mm apart.
std::string AamaMillimetreFile() {
  std::string boundary = G(0, "POLYLINE") + G(8, "1") + G(66, "1") + G(70, "1");
  std::vector<std::pair<double, double>> pts;
  // The run goes from x = 0 to x = 6.3 in 64 points; the four corners below bring the boundary to
  // 68, the last one back on the first point.
  for (int i = 0; i < 64; ++i) pts.emplace_back(0.1 * i, 0.0);
  for (auto p : {std::pair{200.0, 0.0}, {200.0, 140.0}, {0.0, 140.0}, {0.0, 0.0}}) pts.push_back(p);
  for (auto [x, y] : pts) boundary += G(0, "VERTEX") + G(8, "1") + G(10, x) + G(20, y);
  boundary += G(0, "SEQEND");
  const std::string block = G(0, "BLOCK") + G(8, "0") + G(2, "1") + G(70, "0") + G(10, "0") + G(20, "0") +
                            boundary + G(0, "TEXT") + G(8, "1") + G(10, 10.0) + G(20, 10.0) + G(40, 2.0) +
                            G(1, "Piece Name: CURVE") + G(0, "ENDBLK");
  // A DXF block is only a definition: this insert places it, and its group 2 must carry the same
  // name, 1, as the block's.
  const std::string insert = G(0, "INSERT") + G(8, "1") + G(2, "1") + G(10, 0.0) + G(20, 0.0);
  return dxftest::File(dxftest::Section("HEADER", G(9, "$ACADVER") + G(1, "AC1009")) +
                       dxftest::Section("BLOCKS", block) + dxftest::Section("ENTITIES", insert));
}

// A plain DXF with a closed outline and an open polyline of close vertices.
std::string DxfCloseFile() {
  // The last argument is the polyline's flag: 1 for the closed outline, 0 for the open line. The
  // open line's first three vertices stand 0.004 apart and the fourth is well away from them.
  return dxftest::File(dxftest::Section(
      "ENTITIES", dxftest::Polyline({{0, 0}, {5, 0}, {5, 4}, {0, 4}, {0, 0}}, 1) +
                      dxftest::Polyline({{1, 1}, {1.004, 1}, {1.008, 1}, {2, 2}}, 0)));
}

// One parameter of the suite. The extension of file also decides the test's settings and part of
// its name, so a case must have one even when its text is given here.
struct Case {
  const char* name;
  const char* file;  // its name: the extension picks the importer
  std::string text;  // the file, or empty for a fixture of data/ named by file
  int dxfUnit = CUnits::INCHES;
};

// gtest calls this while it registers the suite, before a test body runs, so the generated texts
// are built once and carried inside the cases.
std::vector<Case> Cases() {
  return {
      {"native text, two points 0.0056 inch apart", "close.ntv", NativeCloseFile()},
      {"Gerber", "piece.cut", "N1*M15*X100Y200*M14*X500Y200*X500Y600*X100Y600*X100Y200*M0*"},
      {"Gerber fixture", "shirt.cut", ""},
      {"HP-GL, a label with no text", "label.plt",
       "IN;SP1;PU0,0;PD1016,0,1016,1016,0,1016,0,0;PU200,200;LB\x03;PD206,200;"},
      {"HP-GL fixture", "square.plt", ""},
      {"AB Line, one point", "one.abl", "INCHES\n10\n6 8\n"},
      {"AB Line fixture", "shirt_inches.abl", ""},
      {"nest file", "shirt.nst", ""},
      {"DXF, close vertices", "close.dxf", DxfCloseFile()},
      {"DXF fixture", "shirt_plain.dxf", ""},
      {"AAMA in millimetres, a curve of 68 points", "curve.aam", AamaMillimetreFile(), CUnits::MILLIMETERS},
      {"AAMA fixture", "aama_two_pieces.aam", ""},
      // What the round-trip fuzz targets found.
      {"Gerber, an outline that crosses itself", "../../fuzz/regress/gerberread/crossed_outline.nc", ""},
      {"Gerber, ends that meet within the tolerance",
       "../../fuzz/regress/gerberread/outline_closed_within_tolerance.nc", ""},
      {"native text, crossed arcs", "../../fuzz/regress/native/crossed_arcs.ntv", ""},
      {"DXF, a crossed outline the turn does not right", "crossed_outline_turn.dxf", ""},
  };
}

// The file's patterns as the user's import gives them; a nest file's whole project.
std::unique_ptr<CProject> Import(const Case& c, const std::string& path) {
  // The importers other than the nest reader fill only the pattern list, so their project comes
  // back without materials and PlaceCopies adds one.
  auto project = std::make_unique<CProject>(false);
  CString message, caption;
  const std::string ext = fs::path(c.file).extension().string();
  // Starts as failed, so an extension that no branch below handles is reported by the check at the
  // end instead of passing with an empty list.
  ImportResult r = ImportResult::failed;
  PatternList& out = project->m_Patterns;
  dxftest::ScriptedQuestion yes(IQuestion::Yes);  // a record of another version is read on
  if (ext == ".ntv") r = ImportNativeFile(path.c_str(), out, message, &yes);
  if (ext == ".cut" || ext == ".nc") r = ImportGerberFile(path.c_str(), out, false, message);
  if (ext == ".plt") r = ImportHpglFile(path.c_str(), out, message);
  if (ext == ".abl") r = ImportABLineFile(path.c_str(), out, message);
  if (ext == ".dxf" || ext == ".aam") r = ImportDxfFile(path.c_str(), out, false, message);
  // This branch returns before the check of r, which it never sets; the nest reader reports
  // failure by a null project, and the caller asserts on that.
  if (ext == ".nst") {
    auto nest = ReadNestFile(path.c_str(), message, caption);
    EXPECT_TRUE(nest) << message.c_str();
    return nest;
  }
  EXPECT_EQ(r, ImportResult::ok) << message.c_str();
  return project;
}

// Copies of the first pattern side by side, the second overlapping the first by a
// hair, the third far off, unless the file brought its own.
void PlaceCopies(CProject& project) {
  // A project that already has materials, as from the nest file, keeps its own copies and tables.
  if (!project.m_Materials.IsEmpty() || project.m_Patterns.IsEmpty()) return;
  auto* m = new Material;
  m->m_Width = 200;
  project.m_Materials.AddMaterial(m);
  project.SetCurMaterialIndex(0);
  EPattern* p = project.m_Patterns.PartPtr(0);
  point2d lo, hi;
  p->MinMaxPts(lo, hi);
  const double w = hi.x - lo.x;
  // For a pattern 4 wide with its left edge at 0, the copies stand at x = 4, 7.997 and 21. The
  // first spans 4 to 8, so the second cuts 0.003 into it, and the third starts 9.003 past the
  // second's end. So small an overlap shows whether saving moves an edge.
  for (double x : {0.0, w - 0.003, 3 * w + 5}) {
    auto* c = new Copy(point2d(x + w, -100), angle(0.0), p, false);
    c->UpdateData();
    m->GetCurTable()->AddCopy(c);
  }
}

// Which copies of every table overlap.
std::vector<bool> Overlaps(CProject& project) {
  // One flat list in the order of materials, tables and copies. Two projects compare equal only
  // when they hold as many copies in the same order, so a reordered table can show up as a
  // difference too.
  std::vector<bool> out;
  tfm2d tfm;
  for (POSITION pos = project.m_Materials.GetHeadPosition(); pos;) {
    Material* m = project.m_Materials.GetNext(pos);
    for (int i = 0; i < m->m_Tables.GetSize(); ++i) {
      CTable* t = m->m_Tables[i];
      // The check has to run on the table before its copies are asked, since IsOverlapping takes
      // no arguments and only reports what the copy holds.
      t->CheckOverlap(0.0, tfm);
      for (POSITION c = t->GetCopyList().GetHeadPosition(); c;) out.push_back(static_cast<Copy*>(t->GetCopyList().GetNext(c))->IsOverlapping());
    }
  }
  return out;
}

// A total over all patterns, compared exactly beside the shape comparison, which works within a
// tolerance.
int CountPoints(const importround::ProjectShape& s) {
  int n = 0;
  for (const auto& p : s.patterns)
    for (const auto& e : p.elements) n += e.points;
  return n;
}

// gtest builds a new fixture for each case, so each one writes its DXF options into its own
// profile scope.
class RoundTrip : public ::testing::TestWithParam<Case> {
 protected:
  dxftest::ProfileScope profile;
};

TEST_P(RoundTrip, WhatTheImportShowsIsWhatTheSavedFileGivesBack) {
  const Case& c = GetParam();
  const std::string dir = TempDir();
  // A name starting with ../ is used as it stands, relative to the working directory; other
  // fixtures are looked up in data/.
  std::string path = std::string(c.file).rfind("../", 0) == 0 ? std::string(c.file) : std::string("data/") + c.file;
  if (!c.text.empty()) {
    path = dir + "/" + c.file;
    Put(path, c.text);
  }
  // Both options are written for every case and before the import, because the import call itself
  // takes neither the unit nor the format.
  profile.settings->WriteInt(dxfkeys::kUser, dxfkeys::kUnits, c.dxfUnit);
  profile.settings->WriteInt(dxfkeys::kAama, dxfkeys::kFormat, fs::path(c.file).extension() == ".aam" ? 1 : 0);

  std::unique_ptr<CProject> project = Import(c, path);
  ASSERT_TRUE(project);
  ASSERT_FALSE(project->m_Patterns.IsEmpty());
  // The copies must be in place before the shape and the overlaps are taken, or the comparison
  // below would have no copies to look at.
  PlaceCopies(*project);
  // Taken once, before the loop: both rounds are compared with the import itself, so a small
  // change in each round cannot pass by being compared only with the round before.
  const importround::ProjectShape shown = importround::ShapeOf(*project);
  const std::vector<bool> overlapShown = Overlaps(*project);

  const std::string saved = dir + "/saved.pat";
  for (int round = 0; round < 2; ++round) {
    CString error;
    ASSERT_TRUE(SaveProject(saved.c_str(), *project, error)) << error.c_str();
    CProject back(false);
    ASSERT_TRUE(OpenProject(saved.c_str(), back, false, error)) << error.c_str();
    const importround::ProjectShape opened = importround::ShapeOf(back);
    EXPECT_TRUE(importround::Same(opened.patterns, shown.patterns, 1e-9)) << c.name << ", round " << round;
    EXPECT_EQ(opened.copiesPerTable, shown.copiesPerTable);
    EXPECT_EQ(CountPoints(opened), CountPoints(shown));
    EXPECT_EQ(Overlaps(back), overlapShown) << c.name;
    // The opened project becomes the one the next round saves, so round 1 saves what round 0 read
    // back. The old contents are destroyed first, which leaves back with an empty project after
    // the swap.
    project->DestroyAll();
    project->Swap(back);
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryImporter, RoundTrip, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // The extension is kept in the name because gtest needs unique names
                           // and several cases share a stem: shirt.cut gives shirt_cut and
                           // shirt.nst gives shirt_nst. A new case must differ from the others in
                           // stem or extension.
                           std::string n = fs::path(info.param.file).stem().string() + "_" +
                                           fs::path(info.param.file).extension().string().substr(1);
                           // gtest accepts only letters, digits and underscores in a parameter's
                           // name. The cast is needed because isalnum is undefined for negative
                           // char values.
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// The import already shows what the open will: dropped, thinned.
TEST(RoundTripImport, ShowsTheOpensThinningAndDropsWhatTheOpenDrops) {
  dxftest::ProfileScope profile;
  const std::string dir = TempDir();
  {
    Put(dir + "/one.abl", "INCHES\n10\n6 8\n");
    PatternList out;
    CString message;
    ASSERT_EQ(ImportABLineFile((dir + "/one.abl").c_str(), out, message), ImportResult::ok) << message.c_str();
    // The baseline stays; the outline of one point is no element.
    EXPECT_EQ(out.PartPtr(0)->GetEntList().GetCount(), 1);
    out.DestroyAll();
  }
  {
    Put(dir + "/label.plt", "IN;SP1;PU0,0;PD1016,0,1016,1016;LB\x03;");
    PatternList out;
    CString message;
    ASSERT_EQ(ImportHpglFile((dir + "/label.plt").c_str(), out, message), ImportResult::ok) << message.c_str();
    // Only the low byte of the type is compared, so bits set above it do not hide a text element.
    for (entity* e : dxftest::Elements(*out.PartPtr(0))) EXPECT_NE(e->GetEntType() & 0xFF, 1u) << "an empty text";
    out.DestroyAll();
  }
  {
    Put(dir + "/close.ntv", NativeCloseFile());
    PatternList out;
    CString message;
    ASSERT_EQ(ImportNativeFile((dir + "/close.ntv").c_str(), out, message), ImportResult::ok) << message.c_str();
    EXPECT_EQ(out.PartPtr(0)->GetEntList().GetCount(), 1);  // the two close points made one
    out.DestroyAll();
  }
  {
    // These must be set before the import below; the earlier blocks do not read DXF and run
    // without them.
    profile.settings->WriteInt(dxfkeys::kUser, dxfkeys::kUnits, CUnits::MILLIMETERS);
    profile.settings->WriteInt(dxfkeys::kAama, dxfkeys::kFormat, 1);
    Put(dir + "/curve.aam", AamaMillimetreFile());
    PatternList out;
    CString message;
    ASSERT_EQ(ImportDxfFile((dir + "/curve.aam").c_str(), out, false, message), ImportResult::ok) << message.c_str();
    // The largest element stands for the boundary. It must have lost some of its 68 points to the
    // thinning, yet keep at least four, so that an outline collapsed to a triangle or a line fails
    // as well.
    int most = 0;
    for (entity* e : dxftest::Elements(*out.PartPtr(0))) most = std::max(most, e->GetSize());
    EXPECT_GT(most, 3);
    EXPECT_LT(most, 68);
    out.DestroyAll();
  }
  fs::remove_all(dir);
}

TEST(RoundTripImport, ANestArcBeyondTheGeometrysRangeIsRefusedAtImport) {
  CString message, caption;
  EXPECT_FALSE(ReadNestFile("data/arc_out_of_range.nst", message, caption));
  // Searched for as parts, not compared whole, so the test does not fix how the path is written in
  // front of the reason.
  EXPECT_NE(std::string(message).find("an arc's centre, radius or direction is out of range"), std::string::npos)
      << message.c_str();
  EXPECT_NE(std::string(message).find("arc_out_of_range.nst"), std::string::npos) << message.c_str();
}

// What the project reader refuses, the shared hand-over refuses with the reader's words.
TEST(RoundTripImport, TheHandOverRefusesWhatTheOpenWould) {
  auto* p = new EPattern;
  p->SetName("far");
  auto* a = new EArc(point2d(0, 0), 1.0);
  // The arc is made with valid values and its centre is moved afterwards, so the bad value is
  // already in the element when the hand-over gets it. 1e39 is a finite double but lies above the
  // largest float, about 3.4e38.
  a->center.Set(1e39, 0);
  p->GetEntList().AddTail(a);
  PatternList read, out;
  read.AddTail(p);
  CString message;
  EXPECT_EQ(HandOverImported(read, out, "/x/far.dxf", message), ImportResult::failed);
  // A refusal empties the source list too and passes nothing on, so after a failure the caller has
  // no patterns left in either list.
  EXPECT_TRUE(read.IsEmpty());
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(std::string(message), "/x/far.dxf\nan arc's centre, radius or direction is out of range");
}

}  // namespace

}  // namespace test_roundtrip
