#include "exchange/imports.h"

#include "exchange/nestfile.h"
#include "model/project.h"

std::unique_ptr<CProject> ReadNestFile(const char* path, CString& message, CString& caption) {
  CNestFile file;
  std::unique_ptr<CProject> project(file.ReadProject(path));
  if (!file.Failed()) return project;
  message = file.GetMessage();
  caption = file.GetCaption();
  return nullptr;
}
