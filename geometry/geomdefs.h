// Rounded angle constants and the free helpers on angles and triangles.
// Angle code uses these rounded values, never a full-precision pi, so results
// match what the stored drawings were made with.
#pragma once

inline constexpr double GEOM_PI = 3.14159265359;
inline constexpr double GEOM_2PI = 6.28318530718;
inline constexpr double GEOM_4PI = 12.56637061436;
inline constexpr double RAD_TO_DEG = 57.29577951308;
inline constexpr double DEG_TO_RAD = 0.017453292519944;
// Beyond any drawing: the distance functions answer this for such coordinates.
inline constexpr double GEOM_HUGE = 3.3e38;

class point2d;

// An angle so large that stepping it by whole turns of step would not end (or take
// minutes) loses those turns by division; an infinite one becomes 0. Others, NaN
// too, come back as they are.
double ReduceTurns(double r, double step);

// Into [-2pi, 2pi] by steps of 4pi.
double NormalizeRads2Pi(double r);
// Into [-pi, pi].
double NormalizeRadsPi(double r);
// Into [0, 2pi]; absurd magnitudes (beyond 1e300) give 0.
double NormalizeRadsPositive(double r);
// Into [0, 2pi] or [-2pi, 0], keeping the sign.
double NormalizeRadsKeepSign(double r);

double ClampDouble(double v, double lo, double hi);
int ClampInt(int v, int lo, int hi);

// Angle opposite side a of the triangle with sides a, b, c; 0 for a negative side.
double LawOfCosinesAngle(double a, double b, double c);
// The three angles of a triangle from its sides; a degenerate triangle puts a
// half turn opposite its too-long side.
void Triangle(double a, double b, double c, double* A, double* B, double* C);
// Radius of the circle through three points; 0 when they are collinear.
double RadiusThrough3Points(const point2d& p1, const point2d& p2, const point2d& p3);
