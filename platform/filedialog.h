// File dialogs as a service, as message boxes are: CFileDialog asks the service in
// force; the desktop installs one over the toolkit's dialog, tests a script that
// answers with paths and keeps a log. Without a service every dialog is cancelled.
#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CWnd;

constexpr DWORD OFN_READONLY = 0x0001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x0002;
constexpr DWORD OFN_HIDEREADONLY = 0x0004;
constexpr DWORD OFN_NOCHANGEDIR = 0x0008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x0200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x0800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

namespace platform {

struct FileFilter {
  CString name;      // "Pattern Files (*.pat)"
  CString patterns;  // "*.pat;*.put"
};

// "Name|*.a;*.b|All Files (*.*)|*.*||" into its pairs; a name without patterns is
// dropped.
std::vector<FileFilter> ParseFileFilter(const char* filter);

struct FileDialogRequest {
  bool open = true;
  CString title;
  CString defaultExt;  // without the dot
  CString fileName;    // suggested name or path
  CString initialDir;
  DWORD flags = 0;
  std::vector<FileFilter> filters;
  int filterIndex = 1;  // 1-based
  CWnd* owner = nullptr;
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // False when cancelled; otherwise the chosen paths (several only with
  // OFN_ALLOWMULTISELECT) and the filter in force.
  virtual bool Show(const FileDialogRequest& request, std::vector<CString>& paths, int& filterIndex) = 0;
};

FileDialogService& FileDialogs();
FileDialogService* SetFileDialogService(FileDialogService* service);

// For tests: installed for its lifetime; each dialog takes the next answer, a path or
// a cancel; with none left it is cancelled and counted as unexpected.
class ScriptedFileDialogs : public FileDialogService {
 public:
  ScriptedFileDialogs();
  ~ScriptedFileDialogs() override;
  ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
  ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

  ScriptedFileDialogs& Choose(const char* path, int filterIndex = 1);
  ScriptedFileDialogs& Cancel();
  bool Show(const FileDialogRequest& request, std::vector<CString>& paths, int& filterIndex) override;

  std::vector<FileDialogRequest> shown;
  int unexpected = 0;

 private:
  struct Answer {
    bool ok;
    CString path;
    int filterIndex;
  };
  std::deque<Answer> answers_;
  FileDialogService* previous_;
};

}  // namespace platform

// The class library's file dialog: built, then DoModal (IDOK or IDCANCEL), then read.
class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, const char* defExt = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr);
  virtual ~CFileDialog() = default;

  // A save dialog appends the default extension to a name that has none.
  virtual int DoModal();

  CString GetPathName() const { return paths_.empty() ? CString() : paths_.front(); }
  // The name with its extension, the extension alone, the name without it.
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  const std::vector<CString>& GetPathNames() const { return paths_; }

  // What the dialog will show; set between construction and DoModal.
  struct {
    DWORD Flags;
    int nFilterIndex;
    CString lpstrTitle;
    CString lpstrInitialDir;
  } m_ofn;

 private:
  platform::FileDialogRequest request_;
  std::vector<CString> paths_;
};
