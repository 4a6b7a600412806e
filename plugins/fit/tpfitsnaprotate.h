// Turns one fit pattern about a corner, one degree per pixel of horizontal mouse travel
// (a tenth with Ctrl), its two edges at the corner snapping onto the edges of other
// patterns that leave the same point.
#pragma once

#include <vector>

#include "model/pattasks.h"

class entity;
class EPattern;

class TPFitSnapRotate : public TPRotate {
 public:
  static constexpr double TWO_PI = 6.28318530718;
  static constexpr double RADIANS_PER_PIXEL = 0.017453292519944003;
  static constexpr double SNAP_ANGLE = 0.2;

  TPFitSnapRotate(ColorDC* dc, PatternList* source, EPattern* pattern, entity* corner, UINT mode, CBitmap* bitmap);

  // point: device units relative to the drawing's scroll origin.
  void Begin(CPoint& point) override;
  bool Confirm() override { return m_pPattern && m_pCorner; }
  // point: device units in the window.
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  bool Cancel() override;
  CString GetDescription() override { return "Snap Rotate"; }
  int GetTaskID() override { return 32897; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // Into [0, 2 pi], as the angles are compared.
  static double Normalise(double a);
  // How far apart two normalised angles are, the short way round.
  static double Separation(double a, double b);

  bool IsSnapped() const { return m_bSnapped; }
  double GetTurned() const { return m_dTurned; }
  const std::vector<double>& GetTargets() const { return m_Targets; }

 private:
  void Turn(double step);

  EPattern* m_pPattern;
  entity* m_pCorner;
  bool m_bHasEdge2 = false;
  point2d m_Pivot;
  double m_dEdge1Start = 0, m_dEdge2Start = 0;
  double m_dEdge1 = 0, m_dEdge2 = 0;
  std::vector<double> m_Targets;
  double m_dTurned = 0.0;
  int m_nStartX = 0;
  int m_nPrevX = 0;
  bool m_bSnapped = false;
  bool m_bMotion = false;
};
