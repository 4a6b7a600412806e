// Box patterns: plain rectangular panels made from a length and a height, named after
// their size when no name is given, and the reading of a size typed or scanned as one
// text ("40,60" or "40 60").
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CProject;
class EPattern;

// What the box is made of; lengths in inches.
struct BoxPatternSpec {
  double length = 5.0;
  double height = 5.0;
  unsigned plotType = 1;  // 0 plot, 1 cut
  CString name;           // empty: the pattern is named "HxL"
  double nameHeight = 1.0;
  unsigned namePlotType = 2;  // 0 plot, 2 reference
};

// A new selected pattern (the caller's): the closed outline from (0, H) round to (0, H),
// the name as a text at the middle, placed left of and level with the top of the
// project's patterns, centred on its own origin. The project is not changed.
EPattern* BuildBoxPattern(const BoxPatternSpec& spec, const CProject& project);

// The default name: height, "x", length.
CString BoxPatternName(double length, double height);

// Reads "L,H" (a comma after the first character) or "L H" (blanks) in the C locale;
// with heightFirst the two numbers come the other way round. A number that is not
// there leaves its value as it was; answers how many were read.
int ParseBoxSize(const char* text, bool heightFirst, double& length, double& height);
