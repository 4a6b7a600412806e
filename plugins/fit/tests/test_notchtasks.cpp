// Copying the notches of one seam and pasting them onto the seams that meet it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "entities/eline.h"
#include "entities/notch.h"
#include "model/task.h"
#include "plugins/fit/fitcmdmanager.h"
#include "plugins/fit/tenotchpaste.h"
#include "plugins/fit/tests/fitsupport.h"

namespace test_notchtasks {

using namespace fittest;

// Where each notch of the element stands, measured from the element's end, in list
// order (a notch may count from either end; the place is what matters).
std::vector<double> FromEnd(entity* e) {
  std::vector<double> out;
  const double len = e->GetLength();
  for (POSITION pos = e->GetDynEntList().GetHeadPosition(); pos;)
    if (auto* n = dynamic_cast<ENotch*>(static_cast<CDynamicEntity*>(e->GetDynEntList().GetNext(pos))))
      out.push_back(n->IsFromEnd() ? n->GetDistance() : len - n->GetDistance());
  return out;
}

class NotchPaste : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    NotchClip.Clear();
    source = std::make_unique<ELine>(point2d(0, 0), point2d(10, 0));
    for (double d : {1.0, 6.0}) {
      auto* n = new ENotch(d, source.get());
      source->GetDynEntList().AddTail(n);
      n->Update(source.get());
    }
    target = new EPattern;
    shortSeam = new ELine(point2d(0, 0), point2d(4, 0));
    longSeam = new ELine(point2d(4, 0), point2d(12, 0));
    target->GetEntList().AddTail(shortSeam);
    target->GetEntList().AddTail(longSeam);
    list.AddTail(target);
  }
  void TearDown() override {
    tm.reset();
    NotchClip.Clear();
    DrawingTest::TearDown();
  }
  void Paste(entity* onto) {
    auto* task = new TENotchPaste(dc.get(), nullptr, target, onto);
    CPoint at(0, 0);
    tm->SingleStepTask(task, at);
  }
  entity* At(int i) { return target->GetEntList().GetEntityAt(target->GetEntList().FindIndex(i)); }

  std::unique_ptr<ELine> source;
  EPattern* target = nullptr;
  ELine* shortSeam = nullptr;
  ELine* longSeam = nullptr;
  std::unique_ptr<CTaskManager> tm = std::make_unique<CTaskManager>();
};

TEST_F(NotchPaste, EachPasteTakesTheNotchesThatFitAndMovesTheOffsetOn) {
  FitCommandManager::CopyNotches(source.get());
  ASSERT_NE(NotchClip.m_pList, nullptr);
  EXPECT_EQ(NotchClip.m_dLength, 10.0);
  EXPECT_EQ(NotchClip.m_dOffset, 0.0);

  Paste(shortSeam);
  EXPECT_EQ(FromEnd(At(0)), std::vector<double>{1.0});
  EXPECT_EQ(NotchClip.m_dOffset, 4.0);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(tm->GetUndoDescription(), "Paste Notches");

  boxes.Answer(IDOK);
  Paste(longSeam);
  EXPECT_EQ(FromEnd(At(1)), std::vector<double>{2.0});
  EXPECT_EQ(NotchClip.m_dOffset, 12.0);
  EXPECT_EQ(boxes.LastText(), "You have reached the end of the copied notches.");

  // The element objects themselves come back: the originals on undo, the copies on redo.
  entity* pastedShort = At(0);
  entity* pastedLong = At(1);
  EXPECT_NE(pastedShort, shortSeam);
  tm->Undo(nullptr);
  tm->Undo(nullptr);
  EXPECT_EQ(At(0), shortSeam);
  EXPECT_EQ(At(1), longSeam);
  EXPECT_TRUE(FromEnd(shortSeam).empty());
  tm->Redo(nullptr);
  tm->Redo(nullptr);
  EXPECT_EQ(At(0), pastedShort);
  EXPECT_EQ(At(1), pastedLong);
}

TEST_F(NotchPaste, NotchesCountedFromTheSourcesEndKeepTheirPlaceAlongTheCopiedSeam) {
  auto* first = dynamic_cast<ENotch*>(static_cast<CDynamicEntity*>(
      source->GetDynEntList().GetAt(source->GetDynEntList().GetHeadPosition())));
  first->SetFromEnd(true);
  first->SetDistance(1.0);  // 9.0 along the source
  FitCommandManager::CopyNotches(source.get());
  NotchClip.m_dOffset = 6.0;
  boxes.Answer(IDOK);
  Paste(shortSeam);
  // 9.0 and 6.0 along the source, 6.0 already pasted: 3.0 and 0.0 from the target's end.
  EXPECT_EQ(FromEnd(At(0)), (std::vector<double>{3.0, 0.0}));
}

TEST_F(NotchPaste, AnElementWithoutNotchesCopiesNothingAndAnEmptyClipboardPastesNothing) {
  FitCommandManager::CopyNotches(shortSeam);
  EXPECT_EQ(NotchClip.m_pList, nullptr);
  Paste(longSeam);
  EXPECT_FALSE(tm->CanUndo());
  EXPECT_EQ(At(1), longSeam);
}

}  // namespace test_notchtasks
