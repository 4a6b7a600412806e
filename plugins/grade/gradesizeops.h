// What a change of a grading's sizes does to its grade points: each keeps one value
// per size, so a size added or inserted gives every point a value made from its
// neighbours, and a size deleted takes that value away.
#pragma once

#include <vector>

class GRInfoEnd;
class GRLibrary;
class PatternList;

namespace gradesizes {

// The library's points and those attached to the elements of the patterns (either may
// be null).
std::vector<GRInfoEnd*> ConcernedPoints(GRLibrary* library, PatternList* patterns);
// A value at the end: 2 v(n-1) - v(n-2), or 0 with fewer than two values.
void Add(const std::vector<GRInfoEnd*>& points);
// A value at index: the middle of its neighbours, 2 v(0) - v(1) at index 0, or 0 with
// fewer than two values.
void Insert(const std::vector<GRInfoEnd*>& points, int index);
void Remove(const std::vector<GRInfoEnd*>& points, int index);

}  // namespace gradesizes
