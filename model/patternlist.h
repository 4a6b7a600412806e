// The ordered list of pattern pieces: a project's patterns, the patterns a task or
// view works on, clipboard payloads, and the index space through which placed copies
// name their pattern in the project file.
//
// The list does not own its patterns: destroying it only unlinks them, and only
// DestroyAll deletes them, so a list that merely views another's patterns is safe to
// drop.
#pragma once

#include "geometry/point2d.h"
#include "platform/coblist.h"
#include "platform/types.h"

class CArchive;
class ColorDC;
class EPattern;
class GRSizes;

class PatternList : public CObList {
  DECLARE_SERIAL(PatternList)

 public:
  PatternList();
  ~PatternList() override;

  EPattern* GetNextPattern(POSITION& pos) const;
  EPattern* GetPrevPattern(POSITION& pos) const;
  EPattern* GetPatternAt(POSITION pos) const;

  // Deletes every pattern, then empties the list.
  void DestroyAll();
  // The object-list record: the count, then each pattern with its class. Loading
  // accepts only patterns and appends them.
  void Serialize(CArchive& ar) override;

  // Zero-based index; the number of patterns when the pattern is not listed.
  int PartNmbr(const EPattern* pattern) const;
  // Null for an index outside the list.
  EPattern* PartPtr(int index) const;
  // min and max start at (10000, 10000) and (-10000, -10000).
  void MinMaxPts(point2d& min, point2d& max, int selectedOnly) const;
  void Deselect(ColorDC& dc);
  // From the last pattern to the first, so the first lies on top.
  void ShowAll(ColorDC& dc);
  bool AreAnyGraded(bool selectedOnly) const;
  bool GRIsListCompatible() const { return true; }

  // Grading data. GradeShow draws, from the last pattern to the first, the other
  // sizes of each selected pattern and then every pattern itself.
  void GradeShow(ColorDC& dc);
  // On every graded pattern.
  void LinkGradeInfo();
  void InitGradeInfo(GRSizes& sizes);
};
