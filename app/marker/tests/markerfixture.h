// A marker table for the workspace's tests: a 60-inch material on a 144-inch table seen
// at 10 device units per inch (y down on the screen), patterns of straight edges, a
// task manager on the test's clock and helpers to place copies and drag them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/marker/nestsettings.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/patternlist.h"
#include "model/table.h"
#include "model/task.h"
#include "platform/hooks.h"
#include "platform/settings.h"

namespace markertest {

// A closed piece of straight lines through the points (counter-clockwise), its
// perimeter that polygon; the pattern's origin is (0, 0) of the points.
inline EPattern* PolyPattern(const std::vector<point2d>& v) {
  CEntityList list;
  for (size_t i = 0; i < v.size(); ++i) list.AddTail(new ELine(v[i], v[(i + 1) % v.size()]));
  auto* p = new EPattern(list);
  p->SetClosed(true);
  p->MakePerim();
  return p;
}

// w x h centred on its origin, as the system's patterns are: the nesting moves find
// neighbours by the circle about a copy's position.
inline EPattern* RectPattern(double w, double h) {
  return PolyPattern({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}});
}

// A 2 x 2 square from its lower left corner, with a line a to b marked to align (a
// grain line).
inline EPattern* SquareWithGrain(point2d corner, point2d a, point2d b) {
  CEntityList list;
  const point2d c[4] = {corner, corner + point2d(2, 0), corner + point2d(2, 2), corner + point2d(0, 2)};
  for (int i = 0; i < 4; ++i) list.AddTail(new ELine(c[i], c[(i + 1) % 4]));
  auto* grain = new ELine(a, b);
  grain->SetAlign(1);
  list.AddTail(grain);
  auto* p = new EPattern(list);
  p->SetClosed(true);
  p->MakePerim();
  return p;
}

inline bool Near(const point2d& a, const point2d& b, double tol = 1e-9) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

class MarkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProfile(profile_);
    CTable::ReadTableSize();
    CTable::MaterialWidth = 60.0;
    LoadNestSettings();
    tfm_ = tfm2d(0.0, 0.0, 0.0, 10.0, -10.0);
    tfm_.InvTfm();
    dc_ = std::make_unique<ColorDC>(&tfm_);
    material_.m_Width = 60.0;
  }
  void TearDown() override {
    mgr_.reset();
    dc_.reset();
    table_.DestroyAll();
    patterns_.DestroyAll();
    SetProfile(std::make_shared<MemorySettings>());
    LoadNestSettings();
  }

  EPattern* Add(EPattern* p) {
    patterns_.AddTail(p);
    return p;
  }
  Copy* Place(EPattern* p, point2d at, bool selected = false, double rads = 0.0) {
    auto* c = new Copy(at, angle(rads), p, false);
    c->SetSelected(selected);
    c->UpdateData();
    table_.AddCopy(c);
    return c;
  }
  void SelectOnly(std::initializer_list<Copy*> copies) {
    for (POSITION pos = table_.GetCopyList().GetHeadPosition(); pos;)
      table_.GetCopyList().GetNextCopy(pos)->SetSelected(false);
    for (Copy* c : copies) c->SetSelected(true);
  }
  // Table inches to the logical device point the view hands a task.
  CPoint Dev(point2d p) const { return tfm_.P2P(p); }

  // A press, the moves and the release, as the table view runs a drag: 150 ms of the
  // test's clock pass before each move, so the second move brings the confirmation.
  bool Drag(CTask* task, std::vector<point2d> points, UINT flags = 0, DWORD stepMs = 150) {
    DWORD tick = 1000;
    platform::ScopedHooks hooks(platform::Hooks{nullptr, nullptr, nullptr, [&] { return tick; }, nullptr});
    mgr_->SetStartDelay(200);
    CPoint press = Dev(points.front());
    mgr_->BeginTask(task, press);
    for (const point2d& p : points) {
      tick += stepMs;
      CPoint q = Dev(p);
      mgr_->ContinueTask(flags, q);
    }
    return mgr_->EndTask();
  }
  void RunOnce(CTask* task, point2d at = point2d(0, 0)) {
    CPoint p = Dev(at);
    mgr_->SingleStepTask(task, p);
  }

  std::shared_ptr<MemorySettings> profile_ = std::make_shared<MemorySettings>();
  tfm2d tfm_;
  std::unique_ptr<ColorDC> dc_;
  Material material_;
  CTable table_;
  PatternList patterns_;
  std::unique_ptr<CTaskManager> mgr_ = std::make_unique<CTaskManager>();
};

}  // namespace markertest
