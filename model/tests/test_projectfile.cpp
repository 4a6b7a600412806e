// The project file on disk: a full round trip, saves that fail without harm, damaged
// files that fail cleanly, and the sample project kept in samples/.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "entities/epoly.h"
#include "entities/notch.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/projectfile.h"
#include "model/tests/projectfixture.h"
#include "platform/exceptions.h"
#include "samples/shirtproject.h"

namespace test_projectfile {

namespace fs = std::filesystem;
using namespace projecttest;

namespace {

using Bytes = std::vector<BYTE>;

// Reads the file in binary so that the bytes compare exactly. A file that cannot be opened gives
// an empty vector instead of an error, so a comparison with real saved bytes then fails at the
// comparison.
Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is flushed and closed on return, so the caller can
// open the file at once; an empty vector still creates a file, of length zero.
void WriteAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test a directory of its own, so Entries() sees only what that test and its saves put
// there, and two tests can use the same file name.
class ProjectFileTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    // mkdtemp overwrites the X characters in place, so the template must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/qm_projectfile_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    ProjectTest::TearDown();
  }
  // Returns a temporary string: Path(...).c_str() is valid only within the full expression that
  // uses it. Keep the string in a variable when the pointer is needed longer.
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // Directory iteration leaves out "." and ".." but counts other names that begin with a dot, so a
  // hidden temporary left by a save raises the number.
  int Entries() const { return static_cast<int>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }

  fs::path dir_;
};

// 2 patterns (one with a revision record and a notch), 2 materials, 3 tables, 5 copies
// with flips and groups, and one attached element of the project's own.
void FillFull(CProject& project) {
  // Related numbers are set apart, as with 2, 3 and 1 for the next three setters, so that a reader
  // that mixes these fields up is caught by ExpectSamePattern.
  EPattern* front = Square("Front", 3, 4, {1.25});
  front->SetCopiesRequired(2);
  front->SetQuotaMultiplier(3);
  front->SetDoNotExceed(1);
  front->SetRotation(angle(0.5));
  front->SetPosition({1.5, -2.25});
  front->SetInverted(true);
  front->SetFlag3(true);
  front->SetFlag5(false);
  front->SetInitRotFromPattern(true);
  front->SetRotConstraint(2);
  front->SetRotStep(90.0f);
  front->SetReserved(77);
  front->SetPatFillStyle(1);
  front->SetCopyFillStyle(1);
  front->SetPatFillColor(RGB(1, 2, 3));
  front->SetCopyFillColor(RGB(4, 5, 6));
  front->SetGroup(9);
  front->SetSelected(true);
  // The line break is part of the value: the name has to come back as one string, not cut at the
  // newline.
  front->SetGradeName("Shirts\nRegular");
  front->GetSizes().Add("M");
  front->GetSizes().Add("L");
  front->GetSizes().SetBaseSize(1);
  auto* rev = new CRevisionInfo;
  rev->SetVersion(4);
  rev->SetTime(1234567890);
  rev->SetComment("longer hem");
  rev->SetUser("cutter");
  front->GetRevisionList().AddTail(rev);

  EPattern* back = Square("Back", 5, 2);
  back->SetCopiesRequired(3);
  back->SetFlag6(false);
  back->SetPerimOrderOption(true);
  // Front becomes pattern 0 and Back pattern 1. The copies are matched by this position after
  // loading, and the counts of copies made are checked by it as well.
  project.m_Patterns.AddTail(front);
  project.m_Patterns.AddTail(back);

  Material* cotton = NewMaterial(project, "Cotton", 2);
  // 41.5, 33.25 and 0.125 are exact binary fractions, so the exact comparisons later cannot fail
  // merely because a value passed through a narrower floating type.
  cotton->m_PlotSpeed = 41.5;
  cotton->m_CutSpeed = 33.25;
  cotton->m_Width = 58.0;
  cotton->m_ReservedA = 0.125;
  cotton->SetColor(RGB(10, 20, 30), false);
  cotton->m_Pattern = Material::PLAID;
  cotton->m_StripeColor = RGB(200, 0, 0);
  cotton->m_PatOffset = point2d(1.5, 2.5);
  cotton->m_PatRepeat = point2d(4.0, 6.0);
  cotton->m_ReservedB = 9.5;
  cotton->SetCurTable(2);
  Material* lining = NewMaterial(project, "Lining", 1);
  lining->m_Width = 45.0;

  // The five placements use Front twice and Back three times, Back on both materials. Those
  // totals, 2 and 3, are what the round trip expects from GetCopiesMade(), so a copy added here
  // changes that test.
  Place(*cotton->m_Tables[0], front, {4, -5}, true, false, 1);
  Place(*cotton->m_Tables[0], back, {12, -5}, false, true, 1);
  // The literal lies about 2e-13 above pi, so it is not an exact half turn. Angle, cosine and sine
  // are each compared exactly, so a load that rounds the angle to a neat value is noticed.
  Place(*cotton->m_Tables[1], front, {4, -15}, true, true, 0, 3.14159265359);
  Place(*cotton->m_Tables[1], back, {20, -8}, false, false, 2, 1.0);
  // The returned pointer is kept because this is the one copy here that is given auxiliary points.
  // It makes the point loop in ExpectSameMaterial compare something.
  Copy* last = Place(*lining->m_Tables[0], back, {7, -7}, false, false, 2);
  last->GetAuxPoly().Add(point2d(1, 2));
  last->GetAuxPoly().Add(point2d(3, 4));

  auto* dyn = new CDynTest;
  // All eight bytes differ, so a value cut to 32 bits or read in another byte order cannot compare
  // equal.
  dyn->SetValue(0x1122334455667788ull);
  project.m_DynList.AddTail(dyn);
  // Selects Lining, the second material. An index other than zero shows that the choice was read
  // from the file.
  project.SetCurMaterialIndex(1);
}

