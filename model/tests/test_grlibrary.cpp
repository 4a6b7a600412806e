// Grade-rule libraries: the ".grl" text file (golden files in data/, damaged files
// refused at their line), the archive record, and building a library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

#include "model/epattern.h"
#include "model/grinfo.h"
#include "model/grlibrary.h"
#include "model/patternlist.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/tests/testsupport.h"

namespace test_grlibrary {

namespace fs = std::filesystem;

namespace {

using testsupport::LoadInto;
using testsupport::ReadAll;
using testsupport::Store;

// QM_SOURCE_DIR wins when it is set. Otherwise the folder comes from the source path the compiler
// recorded, which works only while the sources are still there and, if that path is relative, only
// from the matching working directory.
fs::path DataDir() {
  if (const char* src = std::getenv("QM_SOURCE_DIR")) return fs::path(src) / "model" / "tests" / "data";
  return fs::path(__FILE__).parent_path() / "data";
}

// Binary mode keeps line ends as given, so a test decides between "\n" and "\r\n" itself on every
// platform.
void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Items as the tree got them: text, and the index of the parent item (-1 at the root).
class FakeTree : public GRTreeCtrl {
 public:
  // A handle is the item's index plus one, cast to a pointer, so that the first item doesn't look
  // like the null root. The first insert returns 1; a child inserted under handle 1 records parent
  // 0.
  Item InsertItem(const CString& text, Item parent, CObject* data) override {
    int parentIndex = parent ? static_cast<int>(reinterpret_cast<std::intptr_t>(parent)) - 1 : -1;
    items.push_back({text.c_str(), parentIndex, data});
    return reinterpret_cast<Item>(static_cast<std::intptr_t>(items.size()));
  }
  // Indexes and handles start over after this, while the record of expanded items is kept.
  void DeleteAllItems() override { items.clear(); }
  void Expand(Item item) override { expanded.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(item)) - 1); }

  struct Entry {
    std::string text;
    int parent;
    // Stored only for comparison; the tree neither follows nor deletes it.
    CObject* data;
  };
  std::vector<Entry> items;
  std::vector<int> expanded;
};

// One offset per library size, in size order. SetSize has to come first, since it sets the count
// that bounds the loop and makes room for the offsets.
GRInfoEnd* GradePoint(const char* name, std::vector<point2d> offsets) {
  auto* p = new GRInfoEnd;
  p->SetName(name);
  p->SetSize(static_cast<int>(offsets.size()));
  for (int i = 0; i < p->GetNumSizes(); ++i) p->GetOffsets()[i] = offsets[static_cast<size_t>(i)];
  return p;
}

// Sets the length name and one change per size, and leaves the point's own name and offsets as the
// constructor made them.
GRInfo* AdjustPoint(const char* lengthName, std::vector<double> dL) {
  auto* p = new GRInfo;
  p->SetLengthName(lengthName);
  p->SetSize(static_cast<int>(dL.size()));
  for (size_t i = 0; i < dL.size(); ++i) p->GetLengthChanges()[static_cast<int>(i)] = dL[i];
  return p;
}

// The base is a zero-based index and is set last: emptying keeps the old index and adding sizes
// can move it, so an earlier call would not give a dependable result. With S, M, L and base 1 the
// base size is M.
void SetSizes(GRSizes& sizes, std::vector<const char*> names, int base) {
  sizes.RemoveAll();
  for (const char* n : names) sizes.Add(CString(n));
  sizes.SetBaseSize(base);
}

std::vector<std::string> Names(const GRSizes& sizes) {
  std::vector<std::string> out;
  for (int i = 0; i < sizes.GetSize(); ++i) out.push_back(sizes.GetAt(i).c_str());
  return out;
}

// GetNextPattern moves pos on and leaves it null after the last pattern, so the loop has no step
// of its own.
std::vector<std::string> PatternNames(const GRLibrary& lib) {
  std::vector<std::string> out;
  for (POSITION pos = lib.GetPatterns().GetHeadPosition(); pos;) out.push_back(lib.GetNextPattern(pos)->GetName().c_str());
  return out;
}

