// Turning the slicer's pattern with the right mouse button: one degree for each device
// unit the mouse moves across (a tenth of that with Control), about the pattern's place
// or, with Shift or several patterns, about the middle of their box. Undone and redone
// in the slicer's own history.
#pragma once

#include "editor/edittask.h"
#include "geometry/point2d.h"
#include "model/patternlist.h"

class CSlicerRotateTask : public EditTask {
 public:
  static constexpr int kTaskId = 32802;
  static constexpr UINT kCursor = 163;
  static constexpr double kRadsPerUnit = 0.017453292519944;

  // The selected patterns of list (not owned) turn; mode is the press's mouse flags.
  CSlicerRotateTask(ColorDC* dc, PatternList* list, UINT mode);

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Confirm() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return "Rotate Pattern"; }
  int GetTaskID() override { return kTaskId; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  double GetTotal() const { return m_dTotal; }

  // A pattern drawn as it is placed: its elements turned by its angle about its place.
  static void ShowPlaced(ColorDC& dc, EPattern& pattern);

 private:
  void RotateBy(double rads);
  void Turn(bool back, CDocument* doc);

  PatternList m_Patterns;
  point2d m_Centre;
  point2d m_Start;
  int m_nLastX = 0;
  double m_dTotal = 0.0;
  bool m_bConfirmed = false;
};
