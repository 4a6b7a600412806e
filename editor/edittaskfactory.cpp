#include "editor/edittaskfactory.h"

#include "editor/edittask.h"

namespace {

EditTaskFactory*& Installed() {
  static EditTaskFactory* factory = nullptr;
  return factory;
}

}  // namespace

// One case per task: the modifying families join here as they are built.
EditTask* EditTaskFactory::Make(UINT id, const EditTaskArgs& /*args*/) {
  switch (id) {
    default:
      return nullptr;
  }
}

bool EditTaskFactory::Update(CTask* /*task*/, UINT id, const EditTaskArgs& /*args*/) {
  switch (id) {
    default:
      return false;
  }
}

bool EditTaskFactory::Has(UINT id) {
  EditTaskArgs none;
  EditTask* task = Make(id, none);
  delete task;
  return task != nullptr;
}

EditTaskFactory& EditTaskFactory::Current() {
  static EditTaskFactory editor;
  return Installed() ? *Installed() : editor;
}

void EditTaskFactory::Install(EditTaskFactory* factory) { Installed() = factory; }
