// Fixed-seed random outlines for the polygon tests and benchmarks, in inches, built
// only from std::mt19937's specified output so every run sees the same points.
#pragma once

#include <cmath>
#include <random>

#include "geometry/cpoly.h"

namespace outlines {

inline double Uniform(std::mt19937& g) { return g() / 4294967296.0; }

// A piece-sized star-shaped outline about (cx, cy): a few random lobes with a digitizer's
// jitter on every point. Closed, counter-clockwise, n points plus the closing one.
inline CPoly Star(int n, unsigned seed, double radius = 10.0, double jitter = 0.003) {
  std::mt19937 g(seed);
  constexpr int kLobes = 9;
  double amp[kLobes], phase[kLobes];
  for (int m = 0; m < kLobes; ++m) {
    amp[m] = 0.12 * Uniform(g) / (1 + m / 3);
    phase[m] = GEOM_2PI * Uniform(g);
  }
  CPoly p;
  p.SetSize(0, n + 1);
  for (int k = 0; k < n; ++k) {
    const double t = GEOM_2PI * k / n;
    double r = 1.0;
    for (int m = 0; m < kLobes; ++m) r += amp[m] * std::cos((m + 2) * t + phase[m]);
    r = radius * r + jitter * (Uniform(g) - 0.5);
    p.Add(point2d(20.0 + r * std::cos(t), 15.0 + r * std::sin(t)));
  }
  p.Add(p[0]);
  return p;
}

// A wiggly outline: a ring whose radius waves many times round, with jitter, so that
// offsets of a few tenths on either side form loops in the tight bends. Closed,
// counter-clockwise.
inline CPoly Wiggly(int n, unsigned seed, double radius = 8.0, double jitter = 0.01) {
  std::mt19937 g(seed);
  const double waves = 30 + static_cast<int>(20 * Uniform(g));
  const double depth = 0.5 + 0.3 * Uniform(g);
  CPoly p;
  p.SetSize(0, n + 1);
  for (int k = 0; k < n; ++k) {
    const double t = GEOM_2PI * k / n;
    const double r = radius + depth * std::sin(waves * t) + jitter * (Uniform(g) - 0.5);
    p.Add(point2d(r * std::cos(t) - 3.0, r * std::sin(t) + 2.0));
  }
  p.Add(p[0]);
  return p;
}

// The outline without its closing point, taken as an open polyline.
inline CPoly Opened(const CPoly& closed) {
  CPoly p(closed);
  p.SetSize(p.GetSize() - 1);
  return p;
}

}  // namespace outlines
