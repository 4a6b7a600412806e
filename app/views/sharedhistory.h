// The pattern strip and the table below it share one undo history (the table frame
// links their task managers); it lives in whichever manager took it over last. Work
// begun from the strip while the table holds the history takes it over for the time
// of the work and hands it back, so neither pane carries on with a stale copy.
#pragma once

#include "model/task.h"

namespace sharedhistory {

// The manager linked with tm, or null.
CTaskManager* PartnerOf(const CTaskManager& tm);
// Whether tm holds the shared history now (always, without a partner).
bool Holds(const CTaskManager& tm);
// The manager whose history is the shared one now: tm or its partner.
CTaskManager& Holder(CTaskManager& tm);

}  // namespace sharedhistory

class SharedHistory {
 public:
  explicit SharedHistory(CTaskManager& tm);
  ~SharedHistory();
  SharedHistory(const SharedHistory&) = delete;
  SharedHistory& operator=(const SharedHistory&) = delete;

  // Keeps the history where it is now when the work ends (a task left running).
  void Keep() { giveBack_ = nullptr; }

 private:
  CTaskManager* giveBack_;
};
