/*
 * Copies grading between points and makes the change undoable. The constructor saves a copy of
 * each target, Continue writes the new values in one step, and each undo or redo exchanges the
 * saved state with the present one. The targets and sources belong to others and only the saved
 * copies are owned here, so the targets must outlive the task's undo and redo, and the source
 * vector must last until Continue has run.
 */
#include "plugins/grade/tpcopygradedata.h"

#include "model/grinfo.h"

namespace {

// Leaves the point's name alone, which is what a values-only copy needs.
void CopyOffsets(GRInfoEnd& to, const GRInfoEnd& from) { to.GetOffsets().Copy(from.GetOffsets()); }

}  // namespace

TPCopyGradeData::TPCopyGradeData(std::vector<GRInfoEnd*> targets, const std::vector<GRInfoEnd*>& sources,
                                 int mode, bool valuesOnly)
    : PatTask(nullptr, nullptr, 0, nullptr),
      m_Targets(std::move(targets)),
      m_Sources(sources),
      m_nCopyMode(mode),
      m_bValuesOnly(valuesOnly) {
  // Saved in target order, because Swap pairs the two vectors by index. A null target is not
  // allowed.
  for (GRInfoEnd* t : m_Targets) m_Saved.push_back(CopyOf(*t));
}

TPCopyGradeData::~TPCopyGradeData() {
  for (GRInfoEnd* s : m_Saved) delete s;
}

// Copying an adjustment point as a plain GRInfoEnd would cut off its length name and changes, so
// the derived kind is tested first.
GRInfoEnd* TPCopyGradeData::CopyOf(const GRInfoEnd& point) {
  if (auto* adjust = dynamic_cast<const GRInfo*>(&point)) return new GRInfo(*adjust);
  return new GRInfoEnd(point);
}

void TPCopyGradeData::Assign(GRInfoEnd& point, const GRInfoEnd& other) {
  auto* adjust = dynamic_cast<GRInfo*>(&point);
  auto* from = dynamic_cast<const GRInfo*>(&other);
  // With mixed kinds only the part both share is assigned, and an adjustment point keeps its
  // lengths.
  if (adjust && from)
    adjust->GRInfo::operator=(*from);
  else
    point.GRInfoEnd::operator=(other);
}

CString TPCopyGradeData::GetDescription() {
  if (m_nCopyMode == MODE_OFFSETS) return "Copy dXYs";
  if (m_nCopyMode == MODE_LENGTHS) return "Copy dLs";
  return "Copy Grade Rules";
}

bool TPCopyGradeData::Cancel() {
  m_bCancel = true;
  return true;
}

// A single source is repeated: s stays 0 and the loop ends when the targets run out. Several
// sources are matched with the targets in order until either side ends.
bool TPCopyGradeData::Continue(UINT, CPoint&) {
  const bool many = m_Sources.size() > 1;
  bool changed = false;
  std::size_t s = 0, t = 0;
  GRInfoEnd* last = nullptr;
  bool lastGotOffsets = false;
  while (s < m_Sources.size()) {
    GRInfoEnd* source = m_Sources[s];
    // A library keeps an adjustment point as its offsets followed by a length entry
    // without offsets: that entry goes to the point that took the offsets. An entry
    // whose offsets are there, if zero, is a point of its own.
    const bool pairs = many && last && lastGotOffsets && dynamic_cast<GRInfo*>(last) && dynamic_cast<GRInfo*>(source) &&
                       source->GetOffsets().IsEmpty();
    // A paired length entry needs no new target, so it is still handled after the last target has
    // been taken.
    if (!pairs && t >= m_Targets.size()) break;
    GRInfoEnd* target = pairs ? last : m_Targets[t++];
    if (many) ++s;
    last = target;
    lastGotOffsets = false;
    // The target has already been used up here, so a null source skips its point and the later
    // pairs stay aligned.
    if (!source || target == source) continue;
    auto* toAdjust = dynamic_cast<GRInfo*>(target);
    auto* fromAdjust = dynamic_cast<GRInfo*>(source);
    // Lengths need an adjustment point on both sides. Otherwise only offsets can go over, and in
    // pure length mode the target stays as it was.
    if (toAdjust && fromAdjust && (m_nCopyMode & MODE_LENGTHS)) {
      if (!m_bValuesOnly) toAdjust->SetLengthName(fromAdjust->GetLengthName());
      toAdjust->SetdL(*fromAdjust);
      // A library built from patterns keeps an adjustment point whole, offsets and
      // length changes in one entry: both go over, or its offsets would be lost.
      if ((m_nCopyMode & MODE_OFFSETS) && !fromAdjust->GetOffsets().IsEmpty()) {
        CopyOffsets(*target, *source);
        lastGotOffsets = true;
      }
      changed = true;
    } else if (m_nCopyMode & MODE_OFFSETS) {
      if (m_bValuesOnly)
        CopyOffsets(*target, *source);
      else
        target->GRInfoEnd::operator=(*source);
      lastGotOffsets = true;
      changed = true;
    }
  }
  // Nothing was written, so the task cancels itself rather than leave an empty undo step.
  if (!changed) m_bCancel = true;
  return false;
}

// Copies the present state before overwriting it, so the same exchange serves undo and redo alike.
void TPCopyGradeData::Swap() {
  std::vector<GRInfoEnd*> present;
  for (std::size_t i = 0; i < m_Targets.size() && i < m_Saved.size(); ++i) {
    present.push_back(CopyOf(*m_Targets[i]));
    Assign(*m_Targets[i], *m_Saved[i]);
  }
  for (GRInfoEnd* s : m_Saved) delete s;
  m_Saved = std::move(present);
}

// Ignores the copy mode: offsets always go over, and lengths too between adjustment points.
// Sources must not be null.
bool TPZeroGradeData::Continue(UINT, CPoint&) {
  for (std::size_t i = 0; i < m_Targets.size() && i < m_Sources.size(); ++i) {
    GRInfoEnd* target = m_Targets[i];
    const GRInfoEnd* source = m_Sources[i];
    auto* toAdjust = dynamic_cast<GRInfo*>(target);
    auto* fromAdjust = dynamic_cast<const GRInfo*>(source);
    if (toAdjust && fromAdjust) {
      if (!m_bValuesOnly) toAdjust->SetLengthName(fromAdjust->GetLengthName());
      toAdjust->SetdL(*fromAdjust);
    }
    CopyOffsets(*target, *source);
  }
  if (m_Targets.empty()) m_bCancel = true;
  return false;
}
