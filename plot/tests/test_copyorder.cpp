// The copies' cutting order agrees with the copy list's own ordering, ties included.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/copy.h"
#include "plot/copyorder.h"

namespace test_copyorder {
namespace {

// Copies that refer to no pattern: only their positions count here.
struct Copies {
  CCopyList list;
  std::vector<Copy*> owned;
  ~Copies() {
    for (Copy* c : owned) delete c;
  }
  void Add(point2d at) {
    auto* c = new Copy(at, angle(0.0), nullptr, false);
    owned.push_back(c);
    list.AddTail(c);
  }
};

std::vector<Copy*> Ordered(const CCopyArray& a) {
  std::vector<Copy*> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(a[i]);
  return out;
}

TEST(CopyOrder, MatchesTheCopyListOnRandomAndGridTables) {
  std::mt19937 rng(1122);
  for (int round = 0; round < 60; ++round) {
    Copies c;
    const int n = 1 + static_cast<int>(rng() % 300);
    const double width = 20.0 + rng() % 60;
    const bool grid = round % 3 != 0;
    std::uniform_real_distribution<double> along(0.0, 200.0), across(-width, 0.0);
    for (int i = 0; i < n; ++i) {
      if (grid) {
        // Columns and rows of equal steps: many equal sums.
        c.Add(point2d(2.0 + (i / 6) * 4.5, -1.5 - (i % 6) * 3.0));
      } else {
        c.Add(point2d(along(rng), across(rng)));
      }
    }
    if (round % 5 == 0) c.Add(c.owned.front()->GetPosition());  // two copies in one place
    CCopyArray expected, ours;
    c.list.SortByCopy(width, expected);
    plotorder::OrderCopies(c.list, width, ours);
    EXPECT_EQ(Ordered(ours), Ordered(expected)) << "round " << round;
  }
}

TEST(CopyOrder, HugeCoordinatesAreLeftToTheCopyList) {
  Copies c;
  c.Add(point2d(1, -1));
  c.Add(point2d(4e38, -1));
  c.Add(point2d(2, -2));
  CCopyArray expected, ours;
  c.list.SortByCopy(60, expected);
  plotorder::OrderCopies(c.list, 60, ours);
  EXPECT_EQ(Ordered(ours), Ordered(expected));
  CCopyArray none;
  plotorder::OrderCopies(CCopyList(), 60, none);
  EXPECT_EQ(none.GetSize(), 0);
}

}  // namespace

}  // namespace test_copyorder
