// The seventeen pieces of a dress shirt, as a pattern maker hands them to the cutting
// room: fronts, back, yokes, sleeves, collar and stand, cuffs, plackets and a pocket.
// The build writes them as the AAMA file "shirt17.aam" for the sample folder; tests
// import the same file to see a marker of many pieces.
#pragma once

#include <vector>

#include "samples/shirtproject.h"

namespace shirt {

// A closed outline through the points (y upwards), every edge with the seam allowance.
inline EPattern* Polygon17(const char* name, int copies, std::initializer_list<point2d> pts, point2d at) {
  Outline o;
  const std::vector<point2d> v(pts);
  for (std::size_t i = 0; i < v.size(); ++i) o.Line(v[i], v[(i + 1) % v.size()], kSeam);
  return Piece(o, name, copies, at);
}

// The pieces side by side along x in the order a maker lists them, each at its own
// place as it was drawn.
inline std::vector<EPattern*> Pieces17() {
  std::vector<EPattern*> p;
  p.push_back(Polygon17("Front Right", 1, {{0, 0}, {13, 0}, {13, 20}, {10, 28}, {4, 30}, {0, 26}}, {0, 0}));
  p.push_back(Polygon17("Front Left", 1, {{0, 0}, {13, 0}, {13, 26}, {9, 30}, {3, 28}, {0, 20}}, {15, 0}));
  p.push_back(Polygon17("Back", 1, {{0, 0}, {25, 0}, {25, 20}, {22, 26}, {3, 26}, {0, 20}}, {30, 0}));
  p.push_back(Polygon17("Yoke Outer", 1, {{0, 0}, {22, 0}, {21, 5}, {14, 6.5}, {8, 6.5}, {1, 5}}, {57, 0}));
  p.push_back(Polygon17("Yoke Inner", 1, {{0, 0}, {22, 0}, {21, 5}, {14, 6.5}, {8, 6.5}, {1, 5}}, {57, 8}));
  p.push_back(Polygon17("Sleeve Right", 1, {{3, 0}, {15, 0}, {19, 20}, {14, 24}, {5, 24}, {0, 20}}, {81, 0}));
  p.push_back(Polygon17("Sleeve Left", 1, {{3, 0}, {15, 0}, {19, 20}, {14, 24}, {5, 24}, {0, 20}}, {102, 0}));
  p.push_back(Polygon17("Collar", 1, {{0, 0}, {17, 0}, {17.5, 3}, {8.5, 3.6}, {-0.5, 3}}, {123, 0}));
  p.push_back(Polygon17("Collar Stand", 1, {{0, 0}, {17, 0}, {16.5, 1.5}, {0.5, 1.5}}, {123, 5}));
  p.push_back(Polygon17("Cuff Right", 1, {{0, 0}, {10, 0}, {10, 2.75}, {0, 2.75}}, {142, 0}));
  p.push_back(Polygon17("Cuff Left", 1, {{0, 0}, {10, 0}, {10, 2.75}, {0, 2.75}}, {142, 4}));
  p.push_back(Polygon17("Front Placket", 1, {{0, 0}, {1.5, 0}, {1.5, 28}, {0, 28}}, {154, 0}));
  p.push_back(Polygon17("Button Stand", 1, {{0, 0}, {1.25, 0}, {1.25, 28}, {0, 28}}, {157, 0}));
  p.push_back(Polygon17("Sleeve Placket Right", 1, {{0, 0}, {1.5, 0}, {1.5, 6}, {0.75, 7}, {0, 6}}, {160, 0}));
  p.push_back(Polygon17("Sleeve Placket Left", 1, {{0, 0}, {1.5, 0}, {1.5, 6}, {0.75, 7}, {0, 6}}, {163, 0}));
  p.push_back(Polygon17("Pocket", 1, {{0, 1}, {2.5, 0}, {5, 1}, {5, 6}, {0, 6}}, {166, 0}));
  p.push_back(Polygon17("Pocket Flap", 1, {{0, 0}, {5, 0}, {5, 1.5}, {2.5, 2.25}, {0, 1.5}}, {166, 8}));
  return p;
}

}  // namespace shirt
