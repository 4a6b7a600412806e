/*
 * Runs the reader for each file format and turns its failures into a message for the document. The
 * imports share one path: Guarded collects the patterns in a list of its own, and HandOverImported
 * normalises them and moves them to the caller's list. Opening a nest file and exporting native
 * text stand apart, with their own error handling.
 */
#include "exchange/imports.h"

#include <new>

#include "exchange/ablinefile.h"
#include "exchange/dxfstrings.h"
#include "exchange/gerberfile.h"
#include "exchange/hpglfile.h"
#include "exchange/nativefile.h"
#include "exchange/nestfile.h"
#include "exchange/readerstrings.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "platform/exceptions.h"
#include "platform/settings.h"

namespace {

// Runs a read; a failure becomes the text the document shows (Text: the exception to
// that text), and a file too large for memory a message of its own.
// The patterns go to out only once the whole file is read and handed over.
template <class Read, class Text>
ImportResult Guarded(const char* path, PatternList& out, CString& message, Read read, Text text) {
  PatternList got;
  try {
    read(got);
  } catch (const CException& e) {
    got.DestroyAll();
    message = text(e);
    return ImportResult::failed;
  } catch (const std::bad_alloc&) {
    // The patterns are freed before the message is built. Wrapping the failure in a file exception
    // lets the same text function word it.
    got.DestroyAll();
    message = text(CFileException(CFileException::genericException,
                                  static_cast<int>(IDS_DXF_TOO_MANY), path));
    return ImportResult::failed;
  }
  return HandOverImported(got, out, path, message);
}

// The readers that give one pattern.
template <class Reader>
ImportResult ReadOnePattern(const char* path, PatternList& out, CString& message) {
  // Declared outside the lambdas because the error text asks it for the line count after the read
  // has thrown.
  Reader file;
  return Guarded(
      path, out, message,
      [&](PatternList& got) {
        std::unique_ptr<EPattern> pattern(file.ReadPattern(path));
        got.AddTail(pattern.release());
      },
      [&](const CException& e) { return DxfErrorMessage(e, path, file.GetLineCount()); });
}

}  // namespace

// Taking from the head and adding at the tail keeps the file's order, behind whatever out already
// holds.
ImportResult HandOverImported(PatternList& read, PatternList& out, const char* path, CString& message) {
  if (!NormaliseAsSaved(read, path, message)) {
    read.DestroyAll();
    return ImportResult::failed;
  }
  while (!read.IsEmpty()) out.AddTail(read.RemoveHead());
  return ImportResult::ok;
}

std::unique_ptr<CProject> ReadNestFile(const char* path, CString& message, CString& caption) {
  CNestFile file;
  std::unique_ptr<CProject> project(file.ReadProject(path));
  // This reader reports failure through Failed() and supplies its own caption. When normalising
  // refuses the project below, caption keeps the value the caller gave it.
  if (file.Failed()) {
    message = file.GetMessage();
    caption = file.GetCaption();
    return nullptr;
  }
  // Opened as the project it will be saved as.
  if (!NormaliseAsSaved(*project, path, message)) return nullptr;
  return project;
}

// The question must be set before the read starts, since it is asked during it. The reader also
// supplies the error name for the message.
ImportResult ImportNativeFile(const char* path, PatternList& out, CString& message,
                              IQuestion* question) {
  CNativeFile file;
  file.SetQuestion(question);
  return Guarded(
      path, out, message, [&](PatternList& got) { file.ReadPatterns(path, got); },
      [&](const CException& e) {
        return NativeErrorMessage(e, path, file.GetErrorName(), file.GetLineCount());
      });
}

// message is written only on failure.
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

ImportResult ImportABLineFile(const char* path, PatternList& out, CString& message) {
  return ReadOnePattern<CABLineFile>(path, out, message);
}

ImportResult ImportHpglFile(const char* path, PatternList& out, CString& message) {
  return ReadOnePattern<CHpglFile>(path, out, message);
}

ImportResult ImportGerberFile(const char* path, PatternList& out, bool askOptions,
                              CString& message) {
  BreakGerberNotchesOptions options(Profile());
  // If no dialog is installed, the stored settings are used even with askOptions.
  if (askOptions && CGerberFile::NotchesDialog) {
    if (CGerberFile::NotchesDialog->DoModal(options) != IBreakGerberNotchesDialog::OK)
      return ImportResult::cancelled;
    // Saved before the read, so the choices are kept even if the file then fails. Cancel leaves
    // the stored settings alone.
    options.Save(Profile());
  }
  CGerberFile file;
  file.limits = options.ReaderLimits();
  return Guarded(
      path, out, message, [&](PatternList& got) { file.ReadPatterns(path, got); },
      [&](const CException& e) { return DxfErrorMessage(e, path, file.GetLineCount()); });
}
