// The element base's grading forms: its grading record, the hit test on attached
// grading points, and the element stretched to a graded size.
#include <memory>

#include "entities/entity.h"
#include "geometry/tfm2d.h"
#include "model/grinfo.h"

GRInfoEnd* entity::GetGRInfo(bool endOnly) const {
  GRInfoEnd* otherKind = nullptr;
  for (POSITION pos = m_DynEntList.GetHeadPosition(); pos;) {
    CDynamicEntity* d = m_DynEntList.GetNextElement(pos);
    if (!d || !d->IsKindOf(RUNTIME_CLASS(GRInfoEnd))) continue;
    auto* record = static_cast<GRInfoEnd*>(d);
    const bool adjustment = record->IsKindOf(RUNTIME_CLASS(GRInfo));
    if (adjustment != endOnly) return record;
    otherKind = record;
  }
  return otherKind;
}

bool entity::GRClickedOn(tagPOINT point, tfm2d const& tfm, GRInfoEnd*& out) {
  bool hit = false;
  // Every record is asked, so each one's selected flag follows this click.
  for (POSITION pos = m_DynEntList.GetHeadPosition(); pos;) {
    CDynamicEntity* d = m_DynEntList.GetNextElement(pos);
    if (!d || !d->IsKindOf(RUNTIME_CLASS(GRInfoEnd))) continue;
    auto* record = static_cast<GRInfoEnd*>(d);
    if (record->ClickedOn(point, tfm) && !hit) {
      out = record;
      hit = true;
    }
  }
  return hit;
}

namespace {

// The stretch that carries the element onto its grading record for the size.
bool GradeTransform(const entity& e, int size, tfm2d& t) {
  GRInfoEnd* record = e.GetGRInfo(false);
  if (!record) return false;
  e.GetGeosimTFM(record->GetStartPt(size), record->GetEndPt(size), record->GetdL(size), t);
  return true;
}

}  // namespace

int entity::Geosim(int size, int baseSize) {
  tfm2d t;
  if (!GradeTransform(*this, size, t)) return 0;
  const double before = GetLength();
  XForm(t, 0);
  // An element without length (a point) has no ratio: its attached elements keep
  // their scale rather than take 0/0.
  double scale = before != 0.0 ? GetLength() / before : 1.0;
  m_DynEntList.PostGradeXForm(t, scale, size - baseSize);
  return 1;
}

double entity::GetGeosimLength(int size) {
  tfm2d t;
  if (!GradeTransform(*this, size, t)) return 0.0;
  std::unique_ptr<entity> graded(Clone());
  if (!graded) return 0.0;
  graded->XForm(t, 0);
  return graded->GetLength();
}

void entity::ShowGeosim(ColorDC& dc, int size) const {
  tfm2d t;
  if (GradeTransform(*this, size, t)) ShowPrimitive(dc, t);
}