// The index is zero-based and must exist, as the position found is used unchecked. Tests reading a
// library back therefore assert the pattern names first.
const GRPattern& PatternAt(const GRLibrary& lib, int index) {
  POSITION pos = lib.GetPatterns().FindIndex(index);
  return *lib.GetNextPattern(pos);
}

// The pointers still belong to the pattern, so they are good only while the library keeps that
// pattern.
std::vector<CDynamicEntity*> Points(const GRPattern& pattern) {
  std::vector<CDynamicEntity*> out;
  for (POSITION pos = pattern.GetPoints().GetHeadPosition(); pos;) out.push_back(pattern.GetPoints().GetNextElement(pos));
  return out;
}

// The example library: sizes S, M, L with base M, pattern Front, grade point P1.
void BuildFront(GRLibrary& lib) {
  // These values are what data/front.grl holds, so a change here needs the same change there and
  // in the golden lines of the damage test.
  SetSizes(lib.GetSizes(), {"S", "M", "L"}, 1);
  auto* front = new GRPattern;
  front->SetName("Front");
  front->GetPoints().AddTail(GradePoint("P1", {{0, 0}, {0.25, -0.125}, {0.5, -0.25}}));
  lib.AddPattern(front);
}

// Two patterns: Back with a grade point, an adjustment point and one that changes no
// length; Sleeve with no points.
void BuildBackSleeve(GRLibrary& lib) {
  SetSizes(lib.GetSizes(), {"32", "34"}, 0);
  auto* back = new GRPattern;
  back->SetName("Back");
  // 1.23456789 has more digits than the text file keeps, which tells the two formats apart: the
  // text returns 1.23457, the archive the full value. 1e-7 makes the text use an exponent.
  back->GetPoints().AddTail(GradePoint("B1", {{1.23456789, 2}, {-0.5, 1e-7}}));
  // Both changes are sums of powers of two, so they survive the decimal text exactly and can be
  // compared with EXPECT_EQ.
  back->GetPoints().AddTail(AdjustPoint("Dart", {0.125, -0.0625}));
  // Left out by Export but kept by assignment and the archive, so the expected point count is 2
  // after the text file and 3 after the others.
  back->GetPoints().AddTail(AdjustPoint("Unchanged", {0, 0}));
  lib.AddPattern(back);
  auto* sleeve = new GRPattern;
  sleeve->SetName("Sleeve");
  lib.AddPattern(sleeve);
}

// Gives each test an empty folder of its own, the two point classes in the class list, and a
// record of the messages a library shows.
class GRLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("qm_grlibrary_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left, which would otherwise
    // upset the checks that a file does not exist.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // RegClassList is static and outlives the test, so TearDown has to take out what is added
    // here; otherwise every test would add the pair again.
    for (const CRuntimeClass* c : {RUNTIME_CLASS(GRInfoEnd), RUNTIME_CLASS(GRInfo)})
      CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(c));
  }
  void TearDown() override {
    CDynamicEntityList::RegClassList.Remove(RUNTIME_CLASS(GRInfo));
    CDynamicEntityList::RegClassList.Remove(RUNTIME_CLASS(GRInfoEnd));
    fs::remove_all(dir_);
  }

  CString Path(const std::string& name) const { return CString((dir_ / name).string()); }
  // The sink holds a pointer to the fixture and appends to boxes_. Tests that loop over cases
  // clear boxes_ before each one, so that a count of 1 means one message from that case.
  void Listen(GRLibrary& lib) {
    lib.SetMessageSink([this](GRLibrary::Box box, const CString& text) { boxes_.emplace_back(box, text.c_str()); });
  }

  fs::path dir_;
  std::vector<std::pair<GRLibrary::Box, std::string>> boxes_;
};

// ---- the ".grl" file ----

