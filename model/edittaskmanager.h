// The pattern editor's task manager: what the view bases need of it. The editor adds
// its current task and element, snapping and cursor choice on top.
#pragma once

#include "model/task.h"

class CGuideArray;

class EditTaskManager : public CTaskManager {
 public:
  // The editor's construction guides, shared by every task for snapping.
  static CGuideArray& Guides;

  // The editor's tasks react at once: no start delay.
  EditTaskManager() { SetStartDelay(0); }

  bool EndTask() override;
};