// Here a is the original and b the loaded pattern. Numbers are compared exactly, with no
// tolerance. An ASSERT leaves only this function, so the caller goes on to the next pattern and
// reports that one too.
void ExpectSamePattern(const EPattern& a, const EPattern& b) {
  SCOPED_TRACE(a.GetName().c_str());
  EXPECT_EQ(a.GetName(), b.GetName());
  EXPECT_EQ(a.IsSelected(), b.IsSelected());
  EXPECT_EQ(a.GetRotation().rads, b.GetRotation().rads);
  EXPECT_EQ(a.GetRotation().cosine, b.GetRotation().cosine);
  EXPECT_EQ(a.GetRotation().sine, b.GetRotation().sine);
  EXPECT_EQ(a.GetPosition(), b.GetPosition());
  EXPECT_EQ(a.IsInverted(), b.IsInverted());
  EXPECT_EQ(a.IsClosed(), b.IsClosed());
  EXPECT_EQ(a.AreSeamsClosed(), b.AreSeamsClosed());
  EXPECT_EQ(a.GetFlag3(), b.GetFlag3());
  EXPECT_EQ(a.GetPerimOrderOption(), b.GetPerimOrderOption());
  EXPECT_EQ(a.GetFlag5(), b.GetFlag5());
  EXPECT_EQ(a.GetFlag6(), b.GetFlag6());
  EXPECT_EQ(a.GetInitRotFromPattern(), b.GetInitRotFromPattern());
  EXPECT_EQ(a.GetRotConstraint(), b.GetRotConstraint());
  EXPECT_EQ(a.GetRotStep(), b.GetRotStep());
  EXPECT_EQ(a.GetReserved(), b.GetReserved());
  EXPECT_EQ(a.GetCopiesRequired(), b.GetCopiesRequired());
  EXPECT_EQ(a.GetQuotaMultiplier(), b.GetQuotaMultiplier());
  EXPECT_EQ(a.GetDoNotExceed(), b.GetDoNotExceed());
  EXPECT_EQ(a.GetPatFillStyle(), b.GetPatFillStyle());
  EXPECT_EQ(a.GetCopyFillStyle(), b.GetCopyFillStyle());
  EXPECT_EQ(a.GetPatFillColor(), b.GetPatFillColor());
  EXPECT_EQ(a.GetCopyFillColor(), b.GetCopyFillColor());
  EXPECT_EQ(a.GetStoredArea(), b.GetStoredArea());
  EXPECT_EQ(a.GetRadius(), b.GetRadius());
  EXPECT_EQ(a.GetGroup(), b.GetGroup());
  EXPECT_EQ(a.GetGradeName(), b.GetGradeName());
  // The sizes must agree before the loop, which indexes both lists up to the length of the first.
  ASSERT_EQ(a.GetSizes().GetSize(), b.GetSizes().GetSize());
  for (int i = 0; i < a.GetSizes().GetSize(); ++i) EXPECT_EQ(a.GetSizes()[i], b.GetSizes()[i]);
  EXPECT_EQ(a.GetSizes().GetBaseSize(), b.GetSizes().GetBaseSize());

  // The loop below stops as soon as either list ends. Only the equal counts checked here make it
  // cover both lists completely.
  ASSERT_EQ(a.GetEntList().GetCount(), b.GetEntList().GetCount());
  for (POSITION pa = a.GetEntList().GetHeadPosition(), pb = b.GetEntList().GetHeadPosition(); pa && pb;) {
    entity* ea = a.GetEntList().GetNextEntity(pa);
    entity* eb = b.GetEntList().GetNextEntity(pb);
    // Entities are held through a base pointer, so the class name is compared to show that a line
    // or polyline came back as the same kind of entity.
    EXPECT_STREQ(ea->GetRuntimeClass()->m_lpszClassName, eb->GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(ea->GetStartPt(), eb->GetStartPt());
    EXPECT_EQ(ea->GetEndPt(), eb->GetEndPt());
    EXPECT_EQ(ea->HasSeam(), eb->HasSeam());
    EXPECT_EQ(ea->GetSeamWidth(), eb->GetSeamWidth());
    // This counts attached elements of all kinds, while the loop below looks into notches alone.
    ASSERT_EQ(ea->GetDynEntList().GetCount(), eb->GetDynEntList().GetCount());
    POSITION na = ea->GetDynEntList().GetHeadPositionOfKind(RUNTIME_CLASS(ENotch));
    POSITION nb = eb->GetDynEntList().GetHeadPositionOfKind(RUNTIME_CLASS(ENotch));
    while (na && nb) {
      // The cast is valid because GetNextOfKind is asked for ENotch objects. The call also
      // advances the position, which must therefore be used once per round.
      auto* x = static_cast<ENotch*>(ea->GetDynEntList().GetNextOfKind(na, RUNTIME_CLASS(ENotch)));
      auto* y = static_cast<ENotch*>(eb->GetDynEntList().GetNextOfKind(nb, RUNTIME_CLASS(ENotch)));
      EXPECT_EQ(x->GetDistance(), y->GetDistance());
      EXPECT_EQ(x->GetStyle(), y->GetStyle());
      EXPECT_EQ(x->GetDepth(), y->GetDepth());
      // A notch points back at the entity it sits on. After loading, that must be the new entity
      // eb, not an address from the original project.
      EXPECT_EQ(y->GetOwner(), eb);
    }
  }
  const CPoly& qa = a.GetPerim();
  const CPoly& qb = b.GetPerim();
  ASSERT_EQ(qa.GetSize(), qb.GetSize());
  for (int i = 0; i < qa.GetSize(); ++i) EXPECT_EQ(qa[i], qb[i]);

  const CRevisionInfoList& ra = a.GetRevisionList();
  const CRevisionInfoList& rb = b.GetRevisionList();
  ASSERT_EQ(ra.GetCount(), rb.GetCount());
  for (POSITION pa = ra.GetHeadPosition(), pb = rb.GetHeadPosition(); pa && pb;) {
    const CRevisionInfo* x = ra.GetNextRevision(pa);
    const CRevisionInfo* y = rb.GetNextRevision(pb);
    EXPECT_EQ(x->GetVersion(), y->GetVersion());
    EXPECT_EQ(x->GetTime(), y->GetTime());
    EXPECT_EQ(x->GetComment(), y->GetComment());
    EXPECT_EQ(x->GetUser(), y->GetUser());
  }
}

// Both projects are passed in because a copy refers to its pattern by pointer. The addresses
// differ between the projects, so the pattern's position in its own list is compared instead.
void ExpectSameMaterial(const CProject& pa, const Material& a, const CProject& pb, const Material& b) {
  SCOPED_TRACE(a.m_Name.c_str());
  EXPECT_EQ(a.m_Name, b.m_Name);
  EXPECT_EQ(a.m_PlotSpeed, b.m_PlotSpeed);
  EXPECT_EQ(a.m_CutSpeed, b.m_CutSpeed);
  EXPECT_EQ(a.m_Width, b.m_Width);
  EXPECT_EQ(a.m_ReservedA, b.m_ReservedA);
  EXPECT_EQ(a.GetColor(), b.GetColor());
  EXPECT_EQ(a.GetCurTableIndex(), b.GetCurTableIndex());
  EXPECT_EQ(a.m_Pattern, b.m_Pattern);
  EXPECT_EQ(a.m_StripeColor, b.m_StripeColor);
  EXPECT_EQ(a.m_PatOffset, b.m_PatOffset);
  EXPECT_EQ(a.m_PatRepeat, b.m_PatRepeat);
  EXPECT_EQ(a.m_ReservedB, b.m_ReservedB);
  ASSERT_EQ(a.m_Tables.GetSize(), b.m_Tables.GetSize());
  for (int t = 0; t < a.m_Tables.GetSize(); ++t) {
    const CTable& ta = *a.m_Tables[t];
    const CTable& tb = *b.m_Tables[t];
    EXPECT_EQ(ta.GetName(), tb.GetName());
    ASSERT_EQ(ta.GetCopyList().GetCount(), tb.GetCopyList().GetCount());
    for (POSITION ca = ta.GetCopyList().GetHeadPosition(), cb = tb.GetCopyList().GetHeadPosition(); ca && cb;) {
      const Copy* x = ta.GetCopyList().GetNextCopy(ca);
      const Copy* y = tb.GetCopyList().GetNextCopy(cb);
      // Each copy is on the pattern of the same place in its own project.
      EXPECT_EQ(pa.m_Patterns.PartNmbr(x->GetPattern()), pb.m_Patterns.PartNmbr(y->GetPattern()));
      // Equal positions alone do not show that the pointer leads into the loaded project; finding
      // it in that project's list does.
      EXPECT_NE(pb.m_Patterns.Find(y->GetPattern()), nullptr);
      // The address is compared, not the content: the copy must point at the table that holds it
      // in the loaded project.
      EXPECT_EQ(y->GetTable(), &tb);
      // A copy holds a pointer to its material's colour. It has to be the address of the loaded
      // material's own member, so that a later colour change reaches the copy.
      EXPECT_EQ(y->GetColor(), &b.m_Color);
      EXPECT_EQ(x->GetGroup(), y->GetGroup());
      EXPECT_EQ(x->GetHFlip(), y->GetHFlip());
      EXPECT_EQ(x->GetVFlip(), y->GetVFlip());
      EXPECT_EQ(x->GetPosition(), y->GetPosition());
      EXPECT_EQ(x->GetRotation().rads, y->GetRotation().rads);
      EXPECT_EQ(x->GetRotation().cosine, y->GetRotation().cosine);
      EXPECT_EQ(x->GetRotation().sine, y->GetRotation().sine);
      ASSERT_EQ(x->GetAuxPoly().GetSize(), y->GetAuxPoly().GetSize());
      for (int i = 0; i < x->GetAuxPoly().GetSize(); ++i) EXPECT_EQ(x->GetAuxPoly()[i], y->GetAuxPoly()[i]);
      // This holds even for the copy that was selected before saving, because the selection of
      // copies is not in the file. The selection of patterns is, and ExpectSamePattern compares
      // it.
      EXPECT_FALSE(y->IsSelected());
    }
  }
}

// The full project saved at path: the old file a failed save must keep, byte for byte.
Bytes SaveFull(CProject& project, const std::string& path) {
  // Returns what is on disk, read back after the save, and leaves the project filled so that the
  // caller can go on changing it.
  FillFull(project);
  SaveProject(path.c_str(), project);
  return ReadAll(path);
}

TEST_F(ProjectFileTest, RoundTripRestoresEveryArchivedField) {
  CProject original;
  FillFull(original);
  // What the file does not hold: bump lines, efficiency, the copies' selection.
  CTable& first = *original.m_Materials.GetHead()->m_Tables[0];
  first.GetCopyList().GetCopyAt(first.GetCopyList().GetHeadPosition())->SetSelected(true);
  first.CompileStats();
  tfm2d view;
  ColorDC dc(&view);
  first.InsertBumpLine(dc);
  first.GetCopyList().UpdateData();
  first.CompileStats();
  double efficiency, used, length;
  first.Efficiency(original.m_Materials.GetHead(), &efficiency, &used, &length, 0.5);
  // Guards the check made after loading: an efficiency that was zero before the save would make
  // the later zero prove nothing.
  ASSERT_NE(first.GetEfficiency(), 0.0);

  const std::string path = Path("full.pat");
  SaveProject(path.c_str(), original);
  const Bytes saved = ReadAll(path);

  CProject loaded;
  // The target starts with a material of its own. The open must replace it: the count checked
  // below is 2, where appending would give 3.
  NewMaterial(loaded, "Replaced", 1);
  OpenProject(path.c_str(), loaded);

  ASSERT_EQ(loaded.m_Patterns.GetCount(), 2);
  for (POSITION a = original.m_Patterns.GetHeadPosition(), b = loaded.m_Patterns.GetHeadPosition(); a && b;)
    ExpectSamePattern(*original.m_Patterns.GetNextPattern(a), *loaded.m_Patterns.GetNextPattern(b));
  ASSERT_EQ(loaded.m_Materials.GetCount(), 2);
  for (POSITION a = original.m_Materials.GetHeadPosition(), b = loaded.m_Materials.GetHeadPosition(); a && b;)
    ExpectSameMaterial(original, *original.m_Materials.GetNext(a), loaded, *loaded.m_Materials.GetNext(b));
  EXPECT_EQ(loaded.GetCurMaterialIndex(), 1);
  ASSERT_EQ(loaded.m_DynList.GetCount(), 1);
  // The list holds base pointers, so the cast shows that the element was rebuilt as its real class
  // and not merely counted.
  auto* dyn = dynamic_cast<CDynTest*>(loaded.m_DynList.GetHead());
  ASSERT_NE(dyn, nullptr);
  EXPECT_EQ(dyn->GetValue(), 0x1122334455667788ull);
  // Front was saved selected and Back was not, so one selected pattern must come back.
  EXPECT_EQ(loaded.GetNumSel(), 1);

  ExpectCopiesOwnedSoundly(loaded);
  EXPECT_EQ(loaded.m_Patterns.PartPtr(0)->GetCopiesMade(), 2);
  EXPECT_EQ(loaded.m_Patterns.PartPtr(1)->GetCopiesMade(), 3);

  const CTable& again = *loaded.m_Materials.GetHead()->m_Tables[0];
  EXPECT_EQ(again.GetBumpLineSize(), 0);
  EXPECT_EQ(again.GetEfficiency(), 0.0);
  EXPECT_EQ(again.GetSelCount(), 0);

  // Saved again, the loaded project gives the same file.
  const std::string second = Path("again.pat");
  SaveProject(second.c_str(), loaded);
  // Compared through EXPECT_TRUE so that a mismatch does not print both files byte by byte.
  EXPECT_TRUE(ReadAll(second) == saved);
  // Only full.pat and again.pat may be there; a third entry would be a temporary left by a save.
  EXPECT_EQ(Entries(), 2);
}

// Three causes of refusal are tried in turn: too many patterns, too many copies on one table, and
// a path that cannot be created. After each one the file at path must still hold the bytes first
// saved.
TEST_F(ProjectFileTest, ARefusedSaveKeepsTheOldFile) {
  const std::string path = Path("big.pat");
  CProject small;
  const Bytes before = SaveFull(small, path);

  // 65536 patterns do not fit the file's 16-bit count: refused, not truncated.
  CProject big;
  // 65536 is 2 to the 16th, one more than a 16-bit count can hold. Cut to 16 bits it would be
  // written as 0, and the file would claim to have no patterns.
  for (int i = 0; i < 65536; ++i) big.m_Patterns.AddTail(new EPattern);
  CString error;
  EXPECT_FALSE(SaveProject(path.c_str(), big, error));
  EXPECT_NE(std::string(error).find("65536 patterns"), std::string::npos) << error.c_str();
  EXPECT_NE(std::string(error).find("big.pat"), std::string::npos) << error.c_str();
  EXPECT_TRUE(ReadAll(path) == before);
  EXPECT_EQ(Entries(), 1);

  // So do 65536 copies on one table.
  Material* m = small.m_Materials.GetHead();
  // FillFull already put two copies on this table, so 65534 more make 65536 exactly.
  for (int i = 0; i < 65536 - 2; ++i) Place(*m->m_Tables[0], small.m_Patterns.PartPtr(1), {1, -1});
  EXPECT_FALSE(SaveProject(path.c_str(), small, error));
  EXPECT_NE(std::string(error).find("65536"), std::string::npos) << error.c_str();
  EXPECT_TRUE(ReadAll(path) == before);

  // A folder that cannot be written.
  WriteAll(Path("plain"), Bytes{1});
  // "plain" is an ordinary file, so nothing can be created below it. Unlike a directory without
  // write permission, this also stops a process running as root.
  const std::string below = Path("plain") + "/shirt.pat";
  CProject one;
  one.m_Patterns.AddTail(Square("one"));
  EXPECT_FALSE(SaveProject(below.c_str(), one, error));
  EXPECT_NE(std::string(error).find("shirt.pat"), std::string::npos) << error.c_str();
  EXPECT_TRUE(ReadAll(path) == before);
  // The two entries are big.pat and plain; none of the three refused saves left a temporary.
  EXPECT_EQ(Entries(), 2);
}

// A project of about a megabyte: polylines of many points.
void FillMegabyte(CProject& project) {
  // Four polylines of 16400 points are 65600 points. At two 8-byte numbers a point that makes
  // 1049600 bytes, enough to pass the size check in the test below.
  auto* p = new EPattern;
  p->SetName("big");
  for (int k = 0; k < 4; ++k) {
    CPoly poly;
    // The i % 7 term adds a sawtooth from 0 to 0.006, so the points do not all lie on one straight
    // line.
    for (int i = 0; i < 16400; ++i) poly.Add(point2d(0.02 * i, k + 0.001 * (i % 7)));
    p->GetEntList().AddTail(new EPoly(poly));
  }
  project.m_Patterns.AddTail(p);
}

TEST_F(ProjectFileTest, ASaveBeyondTheFileSizeLimitSaysSoAndKeepsTheOldFile) {
  const std::string path = Path("shirt.pat");
  CProject old;
  const Bytes before = SaveFull(old, path);
  CProject big;
  FillMegabyte(big);
  // Makes sure that the save really runs into the limit of 65536 bytes set below.
  ASSERT_GT(SaveProjectToBytes(big).size(), 1000000u);

  // The signal's default action would end the process: the save must set it aside.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_DFL);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit limit = saved;
  // Only the soft limit is lowered. A process may raise that again up to the hard limit, which
  // stays as it was, so the restore below works without privileges.
  limit.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  CString error;
  // The result is kept and checked later, because the limit holds for every file this process
  // writes. A test report written now could hit it too, so the limit and the signal are put back
  // first.
  const bool saved_ok = SaveProject(path.c_str(), big, error);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved_ok);
  EXPECT_NE(std::string(error).find("The file is too large for this disk or folder"), std::string::npos)
      << error.c_str();
  EXPECT_NE(std::string(error).find("shirt.pat"), std::string::npos) << error.c_str();
  EXPECT_TRUE(ReadAll(path) == before);
  EXPECT_EQ(Entries(), 1);  // no temporary left
}

