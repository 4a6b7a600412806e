// A check of a nesting result, exact on the outlines as the program lays them out: each
// piece of the session placed on its block's outline the way the program places its
// copy, then tested against the marker input's own terms. It shares nothing with the
// engine's search but the exchange files.
#pragma once

#include <string>

#include "nestio/nestmarker.h"
#include "nestio/nestsession.h"

struct NestCheck {
  bool ok = true;
  std::string why;            // the first fault found
  double length = 0.0;        // used strip length, from x = 0
  double worstOverlap = 0.0;  // largest overlap of two pieces / the smaller one's area
  double worstDepth = 0.0;    // thickest region two pieces share: twice its area over its perimeter
  double minGap = -1.0;       // smallest distance between two pieces (-1: none near)
};

// Every block placed its number of copies, turned only by its rotation step, inside the
// strip and its salvages and within the table's length (when it gives one), no two
// pieces sharing more than tolerance of the smaller one's area or a region thicker than
// depth (the marker's own overlap check counts a thinner one as a touch), and (when the
// marker asks for a gap) no two nearer than the gap less slack.
NestCheck CheckNest(const NestMarkerInput& in, const NestSession& session, double tolerance = 1e-6,
                    double depth = 1e-6);
