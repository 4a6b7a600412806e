// Project files that once broke the readers, and the layouts that must open again
// after a save: each refused with its archive exception and nothing handed over, or
// read whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/projectfile.h"
#include "model/revision.h"
#include "model/tests/projectfixture.h"
#include "platform/exceptions.h"
#include "samples/shirtproject.h"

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

}  // namespace