TEST_F(ProjectFileTest, ASaveOntoAFolderSaysItIsAFolder) {
  fs::create_directory(Path("shirt.pat"));
  CProject one;
  one.m_Patterns.AddTail(Square("one"));
  CString error;
  EXPECT_FALSE(SaveProject(Path("shirt.pat").c_str(), one, error));
  EXPECT_NE(std::string(error).find("is a folder"), std::string::npos) << error.c_str();
  // Replacing a directory by a file can fail with an error that reads like missing permission. The
  // message has to name the real cause.
  EXPECT_EQ(std::string(error).find("denied"), std::string::npos) << error.c_str();
  EXPECT_TRUE(fs::is_directory(Path("shirt.pat")));
  EXPECT_EQ(Entries(), 1);
}

TEST_F(ProjectFileTest, TheNextSaveRemovesTemporariesOfSavesThatWereKilled) {
  // A process that has ended: its pid is free until the system hands it out again.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves with _exit so that it does not run exit handlers or write out the output
  // buffers it inherited from the test process.
  if (child == 0) _exit(0);
  // Waiting also reaps the child. Until then it would stay in the process table as a zombie and
  // its pid would still count as existing.
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  // The name is made of a dot, the target's file name, the pid, a number and .tmp. The target here
  // is other.pat while the save below writes shirt.pat, so the clean-up must reach beyond its own
  // target.
  const std::string dead = "." + std::string("other.pat.") + std::to_string(child) + ".0.tmp";
  const std::string mine = ".other.pat." + std::to_string(getpid()) + ".7.tmp";  // a save under way here
  // Process 1 is always there on a Unix system, which makes it a dependable example of a live
  // process that is not this one.
  const std::string alive = ".other.pat.1.0.tmp";                                   // of a running process
  // Only the number between the pid and .tmp is absent. The pid is the dead one, so the shape of
  // the name alone must protect this file.
  const std::string like = ".notes." + std::to_string(child) + ".tmp";               // not our pattern
  for (const std::string& n : {dead, mine, alive, like}) WriteAll(Path(n.c_str()), Bytes{1, 2, 3});
  CProject one;
  one.m_Patterns.AddTail(Square("one"));
  SaveProject(Path("shirt.pat").c_str(), one);
  EXPECT_FALSE(fs::exists(Path(dead.c_str())));
  EXPECT_TRUE(fs::exists(Path(mine.c_str())));
  EXPECT_TRUE(fs::exists(Path(alive.c_str())));
  EXPECT_TRUE(fs::exists(Path(like.c_str())));
  EXPECT_TRUE(fs::exists(Path("shirt.pat")));
}

