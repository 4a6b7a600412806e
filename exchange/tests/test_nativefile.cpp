// The native text format: the reader on a hand-made file, its errors with their line,
// the version questions, the writer's exact output, and files written read back whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eellipse.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/erect.h"
#include "entities/etext.h"
#include "entities/insert.h"
#include "exchange/imports.h"
#include "exchange/nativefile.h"
#include "exchange/readerstrings.h"
#include "exchange/tests/dxfsupport.h"
#include "model/epattern.h"
#include "platform/tests/testsupport.h"

namespace test_nativefile {

using dxftest::Elements;
using dxftest::Patterns;
using dxftest::ScriptedQuestion;

namespace {

// The version letter, the length of the path, the path itself and six numbers. The length comes
// first so that a path may contain spaces.
const char kHeader[] = "A 5 x.ntv 1 1 0 0 0 0";

void ReadText(CNativeFile& f, const std::string& text, PatternList& out) {
  CMemFile mem(std::vector<BYTE>(text.begin(), text.end()));
  f.ReadFrom(mem, "/n/x.ntv", out);
}

// The string id of a failing read (negative: another cause), with the line reached and
// the pattern named; 0 when the text reads.
struct Outcome {
  long error = 0;
  long line = 0;
  std::string pattern;
};

// A null question stands for nobody to ask, which the reader takes as the answer No.
Outcome Try(const std::string& text, IQuestion* q = nullptr) {
  CNativeFile f;
  f.SetQuestion(q);
  Patterns p;
  Outcome o;
  try {
    ReadText(f, text, p.list);
  } catch (const CFileException& e) {
    // Two kinds of failure share one number: format errors give their positive string id, and
    // others, such as the end of the file, give the negated cause.
    o.error = e.m_cause == CFileException::genericException ? e.m_lOsError : -e.m_cause;
    o.line = f.GetLineCount();
    o.pattern = f.GetErrorName().str();
    // A failed read hands over nothing, not even patterns that were complete before the error.
    EXPECT_EQ(p.Count(), 0);
  }
  return o;
}

// One pattern named P holding the element records given.
std::string OnePattern(const std::string& elements) {
  return std::string(kHeader) + "\n1A 1 P (0, 0) 0 0 0 0 0 0\n" + elements + "\n0\n0";
}

// The process id keeps test programs running side by side from writing to the same file. The tests
// remove the file themselves.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("qm_native_") + std::to_string(::getpid()) + "_" + name))
      .string();
}

// Gives null for an element of another kind and also for a null pointer, so a failed lookup ends
// in the caller's ASSERT_TRUE and not in a crash.
template <class T>
T* As(entity* e) {
  return dynamic_cast<T*>(e);
}

void ExpectNear(point2d a, point2d b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
}

}  // namespace

