// The grader view's undoable changes of grade points: grading copied from source
// points onto target points (paste, flips, properties, drag and drop, library copies),
// and the zeroing of grade points. Each saves the targets' data first; undo and redo
// swap it back.
#pragma once

#include <vector>

#include "model/pattask.h"

class GRInfoEnd;

class TPCopyGradeData : public PatTask {
 public:
  static constexpr int kTaskId = 1130;
  enum : int { MODE_OFFSETS = 1, MODE_LENGTHS = 2, MODE_ALL = 3 };

  // sources stay the caller's and are read only during the step.
  TPCopyGradeData(std::vector<GRInfoEnd*> targets, const std::vector<GRInfoEnd*>& sources, int mode,
                  bool valuesOnly);
  ~TPCopyGradeData() override;

  void Begin(CPoint&) override {}
  // The task works on points, not on a list of patterns: always ready.
  bool Confirm() override { return true; }
  bool Cancel() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override { return true; }
  CString GetDescription() override;
  int GetTaskID() override { return kTaskId; }
  void Undo(CDocument*) override { Swap(); }
  void Redo(CDocument*) override { Swap(); }

  // A copy of the point of its own kind.
  static GRInfoEnd* CopyOf(const GRInfoEnd& point);
  // Every value of the point's kind from other: name, offsets, and for two adjustment
  // points the length name and changes.
  static void Assign(GRInfoEnd& point, const GRInfoEnd& other);

 protected:
  std::vector<GRInfoEnd*> m_Targets;
  const std::vector<GRInfoEnd*>& m_Sources;
  std::vector<GRInfoEnd*> m_Saved;
  int m_nCopyMode;
  bool m_bValuesOnly;

 private:
  void Swap();
};

class TPZeroGradeData : public TPCopyGradeData {
 public:
  using TPCopyGradeData::TPCopyGradeData;
  // One source for each target, in order.
  bool Continue(UINT flags, CPoint& point) override;
};
