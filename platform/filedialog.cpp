/*
 * Keeps the file dialog service in force and runs CFileDialog through it. DoModal copies the
 * caller's m_ofn settings into the request built by the constructor, asks the installed service,
 * and keeps the chosen paths for the getters. With nothing installed, a fallback cancels every
 * dialog. ScriptedFileDialogs installs itself on construction and restores its predecessor on
 * destruction, so such objects must end in reverse order of creation.
 */
#include "platform/filedialog.h"

namespace platform {

namespace {

class CancellingFileDialogs : public FileDialogService {
 public:
  bool Show(const FileDialogRequest&, std::vector<CString>&, int&) override { return false; }
};

// Not owned: whoever installs a service keeps it alive until it is replaced.
FileDialogService* installed = nullptr;

}  // namespace

std::vector<FileFilter> ParseFileFilter(const char* filter) {
  std::vector<FileFilter> out;
  if (!filter) return out;
  std::vector<CString> parts;
  CString part;
  for (const char* p = filter; *p; ++p) {
    if (*p == '|') {
      parts.push_back(part);
      part.Empty();
    } else {
      part += *p;
    }
  }
  // Only text after the last bar is added here. "A|*.a||" gives the parts A, *.a and an empty one
  // from the second closing bar; the pair loop stops at the odd part, leaving one filter.
  if (!part.IsEmpty()) parts.push_back(part);
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].IsEmpty() && !parts[i + 1].IsEmpty()) out.push_back({parts[i], parts[i + 1]});
  return out;
}

FileDialogService& FileDialogs() {
  static CancellingFileDialogs cancelling;
  return installed ? *installed : cancelling;
}

FileDialogService* SetFileDialogService(FileDialogService* service) {
  FileDialogService* old = installed;
  installed = service;
  return old;
}

// previous_ is the last member, so the answer queue already exists when the service becomes
// reachable.
ScriptedFileDialogs::ScriptedFileDialogs() : previous_(SetFileDialogService(this)) {}

ScriptedFileDialogs::~ScriptedFileDialogs() { SetFileDialogService(previous_); }

ScriptedFileDialogs& ScriptedFileDialogs::Choose(const char* path, int filterIndex) {
  answers_.push_back({true, path, filterIndex});
  return *this;
}

ScriptedFileDialogs& ScriptedFileDialogs::Cancel() {
  answers_.push_back({false, CString(), 0});
  return *this;
}

bool ScriptedFileDialogs::Show(const FileDialogRequest& request, std::vector<CString>& paths,
                               int& filterIndex) {
  // Logged before the answer is looked up, so cancelled and unexpected dialogs appear in the log
  // too.
  shown.push_back(request);
  if (answers_.empty()) {
    ++unexpected;
    return false;
  }
  const Answer a = answers_.front();
  answers_.pop_front();
  if (!a.ok) return false;
  paths = {a.path};
  filterIndex = a.filterIndex;
  return true;
}

}  // namespace platform

namespace {

// Where the file-name part of a path starts.
int NameStart(const CString& path) { return path.ReverseFind('/') + 1; }

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent) {
  request_.open = openFileDialog != FALSE;
  request_.defaultExt = defExt ? defExt : "";
  if (request_.defaultExt.GetLength() > 0 && request_.defaultExt[0] == '.')
    request_.defaultExt = request_.defaultExt.Mid(1);
  request_.fileName = fileName ? fileName : "";
  request_.filters = platform::ParseFileFilter(filter);
  request_.owner = parent;
  m_ofn.Flags = flags;
  m_ofn.nFilterIndex = 1;
}

int CFileDialog::DoModal() {
  request_.flags = m_ofn.Flags;
  request_.filterIndex = m_ofn.nFilterIndex;
  request_.title = m_ofn.lpstrTitle;
  request_.initialDir = m_ofn.lpstrInitialDir;
  // Cleared before asking, so after a cancel the getters return empty strings rather than an
  // earlier choice.
  paths_.clear();
  int index = request_.filterIndex;
  std::vector<CString> paths;
  if (!platform::FileDialogs().Show(request_, paths, index) || paths.empty()) return 2;  // IDCANCEL
  if (!request_.open && !request_.defaultExt.IsEmpty()) {
    // The search for a dot starts at the file name, so dots in directories do not count: with
    // "pat", /a.b/out becomes /a.b/out.pat, while /a.b/out.txt stays.
    for (CString& p : paths)
      if (p.Find('.', NameStart(p)) < 0) p += "." + request_.defaultExt;
  }
  paths_ = std::move(paths);
  m_ofn.nFilterIndex = index;
  return 1;  // IDOK
}

CString CFileDialog::GetFileName() const {
  const CString path = GetPathName();
  return path.Mid(NameStart(path));
}

CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  // The last dot decides: a.tar.gz has the extension gz here and the title a.tar in GetFileTitle.
  const int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}