// The project a failed open must leave alone, and its file as the check.
struct OldProject {
  CProject project;
  Bytes bytes;
  // Kept to recognise the same object later; the pattern itself is in the project's list.
  EPattern* pattern;
  OldProject() {
    pattern = Square("old", 1, 1);
    project.m_Patterns.AddTail(pattern);
    Place(*NewMaterial(project, "Old", 1)->m_Tables[0], pattern, {2, -2});
    project.SetCurMaterialIndex(0);
    // Taken last, when the pattern, the material, the copy and the current index are all in place,
    // so the snapshot covers all of them.
    bytes = SaveProjectToBytes(project);
  }
  // Checks identity as well as content. A project that was emptied and rebuilt with equal values
  // would give the same bytes, but its pattern would be at a different address.
  void ExpectUnchanged() {
    ASSERT_EQ(project.m_Patterns.GetCount(), 1);
    EXPECT_EQ(project.m_Patterns.PartPtr(0), pattern);
    EXPECT_TRUE(SaveProjectToBytes(project) == bytes);
  }
};

// A small file of every part: two patterns with notches, a material with three copies,
// an attached element.
Bytes SmallFile() {
  // Kept small because the tests below open a damaged variant for each byte of the result.
  CProject p;
  EPattern* a = Square("a", 2, 1, {0.5});
  EPattern* b = Square("b", 1, 1);
  p.m_Patterns.AddTail(a);
  p.m_Patterns.AddTail(b);
  Material* m = NewMaterial(p, "M", 1);
  Place(*m->m_Tables[0], a, {2, -2}, true, false, 1);
  Place(*m->m_Tables[0], b, {5, -2}, false, true, 1);
  Place(*m->m_Tables[0], a, {8, -2});
  auto* dyn = new CDynTest;
  dyn->SetValue(42);
  p.m_DynList.AddTail(dyn);
  return SaveProjectToBytes(p, "small.pat");
}

