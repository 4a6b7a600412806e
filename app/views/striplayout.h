// Where the pattern strip puts its pieces so that each can be read with the two lines
// written under it, its name and its copy count. A piece's lines hang below its box,
// left aligned, and are as wide as their text in pixels whatever the scale, so narrow
// pieces side by side (plackets, cuffs, a pocket) or pieces imported on top of each
// other bury their lines in one another. The strip keeps the pieces where they are
// while that does not happen, and lays them out in rows when it does.
#pragma once

#include <vector>

#include "geometry/point2d.h"
#include "platform/types.h"

struct StripPiece {
  point2d min, max;  // the box the lines are written under, inches (y up)
  CSize label;       // the two lines, pixels
};

// The device rectangles of a piece's box and of its lines at a scale (pixels an inch)
// with the strip's drawing origin (the device point of (0, 0)).
CRect StripBoxAt(const StripPiece& piece, double scale, CPoint origin);
CRect StripLabelAt(const StripPiece& piece, double scale, CPoint origin);

// True when every piece's lines lie inside the client rectangle and no lines or box
// meet the lines or box of another piece.
bool StripIsLegible(const std::vector<StripPiece>& pieces, double scale, CPoint origin, const CRect& client);

// The pieces in rows, each taking the width of its box or of its lines, centred in
// the client at the largest scale up to maxScale at which the rows fit: in their order,
// or from the tallest down when that shows them clearly larger. The drawing origin is the centre of the boxes (where the strip centres its
// patterns); moves says by how much each piece moves (inches). False when not even
// the lines alone fit.
struct StripArrangement {
  double scale = 0.0;
  CPoint origin;
  std::vector<point2d> moves;
};
bool ArrangeStrip(const std::vector<StripPiece>& pieces, const CRect& client, double maxScale, StripArrangement& out);