TEST_F(GRLibraryTest, TheExampleLibraryWritesItsGoldenFileAndReadsBack) {
  GRLibrary lib;
  BuildFront(lib);
  // The name is given without an extension, so this also relies on Export adding ".grl".
  lib.Export(Path("front"));
  ASSERT_TRUE(fs::exists(dir_ / "front.grl"));
  EXPECT_EQ(ReadAll(dir_ / "front.grl"), ReadAll(DataDir() / "front.grl"));

  GRLibrary read;
  FakeTree tree;
  read.SetTree(&tree);
  ASSERT_TRUE(read.Import(Path("front.grl")));
  EXPECT_EQ(read.GetName(), "front.grl");
  // Zero stands for no damaged line, as line numbers start at 1.
  EXPECT_EQ(read.GetErrorLine(), 0);
  EXPECT_EQ(Names(read.GetSizes()), (std::vector<std::string>{"S", "M", "L"}));
  EXPECT_EQ(read.GetSizes().GetBaseSize(), 1);
  ASSERT_EQ(PatternNames(read), std::vector<std::string>{"Front"});
  const std::vector<CDynamicEntity*> points = Points(PatternAt(read, 0));
  ASSERT_EQ(points.size(), 1u);
  // The exact class is asserted before the static_cast, which checks nothing itself.
  ASSERT_EQ(points[0]->GetRuntimeClass(), RUNTIME_CLASS(GRInfoEnd));
  auto* p1 = static_cast<GRInfoEnd*>(points[0]);
  EXPECT_EQ(p1->GetName(), "P1");
  ASSERT_EQ(p1->GetNumSizes(), 3);
  // Exact binary fractions, so equality holds after the trip through text.
  const point2d want[] = {{0, 0}, {0.25, -0.125}, {0.5, -0.25}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p1->GetStartPt(i).x, want[i].x) << i;
    EXPECT_EQ(p1->GetStartPt(i).y, want[i].y) << i;
  }
  // The tree shows the library, its pattern under it and the point under that.
  ASSERT_EQ(tree.items.size(), 3u);
  EXPECT_EQ(tree.items[0].text, "front.grl");
  EXPECT_EQ(tree.items[0].data, &read);
  EXPECT_EQ(tree.items[1].text, "Front");
  EXPECT_EQ(tree.items[1].parent, 0);
  EXPECT_EQ(tree.items[2].text, "P1");
  EXPECT_EQ(tree.items[2].parent, 1);
  // The fake never clears this record, so equality means Expand was called once in the whole
  // import, on the library item.
  EXPECT_EQ(tree.expanded, std::vector<int>{0});
}

// Adjustment points keep only their length data in the file, and one that changes no
// length leaves no block and is not counted.
TEST_F(GRLibraryTest, AdjustmentPointsWriteTheirLengthChangesOnly) {
  GRLibrary lib;
  BuildBackSleeve(lib);
  lib.Export(Path("backsleeve.grl"));
  EXPECT_EQ(ReadAll(dir_ / "backsleeve.grl"), ReadAll(DataDir() / "backsleeve.grl"));

  GRLibrary read;
  // Reads the golden file, not the one just written, so a failure in Export can't change what
  // Import is tested on.
  ASSERT_TRUE(read.Import(CString((DataDir() / "backsleeve.grl").string())));
  EXPECT_EQ(Names(read.GetSizes()), (std::vector<std::string>{"32", "34"}));
  ASSERT_EQ(PatternNames(read), (std::vector<std::string>{"Back", "Sleeve"}));
  EXPECT_TRUE(Points(PatternAt(read, 1)).empty());
  const std::vector<CDynamicEntity*> points = Points(PatternAt(read, 0));
  ASSERT_EQ(points.size(), 2u);
  ASSERT_EQ(points[0]->GetRuntimeClass(), RUNTIME_CLASS(GRInfoEnd));
  const auto* b1 = static_cast<GRInfoEnd*>(points[0]);
  ASSERT_EQ(b1->GetNumSizes(), 2);
  EXPECT_EQ(b1->GetOffsets()[0].x, 1.23457);  // six significant digits
  EXPECT_EQ(b1->GetOffsets()[1].y, 1e-7);
  ASSERT_EQ(points[1]->GetRuntimeClass(), RUNTIME_CLASS(GRInfo));
  const auto* dart = static_cast<GRInfo*>(points[1]);
  EXPECT_EQ(dart->GetLengthName(), "Dart");
  // The block in the file holds the length name and no point name, so the point read back shows
  // this one.
  EXPECT_EQ(dart->GetName(), "New Grade Point");
  // This counts offsets, of which an adjustment point has none; its two values per size are in the
  // length changes below.
  EXPECT_EQ(dart->GetNumSizes(), 0);
  ASSERT_EQ(dart->GetLengthChanges().GetSize(), 2);
  EXPECT_EQ(dart->GetLengthChanges()[0], 0.125);
  EXPECT_EQ(dart->GetLengthChanges()[1], -0.0625);
}

