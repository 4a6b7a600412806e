// Dart transfer: a line drawn from a dart's fold point (or to it) to the place on the
// perimeter where a new dart is to open. The pattern is cut along it, the wedge between
// the line and the dart turns about the fold point by a share of the dart's angle,
// closing the old dart by as much, and a new dart opens in the cut.
#pragma once

#include "editor/tasks/cslashtask.h"

class EDart;

class CDartTransferTask : public CSlashTask {
  DECLARE_DYNAMIC(CDartTransferTask)
 public:
  static constexpr int ID = 33673;
  // A fold point this near the mouse (device units) is the line's end.
  static constexpr int DART_REACH = 20;
  // The wedge reaches this far past the line (a sixth of a degree), so that elements
  // lying on it go with it.
  static constexpr double LINE_SLACK = 0.0029088820866574076;
  static constexpr const char* kNoDart = "One of the points must be near a Dart's rotation point.";

  CDartTransferTask(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
                    const CPoint* start = nullptr)
      : CSlashTask(dc, mode, pattern, originals, start) {}

  // A start at a dart's fold point begins the line there.
  void Begin(CPoint& point) override;
  // A line that neither crosses nor touches anything leaves the task open for another.
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Dart Transfer"); }
  int GetTaskID() override { return ID; }

  // The dart whose fold point lies nearest p within DART_REACH device units; of two as
  // near, a selected one.
  EDart* FindNearestDart(const point2d& p) const;

 protected:
  point2d LineEnd(const point2d& snapped) override;

 private:
  bool Transfer();

  bool m_bFromDart = false;
  EDart* m_pEndDart = nullptr;  // the dart the line's end went to in the last step
  CPtrArray m_Selection;        // the elements to cut, for every attempt
};
