#include "exchange/dxfimport.h"

#include <cstring>
#include <new>
#include <strings.h>

#include "exchange/dxffile.h"
#include "exchange/dxfstrings.h"
#include "model/patternlist.h"
#include "platform/exceptions.h"

namespace {

bool IsAamaName(const char* path) {
  const char* dot = std::strrchr(path, '.');
  return dot && strcasecmp(dot, ".aam") == 0;
}

CString SaveErrorText(const CException& e) { return e.GetErrorMessage(); }

}  // namespace

DxfImportResult ImportDxfFile(const char* path, PatternList& out, bool askOptions,
                              CString& message, IQuestion* question) {
  CDxfFile file;
  file.SetQuestion(question);
  if (askOptions) {
    if (file.DoImportDialog() != IImportDxfDialog::OK) return DxfImportResult::cancelled;
  } else {
    file.LoadImportOptions();
  }
  try {
    file.Read(path);
    const int before = out.GetCount();
    file.GetPatterns(out);
    // Nothing came of the file: say what it holds, rather than a silent success.
    if (out.GetCount() == before) {
      message.Format("%s\n%s", path, file.NothingReadReason().c_str());
      return DxfImportResult::failed;
    }
  } catch (const CException& e) {
    message = DxfErrorMessage(e, path, file.GetLineCount());
    return DxfImportResult::failed;
  } catch (const std::bad_alloc&) {
    message = DxfErrorMessage(CFileException(CFileException::genericException,
                                             static_cast<int>(IDS_DXF_TOO_MANY), path),
                              path, file.GetLineCount());
    return DxfImportResult::failed;
  }
  return DxfImportResult::ok;
}

bool ExportDxfFile(const char* path, const PatternList& patterns, const tfm2d& tfm,
                   bool allPatterns, CString& message) {
  try {
    CDxfFile file;
    file.SetFilePath(path);
    file.WritePatterns(patterns, tfm, IsAamaName(path), allPatterns);
  } catch (const CException& e) {
    message = SaveErrorText(e);
    return false;
  }
  return true;
}

bool ExportTableDxf(const char* path, const CCopyList& copies, const tfm2d& tfm, CString& message) {
  try {
    CDxfFile file;
    file.SetFilePath(path);
    file.WriteCopyBlocks(copies, tfm, true);
  } catch (const CException& e) {
    message = SaveErrorText(e);
    return false;
  }
  return true;
}
