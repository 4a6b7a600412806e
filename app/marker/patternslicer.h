// Cutting one pattern into vertical strips along the slicer's lines: each strip becomes
// a pattern of its own, named after the pattern with "-1", "-2", ... and left where its
// part of the pattern was. When the pattern's perimeter is made of its elements, each
// cut edge is closed by a gap line, optionally with a seam allowance beside it, and
// labelled with the side's text and the strip's number.
#pragma once

#include <vector>

#include "geometry/point2d.h"
#include "platform/types.h"

class CEntityList;
class CSliceLineSet;
class EPattern;
class PatternList;

class CPatternSlicer {
 public:
  // Texts of the messages the slicing shows.
  static constexpr const char* kBoxPerimeter =
      "This pattern is using a box perimeter.\nNo slice lines will be added to sliced patterns.";
  static constexpr const char* kSliceError = "Error encountered slicing pattern.";
  // A label is never lower than this unless a positive height is given.
  static constexpr double kDefaultMinLabelHeight = 0.2;

  // The lines and side settings stay the caller's.
  CPatternSlicer(const CSliceLineSet& lines, double minLabelHeight);

  // Cuts work (taken over: it becomes the first strip or is deleted) at every line
  // after the first; the strips are appended to pieces. position is where the
  // pattern being sliced lies. Returns the number of strips made.
  int Slice(EPattern* work, const point2d& position, PatternList& pieces);

  // One cut at x: every element of elements is divided, the left parts going to
  // current, the right parts to the next strip (a copy of current made here, owned by
  // the caller) whose elements then replace those of elements. The last cut
  // (last true) puts all that is left into current and makes no next strip.
  static EPattern* CutAtLine(EPattern& current, CEntityList& elements, double x, bool last);
  // Closes the cut edges of strip i (between line i-1 and line i).
  void AddSliceEdges(EPattern& piece, int i);
  // Lines and polylines lying on the cut at x within the duplicate distance.
  int RemoveDuplicateLines(EPattern& piece, double x) const;

 private:
  const CSliceLineSet& m_Lines;
  double m_dMinLabelHeight;
  std::vector<double> m_X;  // the cut places
};
