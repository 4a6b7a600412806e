// Project files that once broke the readers, and the layouts that must open again
// after a save: each refused with its archive exception and nothing handed over, or
// read whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/projectfile.h"
#include "model/revision.h"
#include "model/tests/projectfixture.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "samples/shirtproject.h"

namespace test_hostilefiles {

namespace fs = std::filesystem;
using namespace projecttest;

namespace {

using Bytes = std::vector<BYTE>;

class HostileFiles : public ProjectTest {};

TEST_F(HostileFiles, AProjectSavedUnderAPutNameOpensAgain) {
  CProject shirt;
  shirt::Build(shirt);
  const Bytes put = SaveProjectToBytes(shirt, "shirt.put");
  CProject back;
  ASSERT_NO_THROW(OpenProjectFromBytes(put, back, false, "shirt.put"));
  ASSERT_EQ(back.m_Patterns.GetCount(), shirt.m_Patterns.GetCount());
  // The history after each old-layout record is read from its own bytes.
  for (POSITION a = shirt.m_Patterns.GetHeadPosition(), b = back.m_Patterns.GetHeadPosition(); a && b;) {
    const EPattern* x = shirt.m_Patterns.GetNextPattern(a);
    const EPattern* y = back.m_Patterns.GetNextPattern(b);
    EXPECT_EQ(y->GetName(), x->GetName());
    EXPECT_EQ(y->GetRevisionList().GetCount(), x->GetRevisionList().GetCount()) << x->GetName();
  }
  ASSERT_EQ(back.m_Materials.GetCount(), 1);
  EXPECT_EQ(AllCopies(back).size(), AllCopies(shirt).size());
  ExpectCopiesOwnedSoundly(back);
  // And it saves to the same bytes.
  EXPECT_TRUE(SaveProjectToBytes(back, "shirt.put") == put);
}

TEST_F(HostileFiles, APatternsOnlyFileOpensInTheFullMode) {
  CProject project;
  EPattern* p = Square("piece", 2, 3, {0.5});
  p->GetRevisionList().AddTail(new CRevisionInfo);
  project.m_Patterns.AddTail(p);
  project.m_Patterns.AddTail(Square("second"));
  NewMaterial(project, "A", 1);
  CMemFile mem;
  mem.SetFilePath("only.pat");
  {
    CArchive ar(&mem, CArchive::store, &project);
    project.Serialize(ar, true);
  }
  CProject back;
  ASSERT_NO_THROW(OpenProjectFromBytes(mem.Detach(), back, false, "only.pat"));
  ASSERT_EQ(back.m_Patterns.GetCount(), 2);
  EXPECT_EQ(back.m_Patterns.GetPatternAt(back.m_Patterns.GetHeadPosition())->GetName(), "piece");
  EXPECT_TRUE(back.m_Materials.IsEmpty());
}

TEST_F(HostileFiles, AnElementThatNamesThePatternBeingReadIsRefused) {
  // The first element entry becomes a back-reference to the pattern object (index 2:
  // the class record is 1) whose record is still being read.
  CProject project;
  project.m_Patterns.AddTail(Square("piece"));
  Bytes bytes = SaveProjectToBytes(project, "x.pat");
  const Bytes entry{0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00, 'E', 'L', 'i', 'n', 'e'};
  auto at = std::search(bytes.begin(), bytes.end(), entry.begin(), entry.end());
  ASSERT_NE(at, bytes.end());
  at[0] = 0x02;
  at[1] = 0x00;
  CProject back;
  back.m_Patterns.AddTail(Square("kept"));
  EXPECT_THROW(OpenProjectFromBytes(bytes, back, false, "x.pat"), CArchiveException);
  ASSERT_EQ(back.m_Patterns.GetCount(), 1);  // the open changed nothing
  EXPECT_EQ(back.m_Patterns.GetPatternAt(back.m_Patterns.GetHeadPosition())->GetName(), "kept");
}

fs::path Regress(const char* target, const char* name) {
  const char* src = std::getenv("QM_SOURCE_DIR");
  return fs::path(src ? src : "../..") / "fuzz" / "regress" / target / name;
}

Bytes ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST_F(HostileFiles, CurvesOfHugeOrManyPointsLoadInBoundedTime) {
  // Kept inputs whose curves once took seconds to minutes (and hundreds of megabytes)
  // to flatten and walk while the file loaded; they now open or are refused quickly.
  const struct {
    const char* target;
    const char* name;
    const char* archive;
  } kept[] = {
      {"project", "curve_of_many_points_per_segment", "x.pat"},
      {"project", "outside_walk_of_a_huge_curve", "x.pat"},
      {"putfile", "curve_of_many_points_per_segment", "x.put"},
      {"putfile", "outside_walk_of_a_huge_curve", "x.put"},
  };
  for (const auto& k : kept) {
    const Bytes bytes = ReadAll(Regress(k.target, k.name));
    ASSERT_FALSE(bytes.empty()) << Regress(k.target, k.name);
    const auto start = std::chrono::steady_clock::now();
    CProject back;
    try {
      OpenProjectFromBytes(bytes, back, false, k.archive);
    } catch (const CException&) {
      EXPECT_TRUE(back.m_Patterns.IsEmpty()) << k.name;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Generous for a loaded machine under the sanitizers; the faults took far longer.
    EXPECT_LT(seconds, 20.0) << k.target << "/" << k.name;
  }
}

}  // namespace

}  // namespace test_hostilefiles