TEST_F(GRLibraryTest, ExportAddsTheExtensionOnlyToANameWithoutOne) {
  // The dot in the folder name must not pass for an extension: "my.folder/rules" still gets
  // ".grl".
  fs::create_directories(dir_ / "my.folder");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"rules", "rules.grl"},
      {"rules.txt", "rules.txt"},
      {"my.folder/rules", "my.folder/rules.grl"},
      {"my.folder/rules.grl", "my.folder/rules.grl"},
  };
  GRLibrary lib;
  BuildFront(lib);
  // One library is exported again and again, so this also shows that Export leaves it unchanged.
  // The last two cases write the same file, the second replacing the first.
  for (const auto& [given, written] : cases) {
    lib.Export(Path(given));
    EXPECT_EQ(ReadAll(dir_ / written), ReadAll(DataDir() / "front.grl")) << given;
  }
  EXPECT_FALSE(fs::exists(dir_ / "rules.txt.grl"));
  // Export doesn't create folders, and it reports failure by throwing, whereas Import shows a
  // warning and returns false.
  EXPECT_THROW(lib.Export(Path("missing/rules")), CFileException);
}

// Files from elsewhere: LF endings, blanks around numbers, blank lines at the end.
TEST_F(GRLibraryTest, LooserLineFormsReadAsTheGoldenFile) {
  // The first variant has no line end after its last offset. The second mixes double blanks, a tab
  // and trailing blanks, and writes numbers differently: -1.25e-1 is -0.125 and .5 is 0.5.
  const std::vector<std::string> variants = {
      "SIZE COUNT 3\nBASE SIZE 1\nS\nM\nL\nPATTERN COUNT 1\nFront\nGRINFO COUNT 1\nDXY POINT\nP1\n(0, 0)\n"
      "(0.25, -0.125)\n(0.5, -0.25)",
      "SIZE COUNT  3 \r\nBASE SIZE\t1\r\nS\r\nM\r\nL\r\nPATTERN COUNT 1  \r\nFront\r\nGRINFO COUNT 1\r\nDXY POINT\r\n"
      "P1\r\n (0,0)\r\n( 0.25, -1.25e-1 )\r\n(.5,-0.25)  \r\n\r\n  \r\n",
  };
  for (size_t i = 0; i < variants.size(); ++i) {
    WriteAll(dir_ / "variant.grl", variants[i]);
    GRLibrary read;
    ASSERT_TRUE(read.Import(Path("variant.grl"))) << i;
    // Writing the library out again brings every value into the one standard form, so a single
    // byte comparison covers them all.
    read.Export(Path("again.grl"));
    EXPECT_EQ(ReadAll(dir_ / "again.grl"), ReadAll(DataDir() / "front.grl")) << i;
  }
}

