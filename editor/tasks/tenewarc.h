// An arc by three points (type 0), by its ends and its height (type 1), or by its
// centre, start and sweep (type 3). Each click fixes the handle that follows the
// mouse and passes on to the next; the last one ends the arc.
#pragma once

#include "editor/tenew.h"

class EArc;

class TENewArc : public TENew {
  DECLARE_DYNAMIC(TENewArc)
 public:
  static constexpr int ID = 32840;
  enum ArcType { THREE_POINTS = 0, HEIGHT = 1, CENTER = 3 };
  // The widest sweep drawn or typed, degrees.
  static constexpr double MAX_SWEEP_DEGREES = 359.0;

  // Any other non-zero type draws as CENTER and asks for nothing after its start.
  TENewArc(ColorDC* dc, UINT mode, EPattern* pattern, int type) : TENew(dc, mode, pattern), m_nArcType(type) {}

  void Begin(CPoint& point) override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return CString("New Arc"); }
  int GetTaskID() override { return ID; }
  bool EnterFP(point2d value, int kind) override;
  bool InMode() override { return m_pCurEnt != nullptr; }

  int GetArcType() const { return m_nArcType; }

 private:
  // The arc's handles: its hit codes and snap indexes.
  static constexpr int HIT_HEIGHT = 0;
  static constexpr int HIT_START = 1;
  static constexpr int HIT_END = 2;
  // Nearly flat and a little clockwise.
  static constexpr double START_BULGE = -0.001;

  EArc* Arc() const;
  bool ByCenter() const { return m_nArcType != THREE_POINTS && m_nArcType != HEIGHT; }
  // The handle after the one just fixed, and the prompt for it.
  int NextHitCode(int hit) const;
  void PromptFor(int hit);
  // One mouse step on the handle that follows it; true when that was the last handle.
  bool Track(UINT flags);
  // The sweep from the start to the mouse about the centre, counter-clockwise.
  void SweepTo(const point2d& p);

  int m_nArcType;
};
