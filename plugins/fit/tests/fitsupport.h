// What the fit tests share: closed patterns of lines, a marker document that records
// what the fit editor tells its views, and settings and message boxes that the tests
// script.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "platform/msgbox.h"
#include "platform/settings.h"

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

}  // namespace fittest
