/*
 * Keeps the value lists of grade points in step with a grading's list of sizes. ConcernedPoints
 * gathers the points, and Add, Insert or Remove then makes the same change in the offsets of each
 * one and, for adjustment points, in the length changes too. The points are borrowed, and they are
 * changed directly, without a task.
 */
#include "plugins/grade/gradesizeops.h"

#include "entities/entity.h"
#include "model/epattern.h"
#include "model/grinfo.h"
#include "model/grlibrary.h"
#include "model/patternlist.h"

namespace {

// Continues the last step in a straight line: 1, 3 is followed by 3 * 2 - 1 = 5. A single value
// shows no step, so zero is added.
template <class T>
void AddValue(CArray<T>& values, T zero) {
  const int n = values.GetSize();
  values.Add(n >= 2 ? values[n - 1] * 2.0 - values[n - 2] : zero);
}

// With 2, 6 the new value is -2 at index 0, 4 at index 1 and 10 at index 2, the end. An index
// outside 0 to n leaves the list as it is.
template <class T>
void InsertValue(CArray<T>& values, int index, T zero) {
  const int n = values.GetSize();
  if (index < 0 || index > n) return;
  T v = zero;
  if (n >= 2) {
    if (index == 0)
      v = values[0] * 2.0 - values[1];
    else if (index < n)
      v = (values[index - 1] + values[index]) * 0.5;
    else
      v = values[n - 1] * 2.0 - values[n - 2];
  }
  values.InsertAt(index, v);
}

// An index the list does not have is ignored, so lists of different lengths can be passed the same
// index.
template <class T>
void RemoveValue(CArray<T>& values, int index) {
  if (index >= 0 && index < values.GetSize()) values.RemoveAt(index);
}

void Collect(const CDynamicEntityList& list, std::vector<GRInfoEnd*>& out) {
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (auto* p = dynamic_cast<GRInfoEnd*>(list.GetNext(pos))) out.push_back(p);
}

}  // namespace

namespace gradesizes {

// Takes all points, selected or not, since a change of sizes concerns the whole grading.
std::vector<GRInfoEnd*> ConcernedPoints(GRLibrary* library, PatternList* patterns) {
  std::vector<GRInfoEnd*> out;
  if (library)
    for (POSITION pos = library->GetPatterns().GetHeadPosition(); pos;)
      Collect(library->GetNextPattern(pos)->GetPoints(), out);
  if (patterns)
    for (POSITION pos = patterns->GetHeadPosition(); pos;) {
      EPattern* p = patterns->GetNextPattern(pos);
      for (POSITION e = p->GetEntList().GetHeadPosition(); e;)
        if (entity* el = p->GetEntList().GetNextEntity(e)) Collect(el->GetDynEntList(), out);
    }
  return out;
}

void Add(const std::vector<GRInfoEnd*>& points) {
  for (GRInfoEnd* p : points) {
    AddValue(p->GetOffsets(), point2d());
    if (auto* adjust = dynamic_cast<GRInfo*>(p)) AddValue(adjust->GetLengthChanges(), 0.0);
  }
}

void Insert(const std::vector<GRInfoEnd*>& points, int index) {
  for (GRInfoEnd* p : points) {
    InsertValue(p->GetOffsets(), index, point2d());
    if (auto* adjust = dynamic_cast<GRInfo*>(p)) InsertValue(adjust->GetLengthChanges(), index, 0.0);
  }
}

void Remove(const std::vector<GRInfoEnd*>& points, int index) {
  for (GRInfoEnd* p : points) {
    RemoveValue(p->GetOffsets(), index);
    if (auto* adjust = dynamic_cast<GRInfo*>(p)) RemoveValue(adjust->GetLengthChanges(), index);
  }
}

}  // namespace gradesizes
