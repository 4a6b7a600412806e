// Turning the selected copies: by dragging with the right button (one degree a pixel,
// in steps where the patterns' rotation constraint asks for them), and by a fixed angle
// from the rotation commands.
#pragma once

#include <utility>
#include <vector>

#include "geometry/point2d.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/copytask.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CBitmap;
class CDocument;
class CTable;
class ColorDC;
class Material;

// flags: the press's key flags; with Shift (4) each copy turns about its own reference.
class TCRotate : public CopyTask {
 public:
  TCRotate(ColorDC* dc, CCopyList* copies, double materialWidth, double tableLength, UINT flags, CTable* table,
           CBitmap* bitmap, Material* material);

  void Begin(CPoint& point) override;
  bool Cancel() override;
  // Takes the constraints and the pivot; refuses without copies.
  bool Confirm() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return "Rotate Copy"; }
  int GetTaskID() override { return 32802; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  double GetTotal() const { return m_dTotal; }
  const point2d& GetPivot() const { return m_Pivot; }

 protected:
  // Turns the copies by rads, about the pivot or each about its own reference.
  void RotateBy(double rads);
  // Once per task: each copy to the nearest multiple of the constraint's step.
  void SnapToSteps();
  // A constrained copy tilted by a quarter degree toward the mouse; false when a limit
  // forbids it.
  bool Tilt(int dx);
  void Finish();
  void Reselect();

  tfm2d m_Tfm;
  point2d m_Pivot;
  double m_dTotal = 0.0;
  double m_dAccum = 0.0;
  int m_nSteps = 0;
  double m_dTiltSum = 0.0;
  int m_nStartX = 0;
  CPoint m_Start;
  bool m_bStarted = false;
  bool m_bSnapped = false;
  bool m_bNearHorizontal = false;  // the tilting copy lay within its tilt of 0 at first
  // Where each copy stood and how it was turned before the task and after it: undo,
  // redo and cancel set them exactly, snaps included.
  struct Pose {
    Copy* copy;
    point2d from, to;
    double fromRads, toRads;
  };
  void RecordPoses();
  void EndPoses();
  void SetPoses(bool atEnd);
  std::vector<Pose> m_Poses;
  bool m_bSnapApplied = false;
};

// One turn by a fixed angle; the rotation command's id is the flags word, so 32892 to
// 32895 turn each copy about its own reference.
class TCRotateInc : public TCRotate {
 public:
  TCRotateInc(ColorDC* dc, CCopyList* copies, double materialWidth, double tableLength, UINT command, CTable* table,
              CBitmap* bitmap, Material* material, double rads);

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Continue(UINT flags, CPoint& point) override;
  int GetTaskID() override { return 32897; }
  // Deselects the copies whose rotation constraint forbids the turn.
  void InitTask() override;

  // Whether a copy at angle a (radians) of a pattern with this constraint and tilt
  // (degrees) may turn by r.
  static bool TurnAllowed(int constraint, double tiltDegrees, double a, double r);

 protected:
  bool m_bTurned = false;
};
