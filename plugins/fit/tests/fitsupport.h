// What the fit tests share: closed patterns of lines, a marker document that records
// what the fit editor tells its views, and settings and message boxes that the tests
// script.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "entities/eline.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "platform/recorddc.h"
#include "entities/entitylist.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "plugins/fit/fitpattern.h"

namespace fittest {

// A closed piece of straight lines through the points, placed at `at`.
inline EPattern* PolyPattern(const std::vector<point2d>& v, point2d at = point2d(0, 0), const char* name = "Piece") {
  CEntityList list;
  for (size_t i = 0; i < v.size(); ++i) list.AddTail(new ELine(v[i], v[(i + 1) % v.size()]));
  auto* p = new EPattern(list);
  p->SetClosed(true);
  p->MakePerim();
  p->SetPosition(at);
  p->SetName(name);
  return p;
}

inline EPattern* RectPattern(double w, double h, point2d at = point2d(0, 0), const char* name = "Piece") {
  return PolyPattern({{0, 0}, {w, 0}, {w, h}, {0, h}}, at, name);
}

// A pattern whose elements do not close: it keeps a box perimeter.
inline EPattern* OpenPattern(const char* name = "Open") {
  CEntityList list;
  list.AddTail(new ELine(point2d(0, 0), point2d(3, 0)));
  list.AddTail(new ELine(point2d(3, 0), point2d(3, 2)));
  auto* p = new EPattern(list);
  p->MakePerim();
  p->SetName(name);
  return p;
}

inline bool Near(const point2d& a, const point2d& b, double tol = 1e-9) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// The marker document as the fit editor sees it: it keeps the messages sent to its
// views and the arrangement codes.
class MarkerDoc : public CKestromDocBase {
  DECLARE_DYNCREATE(MarkerDoc)
 public:
  MarkerDoc() : CKestromDocBase(false) {}
  struct Sent {
    unsigned message, wParam;
    long lParam;
  };
  std::vector<Sent> sent;
  std::vector<unsigned> arranged;
  // What the marker view does on the closing message: end or cancel its open task.
  CTaskManager* markerTasks = nullptr;
  void SendToAllAttachedViews(unsigned message, unsigned wParam, long lParam) override {
    sent.push_back({message, wParam, lParam});
    if (message == 1575 && m_nFlags == 0 && markerTasks && markerTasks->IsInTask()) {
      if (wParam) markerTasks->EndTask();
      else markerTasks->CancelTask();
    }
  }
  void ApplyToAllAttachedViews(unsigned code) override { arranged.push_back(code); }
};

// Memory settings and scripted message boxes for the life of a test.
class FitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_shared<MemorySettings>();
    SetProfile(settings);
  }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0u) << "message boxes left unanswered";
    EXPECT_EQ(boxes.unexpected, 0);
  }
  std::shared_ptr<MemorySettings> settings;
  platform::ScriptedMessageBoxes boxes;
};

// A drawing context of 100 device units an inch, y up, origin (0, 0), drawing into a
// recorder, for the tasks that draw as they go.
class DrawingTest : public FitTest {
 protected:
  static constexpr double kScale = 100.0;
  void SetUp() override {
    FitTest::SetUp();
    tfm = tfm2d(0.0, 0.0, 0.0, kScale, -kScale);
    tfm.InvTfm();
    dc = std::make_unique<ColorDC>(&tfm);
    dc->PrepDC(nullptr, nullptr, &rec, false);
  }
  void TearDown() override {
    dc->FinishDC(nullptr);
    dc.reset();
    list.DestroyAll();
    FitTest::TearDown();
  }
  CPoint Dev(const point2d& p) const { return tfm.P2P(p); }
  FitPattern* Add(FitPattern* p) {
    list.AddTail(p);
    return p;
  }

  tfm2d tfm;
  CRecordDC rec;
  std::unique_ptr<ColorDC> dc;
  PatternList list;
};

}  // namespace fittest