TEST(NativeRead, HandMadeFile) {
  Patterns p;
  CNativeFile f;
  f.ReadPatterns("data/front.ntv", p.list);
  // This is the path stored inside the file, not the one it was opened by.
  EXPECT_EQ(f.GetHeaderPath(), CString("C:\\TVC\\front.ntv"));
  ASSERT_EQ(p.Count(), 2);

  EPattern* front = p[0];
  EXPECT_EQ(front->GetName(), CString("FRONT"));
  EXPECT_EQ(front->GetPosition(), point2d(10, -5));
  EXPECT_NEAR(front->GetRotation().GetDegrees(), 90.0, 1e-12);
  EXPECT_TRUE(front->GetInitRotFromPattern());
  EXPECT_TRUE(front->IsInverted());
  // The four round-trip elements close: the perimeter comes from them.
  EXPECT_TRUE(front->IsClosed());
  EXPECT_TRUE(front->GetFlag3());
  EXPECT_GT(front->GetPerim().GetSize(), 5);
  EXPECT_GT(front->GetRadius(), 2.0);

  // Building the perimeter regroups the elements: they are looked up by kind.
  auto els = Elements(*front);
  ASSERT_EQ(els.size(), 10u);
  // Finds the n-th element of a kind, counted from 0 in list order. The countdown runs just when
  // the letter matches, because && skips it otherwise: nth('T', 1) passes over the first text and
  // returns the second. The record text in d is not used here.
  auto nth = [&](char letter, int n) -> entity* {
    for (entity* e : els) {
      CString d;
      if (e->GetNativeData(d) == letter && n-- == 0) return e;
    }
    return nullptr;
  };
  // The four elements that make the perimeter come first in the list after the regrouping.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(els[i]->IsRoundTrip()) << i;
  EXPECT_EQ(nth('L', 0)->GetPlotType(), 1u);
  auto* bend = As<EArc>(nth('A', 0));
  ASSERT_TRUE(bend);
  EXPECT_NEAR(bend->GetSweepDegrees(), 180.0, 1e-9);
  ExpectNear(bend->GetStartPt(), point2d(4, 0), "arc start");
  auto* top = As<EPoly>(nth('P', 0));
  ASSERT_TRUE(top);
  EXPECT_EQ(top->GetPlotType(), 1u);  // "c"
  EXPECT_EQ(top->GetSize(), 3);
  auto* drill = As<EPoint>(nth('+', 0));
  ASSERT_TRUE(drill);
  EXPECT_FALSE(drill->IsRoundTrip());
  EXPECT_EQ(drill->GetPlotType(), 2u);
  EXPECT_EQ(drill->GetName(), CString("D1"));
  EXPECT_DOUBLE_EQ(drill->GetLength(), 0.5);
  EXPECT_NEAR(drill->GetDegrees(), 45, 1e-9);
  auto* hole = As<EArc>(nth('C', 0));
  ASSERT_TRUE(hole);
  EXPECT_TRUE(hole->IsClosed());
  EXPECT_DOUBLE_EQ(hole->GetRadius(), 0.25);
  auto* curve = As<EPoly>(nth('S', 0));
  ASSERT_TRUE(curve);
  EXPECT_TRUE(curve->IsCurve());
  EXPECT_EQ(curve->GetSize(), 4);  // across two lines
  auto* bez = As<EBezier>(nth('B', 0));
  ASSERT_TRUE(bez);
  // The whole record is compared, including the line break between the two curve points.
  CString line;
  bez->GetNativeData(line);
  EXPECT_EQ(line, CString("A 2 ((-0.5,0) (1,2) (0.5,0))\n ((-0.5,0) (3,2) (0.5,0)) 0 0"));
  auto* label = As<EText>(nth('T', 0));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->GetText(), CString("FRONT"));
  EXPECT_EQ(label->GetPosition(), point2d(2, 2.5));  // version B: the baseline
  EXPECT_DOUBLE_EQ(label->GetWidth(), 2.0);
  EXPECT_EQ(label->GetAlign(), 2u);
  auto* size = As<EText>(nth('T', 1));
  ASSERT_TRUE(size);
  EXPECT_EQ(size->GetText(), CString("SIZE"));
  ExpectNear(size->GetPosition(), point2d(2, 1.0), "version A text");  // halfway up
  EXPECT_EQ(size->GetAlign(), 1u);

  EPattern* back = p[1];
  EXPECT_FALSE(back->IsClosed());
  // One-point polyline, zero-length line and empty text are dropped.
  ASSERT_EQ(Elements(*back).size(), 1u);
}

