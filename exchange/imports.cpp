#include "exchange/imports.h"

#include <new>

#include "exchange/ablinefile.h"
#include "exchange/dxfstrings.h"
#include "exchange/hpglfile.h"
#include "exchange/nativefile.h"
#include "exchange/nestfile.h"
#include "exchange/readerstrings.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "model/project.h"
#include "platform/exceptions.h"

std::unique_ptr<CProject> ReadNestFile(const char* path, CString& message, CString& caption) {
  CNestFile file;
  std::unique_ptr<CProject> project(file.ReadProject(path));
  if (!file.Failed()) return project;
  message = file.GetMessage();
  caption = file.GetCaption();
  return nullptr;
}

ImportResult ImportNativeFile(const char* path, PatternList& out, CString& message,
                              IQuestion* question) {
  CNativeFile file;
  file.SetQuestion(question);
  try {
    file.ReadPatterns(path, out);
  } catch (const CException& e) {
    message = NativeErrorMessage(e, path, file.GetErrorName(), file.GetLineCount());
    return ImportResult::failed;
  } catch (const std::bad_alloc&) {
    message = NativeErrorMessage(CFileException(CFileException::genericException,
                                               static_cast<int>(IDS_DXF_TOO_MANY), path),
                                 path,
                                 file.GetErrorName(), file.GetLineCount());
    return ImportResult::failed;
  }
  return ImportResult::ok;
}

bool ExportNativeFile(const char* path, const PatternList& patterns, bool allPatterns,
                      CString& message) {
  try {
    CNativeFile file;
    file.WritePatterns(path, patterns, allPatterns);
  } catch (const CException& e) {
    message = e.GetErrorMessage();
    return false;
  }
  return true;
}

namespace {

// A reader's failure as the document shows it; out is not touched.
template <class Reader>
ImportResult ReadOnePattern(Reader& file, const char* path, PatternList& out, CString& message) {
  try {
    std::unique_ptr<EPattern> pattern(file.ReadPattern(path));
    out.AddTail(pattern.release());
  } catch (const CException& e) {
    message = DxfErrorMessage(e, path, file.GetLineCount());
    return ImportResult::failed;
  } catch (const std::bad_alloc&) {
    message = DxfErrorMessage(CFileException(CFileException::genericException,
                                             static_cast<int>(IDS_DXF_TOO_MANY), path),
                              path, file.GetLineCount());
    return ImportResult::failed;
  }
  return ImportResult::ok;
}

}  // namespace

ImportResult ImportABLineFile(const char* path, PatternList& out, CString& message) {
  CABLineFile file;
  return ReadOnePattern(file, path, out, message);
}

ImportResult ImportHpglFile(const char* path, PatternList& out, CString& message) {
  CHpglFile file;
  return ReadOnePattern(file, path, out, message);
}