// A damaged file used to read as shifted data and succeed. Each case edits one line
// of the golden file (or cuts it off) and names the line that must be reported.
TEST_F(GRLibraryTest, DamagedFilesAreRefusedAtTheirLine) {
  const std::vector<std::string> golden = {"SIZE COUNT 3", "BASE SIZE 1",   "S",  "M",      "L",
                                           "PATTERN COUNT 1", "Front",     "GRINFO COUNT 1", "DXY POINT",
                                           "P1",           "(0, 0)",        "(0.25, -0.125)", "(0.5, -0.25)"};
  struct Case {
    const char* what;
    size_t keep;                                   // lines kept from the start
    std::vector<std::pair<int, const char*>> edit; // 1-based line, its new text
    int reported;                                  // line in the error
    const char* reason;                            // part of the message
  };
  const std::vector<Case> cases = {
      {"empty file", 0, {}, 1, "the file ends where the size count belongs"},
      {"cut in the sizes", 3, {}, 4, "the file ends where a size name belongs"},
      {"cut in the offsets", 12, {}, 13, "the file ends where an offset belongs"},
      {"size count too large", 13, {{1, "SIZE COUNT 2000000000"}}, 1, "the size count 2000000000 is more than"},
      {"size count beyond int", 13, {{1, "SIZE COUNT 99999999999"}}, 1, "\"SIZE COUNT\" and a number expected"},
      {"pattern count too large", 13, {{6, "PATTERN COUNT 500"}}, 6, "the pattern count 500 is more than"},
      {"point count too large", 13, {{8, "GRINFO COUNT 40"}}, 8, "the point count 40 is more than"},
      {"pattern count one too many", 13, {{6, "PATTERN COUNT 2"}}, 14, "the file ends where a pattern name belongs"},
      {"point count one too few", 13, {{8, "GRINFO COUNT 0"}}, 9, "text after the last pattern"},
      {"negative point count", 13, {{8, "GRINFO COUNT -1"}}, 8, "the point count -1 is negative"},
      {"word for a count", 13, {{1, "SIZE COUNT three"}}, 1, "\"SIZE COUNT\" and a number expected"},
      {"word for the base", 13, {{2, "BASE SIZE one"}}, 2, "\"BASE SIZE\" and a number expected"},
      {"base past the sizes", 13, {{2, "BASE SIZE 3"}}, 2, "the base size 3 is not one of the 3 sizes"},
      {"word for an offset", 13, {{12, "(0.25, abc)"}}, 12, "an offset \"(dx, dy)\" expected"},
      {"offset without brackets", 13, {{12, "0.25, -0.125"}}, 12, "an offset \"(dx, dy)\" expected"},
      {"offset not a number", 13, {{11, "(nan, 0)"}}, 11, "an offset \"(dx, dy)\" expected"},
      {"unknown block", 13, {{9, "DXY  POINT"}}, 9, "\"DXY POINT\" or \"DL POINT\" expected"},
      {"word for a length change", 13, {{9, "DL POINT"}, {11, "0.1"}, {12, "x"}, {13, "0.3"}}, 12,
       "a length change expected"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines(golden.begin(), golden.begin() + static_cast<long>(c.keep));
    // Edits come after the cut, so an edited line must lie within keep; the cases that cut have no
    // edits.
    for (const auto& [line, text] : c.edit) lines[static_cast<size_t>(line - 1)] = text;
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    WriteAll(dir_ / "bad.grl", text);

    GRLibrary lib;
    // Filled beforehand, so that an empty library afterwards proves the failed import cleared it.
    BuildFront(lib);
    boxes_.clear();
    Listen(lib);
    EXPECT_FALSE(lib.Import(Path("bad.grl"))) << c.what;
    EXPECT_EQ(lib.GetErrorLine(), c.reported) << c.what;
    ASSERT_EQ(boxes_.size(), 1u) << c.what;
    EXPECT_EQ(boxes_[0].first, GRLibrary::Box::Warning);
    const std::string& msg = boxes_[0].second;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(msg.rfind("ERROR: Library file bad.grl is damaged at line " + std::to_string(c.reported) + ": ", 0), 0u)
        << c.what << ": " << msg;
    EXPECT_NE(msg.find(c.reason), std::string::npos) << c.what << ": " << msg;
    // Nothing half read: the library is empty under the file's name.
    EXPECT_EQ(lib.GetName(), "bad.grl");
    EXPECT_EQ(lib.GetSizes().GetSize(), 0) << c.what;
    EXPECT_TRUE(lib.GetPatterns().IsEmpty()) << c.what;
  }
}

TEST_F(GRLibraryTest, ImportFileErrorsWarnAndLeaveAnEmptyLibraryNamedAfterTheFile) {
  // "plain" is an ordinary file, so "plain/none.grl" uses a file as a folder and fails differently
  // from a missing name.
  WriteAll(dir_ / "plain", "x");
  fs::create_directories(dir_ / "folder.grl");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"none.grl", "ERROR: Library file none.grl not found."},
      {"plain/none.grl", "ERROR: All or part of the path is invalid."},
      {"folder.grl", "ERROR: All or part of the path is invalid."},
  };
  for (const auto& [name, message] : cases) {
    GRLibrary lib;
    BuildFront(lib);
    boxes_.clear();
    Listen(lib);
    EXPECT_FALSE(lib.Import(Path(name))) << name;
    ASSERT_EQ(boxes_.size(), 1u) << name;
    EXPECT_EQ(boxes_[0].second, message);
    // Only the last part of the path becomes the name: "plain/none.grl" gives "none.grl".
    EXPECT_EQ(lib.GetName(), fs::path(name).filename().string());
    EXPECT_EQ(lib.GetSizes().GetSize(), 0);
    EXPECT_EQ(lib.GetSizes().GetBaseSize(), 1);  // emptying keeps the base index
    EXPECT_TRUE(lib.GetPatterns().IsEmpty());
    // The file was never read, so there is no line to report; this separates file errors from
    // damaged content.
    EXPECT_EQ(lib.GetErrorLine(), 0);
  }
}

