// What the elements' DXF records share: the AAMA-292 layer an element goes on in the
// block layout, the colour of a plot type, polylines, and the cut line written as
// the turn and curve points along the boundary.
#pragma once

#include <string>
#include <vector>

#include "geometry/cpoly.h"

class CStdioFile;
class entity;
class tfm2d;

namespace dxfrec {

// The layers of the AAMA-292 (ASTM D6673) layer table that the writer uses.
enum Layer : int {
  kPlain = 1,  // every record of the plain layout
  kBoundary = 1,
  kTurnPoints = 2,
  kCurvePoints = 3,
  kNotches = 4,
  kGrainLine = 7,
  kInternalLines = 8,
  kCutOuts = 11,
  kDrillHoles = 13,
  kSewLines = 14,
  kText = 15,
  kTeeNotches = 80,
  kCastleNotches = 81,
};

// The layer of an element's own record in the block layout: a cut-line element (on
// the perimeter) goes as its turn and curve points; texts, points and the rest by
// their plot type (Cutter 1 cut-outs, Plot internal lines, Reference grain lines).
int BlockLayer(const entity& e);

// Group 62 of a plot type: the plot type itself, 3 for Plot.
int Colour(unsigned plotType);

// The layer group, "8\n<layer>\n" (records put their own blanks before it).
std::string LayerGroup(int layer);

// Whether the inner points of an element's outline lie on a curve.
bool IsCurved(const entity& e);

// A POLYLINE with its VERTEX records and SEQEND, the points written as they are
// (already transformed). A curve is marked curve-fit (group 70, 2); the points its
// fitted flags mark are the curve's own, added between the points it passes through
// (vertex flag 1), so that a reader that draws straight segments still draws the curve
// and one that fits curves takes the points it was made from.
void WritePolyline(CStdioFile& file, const CPoly& pts, int layer, int colour, bool curve,
                   const std::vector<bool>* fitted = nullptr);

// A curve through the points knots as a curve-fit polyline: the points along it
// (already transformed), with those that are not knots marked fitted.
void WriteCurvePolyline(CStdioFile& file, const CPoly& knots, const CPoly& along, int layer, int colour);

// The points of a piece of the cut line, transformed, as POINT records: its ends turn
// points (layer 2), its inner points curve points (layer 3) when it is curved and
// turn points when not.
void WriteOutlinePoints(CStdioFile& file, const tfm2d& tfm, const CPoly& pts, bool curved, int colour);

// An element drawn by the points of its outline (untransformed): the cut line's turn
// and curve points when layered on layer 2, else a polyline on the layer.
void WriteOutline(CStdioFile& file, const tfm2d& tfm, const CPoly& pts, int layer, bool layered, bool curved,
                  int colour);

// A POINT record on a layer.
std::string PointRecord(int layer, int colour, const point2d& p);

// A text as a value line takes it: a line break in it would end the line and leave
// the rest of the file out of step, so breaks and other controls become blanks.
std::string ValueLine(const std::string& text);

// A point as the writer prints coordinates ("%g"), so that points written in two
// records can be compared as a reader will see them.
std::string PointText(const point2d& p);

}  // namespace dxfrec