TEST(NativeRead, MalformedFilesGiveTheirMessageAndLine) {
  struct Case {
    const char* what;
    std::string text;
    long error;
    long line;
  };
  const Case cases[] = {
      {"header letter", "B 5 x.ntv 1 1 0 0 0 0\n0", IDS_NTV_BAD_VERSION_LETTER, 1},
      {"record not a boolean", std::string(kHeader) + "\n2", IDS_NTV_EXPECTED_BOOLEAN, 2},
      {"plot letter", OnePattern("1A L 1 X 0 0 0\nA (0,0) (1,0) 0 0"), IDS_NTV_BAD_PLOT_TYPE, 3},
      {"entity letter", OnePattern("1A Q 1 P 0 0 0\nA (0,0) (1,0) 0 0"), IDS_NTV_BAD_ENTITY_LETTER, 3},
      {"element version", OnePattern("1B L 1 P 0 0 0\nA (0,0) (1,0) 0 0"), IDS_NTV_BAD_VERSION_LETTER, 3},
      {"text version", OnePattern("1A T 1 P 0 0 0\nC 1 x (0,0) 1 1 0 0 0 0 0"), IDS_NTV_BAD_VERSION_LETTER, 4},
      {"digit for a letter", OnePattern("1A 7 1 P 0 0 0\nA (0,0) (1,0) 0 0"), IDS_NTV_EXPECTED_LETTER, 3},
      {"number", OnePattern("1A C 1 P 0 0 0\nA (0,0) r 0 0"), IDS_NTV_EXPECTED_NUMBER, 4},
      {"integer", OnePattern("1A L x P 0 0 0\nA (0,0) (1,0) 0 0"), IDS_NTV_EXPECTED_NUMBER, 3},
      {"point without comma", OnePattern("1A L 1 P 0 0 0\nA (0 0) (1,0) 0 0"), IDS_NTV_EXPECTED_POINT, 4},
      {"point not closed", OnePattern("1A L 1 P 0 0 0\nA (0,0 (1,0) 0 0"), IDS_NTV_EXPECTED_POINT, 4},
      {"end inside a record", std::string(kHeader) + "\n1A 1 P (0, 0) 0 0 0 0 0 0\n1A L 1 P",
       -CFileException::endOfFile, 3},
      {"end before the last record", OnePattern("").substr(0, OnePattern("").size() - 2),
       -CFileException::endOfFile, 4},
  };
  for (const Case& c : cases) {
    Outcome o = Try(c.text);
    EXPECT_EQ(o.error, c.error) << c.what;
    EXPECT_EQ(o.line, c.line) << c.what;
  }
  // The same line record without a defect reads, so the errors above come from what each case
  // changed.
  EXPECT_EQ(Try(OnePattern("1A L 1 P 0 0 0\nA (0,0) (1,0) 0 0")).error, 0);
}

TEST(NativeRead, WrongDataVersionAsks) {
  // The X stands where the arc's own data version, A, belongs. The element version before the kind
  // letter is correct, so just the question is at stake.
  const std::string arc = OnePattern("1A A 1 P 0 0 0\nX (0,0) 1 0 90 0 0");
  ScriptedQuestion no(IQuestion::No);
  // Answering No turns the question into the ordinary version error.
  EXPECT_EQ(Try(arc, &no).error, IDS_NTV_BAD_VERSION_LETTER);
  ASSERT_EQ(no.asked.size(), 1u);
  EXPECT_EQ(no.asked[0], "Wrong arc version in file. Continue anyway?");
  EXPECT_EQ(Try(arc).error, IDS_NTV_BAD_VERSION_LETTER);  // no one to ask: No

  ScriptedQuestion yes(IQuestion::Yes);
  // After Yes the rest of the record is read as usual and the pattern is accepted.
  EXPECT_EQ(Try(arc, &yes).error, 0);
  EXPECT_EQ(Try(OnePattern("1A C 1 P 0 0 0\nZ (0,0) 1 0 0"), &yes).error, 0);
  EXPECT_EQ(yes.asked.back(), "Wrong circle version in file. Continue anyway?");
  EXPECT_EQ(Try(OnePattern("1A P 1 P 0 0 0\nZ 2 (0,0) (1,0) 0 0"), &yes).error, 0);
  EXPECT_EQ(yes.asked.back(), "Wrong line version in file. Continue anyway?");
  // A line takes any letter; a mark before "A" asks.
  const size_t before = yes.asked.size();
  EXPECT_EQ(Try(OnePattern("1A L 1 P 0 0 0\nq (0,0) (1,0) 0 0"), &yes).error, 0);
  // The count has not grown, so the letter q was taken without a question.
  EXPECT_EQ(yes.asked.size(), before);
  EXPECT_EQ(Try(OnePattern("1A L 1 P 0 0 0\n# (0,0) (1,0) 0 0"), &no).error, IDS_NTV_BAD_VERSION_LETTER);
}