// Opens damaged bytes: either the file loads into a sound project, or the open fails
// with a message naming the file and the old project stays as it was. Returns whether
// it failed.
bool OpenDamaged(const Bytes& bytes, const char* what) {
  // Built anew for each call, so a damaged file that does load cannot affect the next attempt.
  OldProject old;
  try {
    OpenProjectFromBytes(bytes, old.project, false, "small.pat");
  } catch (const CException& e) {
    std::string message = e.GetErrorMessage().c_str();
    EXPECT_NE(message.find("small.pat"), std::string::npos) << what << ": " << message;
    old.ExpectUnchanged();
    return true;
  }
  // A change the format cannot tell from real data: what loaded must hold together.
  ExpectCopiesOwnedSoundly(old.project);
  // Saving must not crash, but it may be refused, since a damaged value can be one that the writer
  // rejects. An exception of another type is not caught here and fails the test.
  try {
    SaveProjectToBytes(old.project);
  } catch (const CException&) {
  }
  return false;
}

TEST_F(ProjectFileTest, EveryTruncationFailsCleanly) {
  const Bytes file = SmallFile();
  CProject check;
  OpenProjectFromBytes(file, check, false, "small.pat");  // the whole file loads
  // Runs from the empty prefix to the one that lacks just the last byte. As the whole file has
  // loaded above, each failure here comes from the cut.
  for (size_t n = 0; n < file.size(); ++n) {
    Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_TRUE(OpenDamaged(cut, "truncated")) << "prefix of " << n << " bytes loaded";
  }
}