TEST_F(GRLibraryTest, VerifyCompatableSizesComparesCountAndBaseOnly) {
  struct Case {
    std::vector<const char*> sizes;
    int base;
    bool compatible;
  };
  // The library compared has three sizes with base 1. The second case differs from it only in the
  // base, the third only in the count.
  const std::vector<Case> cases = {
      {{"XS", "XM", "XL"}, 1, true},  // names do not matter
      {{"S", "M", "L"}, 0, false},
      {{"S", "M"}, 1, false},
  };
  for (const Case& c : cases) {
    GRLibrary file;
    SetSizes(file.GetSizes(), c.sizes, c.base);
    file.Export(Path("other.grl"));
    GRLibrary lib;
    BuildFront(lib);
    EXPECT_EQ(lib.VerifyCompatableSizes(Path("other.grl")), c.compatible) << c.base << " " << c.sizes.size();
    // The library takes the checked file's name even when the answer is false, but keeps its own
    // sizes and patterns.
    EXPECT_EQ(lib.GetName(), "other.grl");
    EXPECT_EQ(Names(lib.GetSizes()), (std::vector<std::string>{"S", "M", "L"}));
    EXPECT_EQ(lib.GetSizes().GetBaseSize(), 1);
    EXPECT_EQ(PatternNames(lib), std::vector<std::string>{"Front"});
  }
}

TEST_F(GRLibraryTest, VerifyCompatableSizesWarnsByTheFault) {
  WriteAll(dir_ / "plain", "x");
  fs::create_directories(dir_ / "folder.grl");
  // Only the size lines are read: damage after them does not matter.
  WriteAll(dir_ / "tail.grl", "SIZE COUNT 3\r\nBASE SIZE 1\r\nS\r\nM\r\nL\r\nPATTERN COUNT lots\r\n");
  WriteAll(dir_ / "head.grl", "SIZE COUNT 3\r\nBASE SIZE 1\r\nS\r\n");
  // The wording is not the same as Import's: a missing file is not named, and a folder counts as
  // not accessible instead of an invalid path.
  const std::vector<std::tuple<std::string, bool, std::string>> cases = {
      {"none.grl", false, "ERROR: File not found."},
      {"plain/none.grl", false, "ERROR: All or part of the path is invalid."},
      {"folder.grl", false, "ERROR: The file could not be accessed."},
      {"head.grl", false, "ERROR: Library file head.grl is damaged at line 4: the file ends where a size name belongs."},
      {"tail.grl", true, ""},
  };
  for (const auto& [name, result, message] : cases) {
    GRLibrary lib;
    BuildFront(lib);
    boxes_.clear();
    Listen(lib);
    EXPECT_EQ(lib.VerifyCompatableSizes(Path(name)), result) << name;
    if (message.empty()) {
      EXPECT_TRUE(boxes_.empty()) << name;
    } else {
      ASSERT_EQ(boxes_.size(), 1u) << name;
      EXPECT_EQ(boxes_[0].second, message);
    }
  }
}

