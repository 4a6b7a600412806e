// What the control tests share: the desktop test environment, and an application that
// keeps the point entries (command 1324) that reach it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "controls/numedit.h"
#include "model/appbase.h"
#include "platform/qt/tests/qttestsupport.h"

namespace controltest {

struct Entry {
  double x;
  double y;
  int type;
};

class EntryApp : public CKestromAppBase {
 public:
  std::vector<Entry> entries;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override {
    if (id == ID_POINT_ENTRY && code == CN_COMMAND && extra && !handlerInfo) {
      const auto* e = static_cast<const Pt2dEntry*>(extra);
      entries.push_back({e->point->x, e->point->y, e->type});
      return TRUE;
    }
    return CKestromAppBase::OnCmdMsg(id, code, extra, handlerInfo);
  }
};

}  // namespace controltest
