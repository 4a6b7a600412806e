// The revolver's step: a pattern of one axis line and a profile gives a gore pattern in
// the project, undone and redone with the history; a pattern of several lines is refused
// with its message, and neither a refusal nor a cancelled question leaves a step.
#include <gtest/gtest.h>

#include <memory>

#include "app/marker/revolvetask.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "model/task.h"
#include "platform/msgbox.h"

namespace test_revolver {

namespace {

// An axis along x and a profile one inch from it.
EPattern* Cylinder(int extraLines) {
  CEntityList l;
  l.AddTail(new ELine(point2d(0, 0), point2d(10, 0)));
  CPoly pts;
  pts.Add(point2d(0, 1));
  pts.Add(point2d(4, 1));
  l.AddTail(new EPoly(pts));
  for (int i = 0; i < extraLines; ++i) l.AddTail(new ELine(point2d(0, 3 + i), point2d(5, 3 + i)));
  auto* p = new EPattern(l);
  p->SetName("Dome");
  return p;
}

class Revolver : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(boxes_.unexpected, 0);
    patterns_.DestroyAll();
  }

  // One revolve on the manager, the question answered with gores (0: cancelled).
  void Revolve(EPattern* p, int gores) {
    auto ask = [gores, this](int& n) {
      ++asked_;
      n = gores;
      return gores > 0;
    };
    CPoint at(0, 0);
    tasks_.SingleStepTask(new CRevolveTask(nullptr, 0, &patterns_, p, ask), at);
  }

  PatternList patterns_;
  CTaskManager tasks_;
  platform::ScriptedMessageBoxes boxes_;
  int asked_ = 0;
};

TEST_F(Revolver, TheGoreJoinsTheProjectAndUndoAndRedoTakeItOutAndBack) {
  EPattern* dome = Cylinder(0);
  patterns_.AddTail(dome);
  Revolve(dome, 6);
  EXPECT_EQ(asked_, 1);
  ASSERT_EQ(patterns_.GetCount(), 2);
  EPattern* gore = patterns_.PartPtr(1);
  EXPECT_FALSE(gore->GetEntList().IsEmpty());
  ASSERT_TRUE(tasks_.CanUndo());
  EXPECT_EQ(tasks_.GetTaskID(), CRevolveTask::kTaskId);

  tasks_.Undo(nullptr);
  EXPECT_EQ(patterns_.GetCount(), 1);
  EXPECT_EQ(patterns_.PartPtr(0), dome);
  ASSERT_TRUE(tasks_.CanRedo());
  tasks_.Redo(nullptr);
  ASSERT_EQ(patterns_.GetCount(), 2);
  EXPECT_EQ(patterns_.PartPtr(1), gore);
  // Undone again and left so: the history frees the gore with the task.
  tasks_.Undo(nullptr);
  EXPECT_EQ(patterns_.GetCount(), 1);
}

TEST_F(Revolver, APatternWithoutExactlyOneLineIsRefusedWithoutAStep) {
  for (int extra : {1, 2}) {
    EPattern* p = Cylinder(extra);
    patterns_.AddTail(p);
    boxes_.Answer(IDOK);
    Revolve(p, 6);
    EXPECT_EQ(boxes_.LastText(), CRevolveTask::kOneLine);
  }
  EXPECT_EQ(asked_, 0);
  EXPECT_EQ(patterns_.GetCount(), 2);
  EXPECT_FALSE(tasks_.CanUndo());
}

TEST_F(Revolver, ACancelledQuestionLeavesNoStep) {
  EPattern* dome = Cylinder(0);
  patterns_.AddTail(dome);
  Revolve(dome, 0);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(patterns_.GetCount(), 1);
  EXPECT_FALSE(tasks_.CanUndo());
  EXPECT_FALSE(tasks_.IsInTask());
}

}  // namespace

}  // namespace test_revolver