// ---- building a library ----

TEST_F(GRLibraryTest, MakeDefaultLibAddsNumberedSizesWithTheFirstAsBase) {
  struct Case {
    const char* name;
    int count;
    std::vector<std::string> sizes;
    const char* shownName;
  };
  const std::vector<Case> cases = {
      {"", 3, {"Default Size 1", "Default Size 2", "Default Size 3"}, "UNTITLED"},
      {"Mine", 1, {"Default Size 1"}, "Mine"},
  };
  for (const Case& c : cases) {
    GRLibrary lib;
    FakeTree tree;
    lib.SetTree(&tree);
    lib.SetName(c.name);
    boxes_.clear();
    Listen(lib);
    lib.MakeDefaultLib(c.count);
    EXPECT_EQ(lib.GetName(), c.shownName);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].first, GRLibrary::Box::Information);
    EXPECT_EQ(boxes_[0].second, std::string("Creating Default Library ") + c.shownName + ".");
    EXPECT_EQ(Names(lib.GetSizes()), c.sizes);
    // The insertion rule alone would leave the base one past the last size.
    EXPECT_EQ(lib.GetSizes().GetBaseSize(), 0);
    // Only the library's own item appears, because a default library has sizes but no patterns.
    ASSERT_EQ(tree.items.size(), 1u);
    EXPECT_EQ(tree.items[0].text, c.shownName);
  }
  // Sizes put in front of existing ones keep the base on its size.
  GRLibrary lib;
  // The base starts at 1, which is M. Two sizes put in front move M to index 3, and the base must
  // follow to 1 + 2 = 3.
  BuildFront(lib);
  lib.MakeDefaultLib(2);
  EXPECT_EQ(Names(lib.GetSizes()), (std::vector<std::string>{"Default Size 1", "Default Size 2", "S", "M", "L"}));
  EXPECT_EQ(lib.GetSizes().GetBaseSize(), 3);
}

TEST_F(GRLibraryTest, LoadFromPatternListListsThePatternsLastFirst) {
  PatternList list;
  for (const char* name : {"A", "B", "C"}) {
    auto* p = new EPattern;
    p->SetName(name);
    list.AddTail(p);
  }
  // Only the first pattern, A, gets sizes, and the library is expected to end up with exactly
  // these.
  SetSizes(list.GetPatternAt(list.GetHeadPosition())->GetSizes(), {"XS", "S"}, 1);
  // A grade name takes the place of the pattern's own name in the library; A and C have none set
  // and appear under their own.
  list.GetPatternAt(list.FindIndex(1))->SetGradeName2("B rules");

  GRLibrary lib;
  lib.SetName("kept");
  lib.LoadFromPatternList(PatternList());  // an empty list changes nothing
  BuildFront(lib);
  lib.LoadFromPatternList(PatternList());
  EXPECT_EQ(PatternNames(lib), std::vector<std::string>{"Front"});

  lib.LoadFromPatternList(list);
  // Front is gone: a list with patterns replaces the library's patterns and sizes, though not its
  // name.
  EXPECT_EQ(PatternNames(lib), (std::vector<std::string>{"C", "B rules", "A"}));
  EXPECT_EQ(Names(lib.GetSizes()), (std::vector<std::string>{"XS", "S"}));
  EXPECT_EQ(lib.GetSizes().GetBaseSize(), 1);
  EXPECT_EQ(lib.GetName(), "kept");
  list.DestroyAll();
}