TEST(NativeRead, FailedImportNamesThePatternAndKeepsTheCallersList) {
  const std::string path = TempPath("bad.ntv");
  {
    // Binary mode keeps the line ends as written on every platform.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const std::string text = std::string(kHeader) + "\n1A 2 OK (0, 0) 0 0 0 0 0 0\n0" +
                             "\n1A 6 SLEEVE (0, 0) 0 0 0 0 0 0\n1A E 1 P 0 0 0\nA (0,0) 1, 2, 0 0 0 0" +
                             "\n1A L 1 Z 0 0 0\nA (0,0) (1,0) 0 0\n0\n0";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  Patterns p;
  // A pattern the caller already had; the import may add to the list but must not disturb it.
  p.list.AddTail(new EPattern);
  CString message;
  EXPECT_EQ(ImportNativeFile(path.c_str(), p.list, message), ImportResult::failed);
  // Pattern OK had been read without error, yet it is not added: an import delivers the whole file
  // or nothing.
  EXPECT_EQ(p.Count(), 1);
  EXPECT_EQ(message, CString(path + "\nPattern: SLEEVE\nBad PLOT TYPE\non line 7"));
  std::remove(path.c_str());

  EXPECT_EQ(ImportNativeFile("data/no_such.ntv", p.list, message), ImportResult::failed);
  // The file never opened, so there is no pattern to name and no line to give.
  EXPECT_EQ(message, CString("data/no_such.ntv\nPattern: \nFile Error"));
  EXPECT_EQ(p.Count(), 1);
}

namespace {

// A pattern with every kind the writer gives, keeping its own perimeter of 40 points.
EPattern* EveryKind() {
  // The caller takes ownership; both tests hand the pattern to a list straight away.
  auto* p = new EPattern;
  p->SetName("ALL KINDS");
  p->SetPosition(point2d(1.5, -2.25));
  angle a;
  a.SetDegrees(30);
  p->SetRotation(a);
  p->SetInitRotFromPattern(true);
  CEntityList& l = p->GetEntList();
  auto* line = new ELine(point2d(0, 0), point2d(4, 0));
  line->SetPlotType(1, false);
  line->SetAlign(1);
  l.AddTail(line);
  // The arc begins at (4, 0), where the line ends: centre (4, 1), radius 1, start angle -90
  // degrees.
  l.AddTail(new EArc(point2d(4, 1), 1.0, -GEOM_PI / 2, GEOM_PI / 2));
  auto* hole = new EArc(point2d(2, 1), 0.125);
  hole->SetPlotType(3, false);
  l.AddTail(hole);
  CPoly pts;
  for (int i = 0; i < 12; ++i) pts.Add(point2d(i * 0.25, 2 + (i % 2) * 0.125));
  auto* curve = new EPoly(pts);
  curve->SetCurve(true);
  curve->SetAlign(2);
  l.AddTail(curve);
  auto* dot = new EPoint(point2d(1, 1));
  // A name of nothing but blanks, and further down a label that starts with one, are hard cases
  // for a format that separates its fields by spaces.
  dot->SetName(CString("  "));
  dot->SetSize(0.25);
  l.AddTail(dot);
  CBezier bez;
  bez.Add(bezpoint(point2d(0, 3), point2d(-0.5, 0), point2d(0.5, 0)));
  bez.Add(bezpoint(point2d(3, 3), point2d(-0.5, 0.5), point2d(0.5, -0.5)));
  l.AddTail(new EBezier(bez));
  auto* label = new EText(point2d(2, 0.5), " ALL KINDS", 0.5, 0.0, GEOM_PI / 6);
  label->SetWidth(3.0);
  l.AddTail(label);
  l.AddTail(new EEllipse(point2d(1, -1), 0.5, 0.25, 0.5, 1));
  l.AddTail(new ERect(point2d(3, -1), point2d(3.5, -0.5)));
  // An insert has no record in the file, so the round trip below leaves it out of the expected
  // elements.
  l.AddTail(new EInsert);
  p->MakePerim();
  // The points are replaced after MakePerim so that the golden file holds these 40 known ones and
  // not a computed outline.
  CPoly& perim = p->GetPerim();
  perim.SetSize(0);
  for (int i = 0; i < 40; ++i) perim.Add(point2d(i * 0.125, i % 3 == 0 ? 0.5 : -0.5));
  return p;
}

}  // namespace

TEST(NativeWrite, GoldenFile) {
  Patterns p;
  p.list.AddTail(EveryKind());
  p.list.AddTail(new EPattern);  // not selected
  p[0]->SetSelected(true);
  const std::string path = TempPath("golden.ntv");
  CString message;
  ASSERT_TRUE(ExportNativeFile(path.c_str(), p.list, false, message)) << message.c_str();
  const std::string written = testsupport::ReadAll(path);
  std::remove(path.c_str());
  // The path contains the process id and differs from run to run, so this part is built here and
  // the golden file holds just what follows it.
  const std::string header = "A " + std::to_string(path.size()) + " " + path + " 1 1 0 0 0 0";
  ASSERT_EQ(written.substr(0, header.size()), header);
  EXPECT_EQ(written.substr(header.size()), testsupport::ReadAll("data/native_golden.ntv"));
  // The 40 points break their lines once one has reached 62 characters.
  const size_t first = written.find("\n40 (");
  ASSERT_NE(first, std::string::npos);
  const size_t end = written.find('\n', first + 1);
  // Less 3 leaves the length of the line without the two digits of the count. The break comes
  // after the point that reaches 62, so the line may run over by part of one point, for which 14
  // characters are allowed.
  EXPECT_GE(end - first - 3, 62u);
  EXPECT_LT(end - first - 3, 62u + 14u);

  // An empty selection is the header and its end.
  p[0]->SetSelected(false);
  ASSERT_TRUE(ExportNativeFile(path.c_str(), p.list, false, message));
  EXPECT_EQ(testsupport::ReadAll(path), header + "\n0");
  Patterns none;
  // A file without patterns is a valid import with an empty result, not an error.
  EXPECT_EQ(ImportNativeFile(path.c_str(), none.list, message), ImportResult::ok);
  EXPECT_EQ(none.Count(), 0);
  std::remove(path.c_str());
}

TEST(NativeWrite, WrittenFilesReadBackWhole) {
  Patterns source;
  {
    CNativeFile f;
    f.ReadPatterns("data/front.ntv", source.list);
  }
  source.list.AddTail(EveryKind());
  const std::string path = TempPath("round.ntv");
  CString message;
  // With true every pattern is written, selected or not; the golden test passes false and gets
  // just the selected one.
  ASSERT_TRUE(ExportNativeFile(path.c_str(), source.list, true, message)) << message.c_str();
  Patterns back;
  ASSERT_EQ(ImportNativeFile(path.c_str(), back.list, message), ImportResult::ok) << message.c_str();
  std::remove(path.c_str());
  // This must stop the test on a mismatch, because the loop indexes both lists by the same number.
  ASSERT_EQ(back.Count(), source.Count());
  for (int i = 0; i < source.Count(); ++i) {
    EPattern* a = source[i];
    EPattern* b = back[i];
    SCOPED_TRACE(a->GetName().c_str());
    EXPECT_EQ(b->GetName(), a->GetName());
    EXPECT_EQ(b->GetPosition(), a->GetPosition());
    // The angle passes through decimal text, so it is compared with a tolerance where the position
    // is compared exactly.
    EXPECT_NEAR(b->GetRotation().rads, a->GetRotation().rads, 1e-6);
    EXPECT_EQ(b->IsClosed(), a->IsClosed());
    EXPECT_EQ(b->GetInitRotFromPattern(), a->GetInitRotFromPattern());
    EXPECT_EQ(b->IsInverted(), a->IsInverted());
    // The written file is compared with the seamless list, not with the pattern's own elements.
    // The unique_ptr frees the list object; the elements in it are freed by DestroyAll at the end
    // of the loop body.
    std::unique_ptr<CEntityList> want(a->GetSeamlessList(false));
    auto got = Elements(*b);
    std::vector<entity*> expected;
    for (POSITION pos = want->GetHeadPosition(); pos;) {
      entity* e = want->GetNextEntity(pos);
      if (!dynamic_cast<EInsert*>(e)) expected.push_back(e);
    }
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k) {
      CString x, y;
      // Each call returns the kind letter and fills its string with the record text, so the
      // comparison of x and y has to come after this line.
      EXPECT_EQ(got[k]->GetNativeData(y), expected[k]->GetNativeData(x)) << k;
      EXPECT_EQ(y, x) << k;
      // An element that carries a seam comes back without the round-trip mark, even if the source
      // had it.
      EXPECT_EQ(got[k]->IsRoundTrip(), expected[k]->IsRoundTrip() && !expected[k]->HasSeam()) << k;
      const unsigned plot = expected[k]->GetPlotType();
      EXPECT_EQ(got[k]->GetPlotType(), plot == 3 ? 2u : plot) << k;  // Cutter 2 has no letter
      EXPECT_EQ(got[k]->GetAlign(), expected[k]->GetAlign()) << k;
      EXPECT_EQ(got[k]->IsClosed(), expected[k]->IsClosed()) << k;
    }
    // This comes last because the expected pointers refer to elements of this list.
    want->DestroyAll();
  }
}

}  // namespace test_nativefile