TEST_F(ProjectFileTest, FlippedBytesNeverCrashOrHalfLoad) {
  const Bytes file = SmallFile();
  // A tally for the report only. No threshold is checked, because the number depends on how much
  // of the file is free-form data.
  int failed = 0;
  for (size_t i = 0; i < file.size(); ++i) {
    Bytes bad = file;
    // Inverting all eight bits always changes the byte, so no round opens the intact file by
    // accident.
    bad[i] ^= 0xFF;
    bool refused = OpenDamaged(bad, "byte flipped");
    if (refused) ++failed;
    // The version word (above 5 now) and the pattern count must never pass.
    if (i < 4) {
      // The count is 2, or 0x0002. Inverting its low byte gives 253 and inverting its high byte
      // gives 65282, both far more patterns than the file holds.
      EXPECT_TRUE(refused) << "byte " << i;
    }
  }
  // Single bits at a fixed-seed sample of positions.
  std::mt19937 rng(20240611);
  for (int k = 0; k < 400; ++k) {
    Bytes bad = file;
    // The right side of a compound assignment is evaluated first, so the first draw picks the bit
    // and the second the byte. Changing that order changes the sample.
    bad[rng() % bad.size()] ^= static_cast<BYTE>(1u << (rng() % 8));
    if (OpenDamaged(bad, "bit flipped")) ++failed;
  }
  // Most of the file is coordinates, which any value fits: a flip there gives another
  // valid project, not an error.
  RecordProperty("refused", failed);
}

