// Grading operations of the pattern and the pattern list that work on the grade
// points themselves: picking them, and drawing and linking the graded sizes of a list.
#include "entities/entity.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/grinfo.h"
#include "model/grsizes.h"
#include "model/patternlist.h"

bool EPattern::GRHitTest(CPoint& point, tfm2d& tfm, CDynamicEntityList& hits) {
  bool any = false;
  tfm.ImposeOrigin(m_Rotation, m_Position);
  for (POSITION pos = m_EntList.GetHeadPosition(); pos;) {
    entity* e = m_EntList.GetNextEntity(pos);
    GRInfoEnd* hit = nullptr;
    if (!e || !e->GRClickedOn(point, tfm, hit) || !hit) continue;
    hits.AddTail(hit);
    any = true;
  }
  tfm.DisposeOrigin();
  return any;
}

void PatternList::GradeShow(ColorDC& dc) {
  dc.Drawing();
  for (POSITION pos = GetTailPosition(); pos;) {
    EPattern* p = GetPrevPattern(pos);
    if (!p) continue;
    if (p->IsSelected()) {
      const int base = p->GetSizes().GetBaseSize();
      for (int size = 0; size < p->GetSizes().GetSize(); ++size)
        if (size != base) p->GradeShow(dc, size);
    }
    p->GradeShow(dc, -1);
  }
}

void PatternList::LinkGradeInfo() {
  for (POSITION pos = GetHeadPosition(); pos;) {
    EPattern* p = GetNextPattern(pos);
    if (p && p->IsGraded()) p->LinkGradeInfo();
  }
}

void PatternList::InitGradeInfo(GRSizes& sizes) {
  for (POSITION pos = GetHeadPosition(); pos;) {
    EPattern* p = GetNextPattern(pos);
    if (p && p->IsGraded()) p->InitGradeInfo(sizes);
  }
}