TEST_F(GRLibraryTest, AssignmentCopiesEveryPatternAndPoint) {
  GRLibrary source;
  BuildBackSleeve(source);
  source.SetName("src.grl");
  GRLibrary copy;
  BuildFront(copy);
  copy = source;
  // The reference makes the next line a self-assignment, which must not empty the library before
  // copying from it.
  const GRLibrary& same = copy;
  copy = same;
  EXPECT_EQ(copy.GetName(), "src.grl");
  EXPECT_EQ(Names(copy.GetSizes()), (std::vector<std::string>{"32", "34"}));
  ASSERT_EQ(PatternNames(copy), (std::vector<std::string>{"Back", "Sleeve"}));
  const std::vector<CDynamicEntity*> from = Points(PatternAt(source, 0));
  const std::vector<CDynamicEntity*> to = Points(PatternAt(copy, 0));
  ASSERT_EQ(to.size(), 3u);
  EXPECT_NE(to[0], from[0]);
  // Changing the source after the copy shows that the offsets are separate too, not just the point
  // objects.
  static_cast<GRInfoEnd*>(from[0])->GetOffsets()[0] = point2d(9, 9);
  EXPECT_EQ(static_cast<GRInfoEnd*>(to[0])->GetOffsets()[0].x, 1.23456789);
  EXPECT_EQ(static_cast<GRInfo*>(to[1])->GetLengthName(), "Dart");
}

// ---- the archive record ----

TEST_F(GRLibraryTest, TheArchiveRecordRoundTrips) {
  GRLibrary lib;
  BuildBackSleeve(lib);
  lib.SetName("rules.grl");
  const std::vector<BYTE> bytes = Store(lib);

  // Starts with other content, so anything that loading failed to replace would show up below.
  GRLibrary read;
  BuildFront(read);
  LoadInto(read, bytes);
  EXPECT_EQ(read.GetName(), "rules.grl");
  EXPECT_EQ(Names(read.GetSizes()), (std::vector<std::string>{"32", "34"}));
  EXPECT_EQ(read.GetSizes().GetBaseSize(), 0);
  ASSERT_EQ(PatternNames(read), (std::vector<std::string>{"Back", "Sleeve"}));
  const std::vector<CDynamicEntity*> points = Points(PatternAt(read, 0));
  ASSERT_EQ(points.size(), 3u);  // the unchanged adjustment point too: the archive keeps all
  EXPECT_EQ(static_cast<GRInfoEnd*>(points[0])->GetOffsets()[0].x, 1.23456789);
  ASSERT_EQ(points[1]->GetRuntimeClass(), RUNTIME_CLASS(GRInfo));
  EXPECT_EQ(static_cast<GRInfo*>(points[1])->GetLengthChanges()[1], -0.0625);
  // Storing the loaded library again must give identical bytes, which also covers stored data not
  // compared above.
  EXPECT_EQ(Store(read), bytes);
}

// A cut or foreign record throws and leaves the library as it was.
TEST_F(GRLibraryTest, ADamagedArchiveRecordChangesNothing) {
  GRLibrary lib;
  BuildBackSleeve(lib);
  const std::vector<BYTE> bytes = Store(lib);

  std::vector<std::vector<BYTE>> damaged;
  // Every proper prefix, from no bytes to all but the last. The full record is left out because it
  // loads.
  for (size_t n = 0; n < bytes.size(); ++n) damaged.emplace_back(bytes.begin(), bytes.begin() + static_cast<long>(n));
  {
    // A size set where a pattern belongs.
    CMemFile file;
    // Builds a record by hand in the order sizes, pattern count, pattern, name. The object is well
    // formed but of the wrong class, so the refusal can't come from running out of data.
    CArchive ar(&file, CArchive::store);
    GRSizes sizes;
    sizes.Serialize(ar);
    ar.WriteCount(1);
    ar.WriteObject(&sizes);
    ar << CString("x");
    // The archive buffers what it writes, so it must be flushed before the bytes are taken from
    // the file.
    ar.Flush();
    damaged.push_back(file.Detach());
  }
  for (size_t i = 0; i < damaged.size(); ++i) {
    GRLibrary read;
    BuildFront(read);
    read.SetName("before");
    // For the cut records i is also the number of bytes kept; the last i is the record with the
    // wrong class.
    EXPECT_THROW(LoadInto(read, damaged[i]), CArchiveException) << i;
    EXPECT_EQ(read.GetName(), "before");
    EXPECT_EQ(Names(read.GetSizes()), (std::vector<std::string>{"S", "M", "L"}));
    EXPECT_EQ(PatternNames(read), std::vector<std::string>{"Front"});
  }
}

}  // namespace

}  // namespace test_grlibrary
