// Small projects for the project and project-file tests: closed pieces with seams and
// notches, materials with tables, and copies placed on them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "entities/dynentity.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/notch.h"
#include "geometry/angle.h"
#include "geometry/point2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/project.h"
#include "model/revision.h"
#include "model/table.h"
#include "platform/settings.h"

namespace projecttest {

// Registers an attached kind for the life of the object, as the program does at
// start-up; a kind someone else registered stays theirs.
class KindRegistration {
 public:
  explicit KindRegistration(const CRuntimeClass* cls) : cls_(cls) {
    if (!CDynamicEntityList::RegClassList.Find(cls->m_lpszClassName)) {
      CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(cls));
      added_ = true;
    }
  }
  ~KindRegistration() {
    if (added_) CDynamicEntityList::RegClassList.Remove(cls_);
  }
  KindRegistration(const KindRegistration&) = delete;
  KindRegistration& operator=(const KindRegistration&) = delete;

 private:
  const CRuntimeClass* cls_;
  bool added_ = false;
};

// A fresh profile and the attached kinds a project file holds.
class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override { SetProfile(std::make_shared<MemorySettings>()); }
  void TearDown() override { SetProfile(std::make_shared<MemorySettings>()); }

  KindRegistration notch_{RUNTIME_CLASS(ENotch)};
  KindRegistration test_{RUNTIME_CLASS(CDynTest)};
};

// A closed w x h piece of four seamed lines; notches along the first line.
inline EPattern* Square(const char* name, double w = 2.0, double h = 2.0, std::initializer_list<double> notches = {}) {
  CEntityList list;
  const point2d c[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (int i = 0; i < 4; ++i) {
    auto* l = new ELine(c[i], c[(i + 1) % 4]);
    l->CreateSeam(0.25, 0);
    if (i == 0)
      for (double d : notches) l->GetDynEntList().AddTail(new ENotch(d, l));
    list.AddTail(l);
  }
  auto* p = new EPattern(list);
  POSITION last = nullptr;
  if (p->OrderPerimeter(last)) {
    p->SetClosed(true);
    p->MakePerim();
  }
  p->SetName(name);
  return p;
}

inline Copy* Place(CTable& table, EPattern* pattern, point2d at, bool hflip = false, bool vflip = false,
                   int group = 0, double rads = 0.0) {
  auto* c = new Copy(at, angle(rads), pattern, false);
  c->SetHFlip(hflip);
  c->SetVFlip(vflip);
  c->SetGroup(group);
  table.AddCopy(c);
  return c;
}

// A material with n tables (the first is the one every material starts with).
inline Material* NewMaterial(CProject& project, const char* name, int tables) {
  auto* m = new Material;
  m->m_Name = name;
  for (int i = 1; i < tables; ++i) m->m_Tables.Add(new CTable);
  for (int i = 0; i < m->m_Tables.GetSize(); ++i) {
    CString t;
    t.Format("%s %d", name, i + 1);
    m->m_Tables[i]->SetName(t);
  }
  project.m_Materials.AddMaterial(m);
  return m;
}

// Every copy of every table of the project.
inline std::vector<Copy*> AllCopies(const CProject& project) {
  std::vector<Copy*> out;
  for (POSITION mp = project.m_Materials.GetHeadPosition(); mp;) {
    const Material* m = project.m_Materials.GetNext(mp);
    for (int t = 0; t < m->m_Tables.GetSize(); ++t) {
      const CCopyList& copies = m->m_Tables[t]->GetCopyList();
      for (POSITION cp = copies.GetHeadPosition(); cp;) out.push_back(copies.GetNextCopy(cp));
    }
  }
  return out;
}

// Every copy refers to a pattern of the project that lists it, and each pattern lists
// exactly the copies that refer to it: nothing can point at a pattern that is gone.
inline void ExpectCopiesOwnedSoundly(const CProject& project) {
  std::vector<Copy*> copies = AllCopies(project);
  int listed = 0;
  for (POSITION pp = project.m_Patterns.GetHeadPosition(); pp;) {
    const EPattern* p = project.m_Patterns.GetNextPattern(pp);
    listed += p->GetCopyList().GetCount();
    for (POSITION cp = p->GetCopyList().GetHeadPosition(); cp;) {
      const Copy* c = p->GetCopyList().GetNextCopy(cp);
      EXPECT_EQ(c->GetPattern(), p);
    }
  }
  for (const Copy* c : copies) {
    ASSERT_NE(c->GetPattern(), nullptr);
    EXPECT_NE(project.m_Patterns.Find(c->GetPattern()), nullptr);
    EXPECT_NE(c->GetPattern()->GetCopyList().Find(c), nullptr);
  }
  EXPECT_EQ(listed, static_cast<int>(copies.size()));
}

}  // namespace projecttest