TEST_F(ProjectFileTest, EmptyAndMissingFilesFailWithAClearMessage) {
  OldProject old;
  const std::string empty = Path("empty.pat");
  WriteAll(empty, {});
  try {
    // This overload reports failure by throwing, while the one used for the missing file below
    // returns false and fills in a message. Both must leave the old project alone.
    OpenProject(empty.c_str(), old.project);
    FAIL() << "an empty file opened";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    EXPECT_EQ(std::string(e.GetErrorMessage()), "Unexpected end of file while reading " + empty + ".");
  }
  old.ExpectUnchanged();

  CString error;
  EXPECT_FALSE(OpenProject(Path("missing.pat").c_str(), old.project, false, error));
  EXPECT_NE(std::string(error).find("missing.pat was not found"), std::string::npos) << error.c_str();
  old.ExpectUnchanged();
}

TEST_F(ProjectFileTest, AFileWithoutMaterialsOpensWithANewProjectsMaterials) {
  CProject patternsOnly;
  patternsOnly.m_Patterns.AddTail(Square("p"));
  const std::string path = Path("nomat.pat");
  SaveProject(path.c_str(), patternsOnly);
  // The test directory holds nothing but the saved project, so the search for a material library
  // there finds none and the result does not depend on the machine.
  WriteProfileString("Settings", "MainDir", dir_.c_str());  // where no library is
  OldProject old;
  OpenProject(path.c_str(), old.project, true);
  // No library: the new project's one built-in default material.
  ASSERT_EQ(old.project.m_Materials.GetCount(), 1);
  // The current material must be the new one; a pointer to the replaced "Old" material would not
  // match the head of the list.
  EXPECT_EQ(old.project.GetCurMaterial(), old.project.m_Materials.GetHead());
  EXPECT_EQ(old.project.m_Patterns.GetCount(), 1);
}

