// Interpolating cubic splines through a job's points (chord-length parameters, closed,
// clamped or given end curvature) and cubic Bezier curves, flattened into points that stay
// within the emitter's resolution of the curve; each point goes to the emitter.
#pragma once

#include "translator/jobemitter.h"

class SplineFitter {
 public:
  enum EndType { kClosed = 0, kSlopes = 1, kCurvatures = 2 };

  SplineFitter() = default;
  virtual ~SplineFitter() = default;

  // endVectors: per axis the start and the end value (slopes or second derivatives).
  void SetupSpline(JobEmitter* target, int axes, int points, int endType, const double* endVectors,
                   double resolution);
  void SetupBezier(JobEmitter* target, int axes, int points, double resolution);
  // data: axes values per point, point after point. False as soon as the target refuses
  // a point (the break test's hit).
  bool Fit(const double* data);
  // One cubic piece in power form, c[axis] = {c0, c1, c2, c3} over s in [0, 1].
  bool Flatten(const double (*c)[4], const double* base);
  bool EmitPoint(const double* values);
  // Second derivatives M of one axis at the parameters t (n >= 2), by end type.
  static void Curvatures(int n, const double* t, const double* y, int type, double e0, double e1, double* M);

  // Bounds of one piece's flattening: a hostile curve (huge or not finite) still ends.
  static constexpr int kMaxHalvings = 12;
  static constexpr int kMaxPiecePoints = 4096;

 private:
  JobEmitter* target_ = nullptr;
  int axes_ = 2;
  int points_ = 0;
  int endType_ = 0;
  int processed_ = 0;
  double base_[4] = {};
  double ends_[4][2] = {};
  double resolution_ = 0.001;
};
