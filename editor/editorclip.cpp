#include "editor/editorclip.h"

#include <sys/stat.h>

#include <new>

#include "entities/entitylist.h"
#include "model/epattern.h"
#include "model/matlib.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/safefile.h"

namespace editorclip {

namespace {

// Element records choose their layout by the archive's file name: the project's.
constexpr const char* kScrapName = ".pat";

// The list reader sets the element layout for everything read after it; a foreign
// block must not leave its version behind.
class KeepListVersion {
 public:
  KeepListVersion() : saved_(CEntityList::VERSION) {}
  ~KeepListVersion() { CEntityList::VERSION = saved_; }
  KeepListVersion(const KeepListVersion&) = delete;
  KeepListVersion& operator=(const KeepListVersion&) = delete;

 private:
  int saved_;
};

bool IsFolder(const CString& path) {
  struct stat st;
  return !path.IsEmpty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<BYTE> WriteScrap(CEntityList& elements) {
  CMemFile mem;
  mem.SetFilePath(kScrapName);
  CArchive ar(&mem, CArchive::store);
  elements.Serialize(ar);
  ar.Flush();
  return mem.Detach();
}

bool ReadScrap(const std::vector<BYTE>& block, CEntityList& list, CString& error) {
  KeepListVersion keep;
  CEntityList read;
  try {
    CMemFile mem(block);
    mem.SetFilePath(kScrapName);
    CArchive ar(&mem, CArchive::load);
    read.Serialize(ar);
  } catch (const CException& e) {
    read.DestroyAll();
    error = "The clipboard does not hold elements the editor can paste: " + e.GetErrorMessage();
    return false;
  } catch (const std::bad_alloc&) {
    read.DestroyAll();
    error = "The clipboard's elements are too large to paste.";
    return false;
  }
  while (!read.IsEmpty()) list.AddTail(read.RemoveHead());
  return true;
}

CString RecoveryFolder() {
  CString folder = GetMainDir();
  // The folder's own name, without the separator the setting carries.
  while (folder.GetLength() > 1 && (folder.Right(1) == "/" || folder.Right(1) == "\\"))
    folder = folder.Left(folder.GetLength() - 1);
  return IsFolder(folder) ? folder : CString();
}

CString RecoveryPath() {
  const CString folder = RecoveryFolder();
  if (folder.IsEmpty()) return CString();
  return (folder == "/" ? folder : folder + "/") + kRecoveryFile;
}

bool SaveRecovery(const EPattern& pattern, void* document, CString& error) {
  const CString path = RecoveryPath();
  if (path.IsEmpty()) {
    error = "The pattern cannot be saved for recovery: the program's folder \"" + GetMainDir() + "\" does not exist.";
    return false;
  }
  // The file stays in the folder: a link left in its place is not followed out.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = "The pattern cannot be saved for recovery: " + path + " is not a plain file.";
    return false;
  }
  try {
    SafeFileWriter out(path.c_str());
    CArchive ar(&out.File(), CArchive::store, document);
    // Writing a pattern rebuilds its perimeter (an open one becomes the box): the
    // pattern being edited is not to change because it was saved.
    EPattern written(pattern);
    written.Serialize(ar);
    ar.Flush();
    out.Commit();
  } catch (const CException& e) {
    error = e.GetErrorMessage();
    return false;
  }
  return true;
}

std::unique_ptr<EPattern> ReadRecovery(const char* path, void* document, CString& error) {
  KeepListVersion keep;
  // A pipe or a device in the file's place would hold the start-up or never end.
  struct stat st;
  if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
    error = CString("The recovery file ") + path + " is not a plain file.";
    return nullptr;
  }
  CFile file;
  int err = 0;
  if (!file.Open(path, CFile::modeRead, &err)) {
    error = CFileException(CFileException::ErrnoToCause(err), err, path).GetErrorMessage();
    return nullptr;
  }
  auto pattern = std::make_unique<EPattern>();
  try {
    CArchive ar(&file, CArchive::load, document);
    pattern->Serialize(ar);
  } catch (const CException& e) {
    error = e.GetErrorMessage();
    return nullptr;
  } catch (const std::bad_alloc&) {
    error = CString("The recovery file ") + path + " is damaged.";
    return nullptr;
  }
  return pattern;
}

}  // namespace editorclip