fs::path SourceDir() {
  // Without the variable the source tree is taken to be two levels above the working directory, so
  // the test must then be started from such a place.
  const char* env = std::getenv("QM_SOURCE_DIR");
  return env ? fs::path(env) : fs::current_path() / ".." / "..";
}

TEST_F(ProjectFileTest, TheSampleShirtIsWhatTheCodeWrites) {
  const fs::path committed = SourceDir() / "samples" / "shirt.pat";
  CProject shirt;
  shirt::Build(shirt);
  const Bytes written = SaveProjectToBytes(shirt, "shirt.pat");
  // Checked first because ReadAll gives no bytes for a missing file, which the next check would
  // report as stale.
  ASSERT_TRUE(fs::exists(committed)) << "write it with: mksample " << committed;
  EXPECT_TRUE(ReadAll(committed) == written)
      << "samples/shirt.pat is stale: write it again with mksample " << committed;

  CProject opened;
  // Opens the file from the source tree, not the bytes just built, so the checks below are about
  // the sample itself.
  OpenProject(committed.string().c_str(), opened);
  std::vector<std::string> names;
  for (POSITION p = opened.m_Patterns.GetHeadPosition(); p;) names.push_back(opened.m_Patterns.GetNextPattern(p)->GetName().c_str());
  EXPECT_EQ(names, (std::vector<std::string>{"Front", "Back", "Sleeve", "Collar", "Cuff"}));
  int notches = 0;
  for (POSITION p = opened.m_Patterns.GetHeadPosition(); p;) {
    const EPattern* piece = opened.m_Patterns.GetNextPattern(p);
    EXPECT_TRUE(piece->IsClosed()) << piece->GetName().c_str();
    for (POSITION e = piece->GetEntList().GetHeadPosition(); e;)
      notches += piece->GetEntList().GetNextEntity(e)->GetDynEntList().CountKind(RUNTIME_CLASS(ENotch));
  }
  EXPECT_GE(notches, 5);
  ASSERT_EQ(opened.m_Materials.GetCount(), 1);
  Material* cloth = opened.m_Materials.GetHead();
  EXPECT_EQ(cloth->m_Name, "Shirting");
  ExpectCopiesOwnedSoundly(opened);

  // Laid out as a marker should be: inside the material, nothing overlapping.
  CTable& table = *cloth->GetCurTable();
  EXPECT_EQ(table.GetCopyList().GetCount(), 9);
  // Refreshes the data of the copies before they are tested against each other and the edges.
  table.GetCopyList().UpdateData();
  // The width is a static member shared by all tables, so it has to be set to this cloth's width
  // before the check.
  CTable::MaterialWidth = cloth->m_Width;
  tfm2d view(0.0, 0.0, 0.0, 10.0, -10.0);
  EXPECT_FALSE(table.CheckErrors(1, 1, view));
  for (POSITION p = table.GetCopyList().GetHeadPosition(); p;) {
    const Copy* c = table.GetCopyList().GetNextCopy(p);
    // The flags are read after CheckErrors has run. They repeat its verdict for each copy, so a
    // failure names the piece and its place.
    EXPECT_FALSE(c->IsOutOfBounds() || c->IsOverlapping()) << c->GetPattern()->GetName().c_str() << " at "
                                                           << c->GetPosition().x << ", " << c->GetPosition().y;
  }
}

}  // namespace

}  // namespace test_projectfile
