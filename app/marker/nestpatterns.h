// The marker input of a nest made from the project's patterns.
#pragma once

#include "nestio/nestmarker.h"

class PatternList;

// The marker input of the selected patterns of the list, in list order, numbered from
// 0; each selected pattern keeps its number as its nest number. Salvages are the edge
// spacing plus 0.003.
NestMarkerInput NestMarkerFromPatterns(PatternList& patterns, double width, double gap,
                                       double edgeSpacing, double workingLength);
