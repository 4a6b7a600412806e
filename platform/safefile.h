// Writing a file so that a failure never costs the old one: everything goes into a
// temporary file beside the target, which replaces the target only once it is complete
// and on the disk. The temporary is the hidden ".<name>.<pid>.<n>.tmp" beside the
// target; such files that a killed save left behind (their process no longer runs) are
// removed by the next save into the same folder.
#pragma once

#include "platform/cstring.h"
#include "platform/file.h"

// Usage:
//   SafeFileWriter out(path);          // throws CFileException when it cannot start
//   CArchive ar(&out.File(), CArchive::store);
//   ... write ...
//   ar.Flush();
//   out.Commit();                      // throws CFileException; the target is untouched then
// A writer destroyed (or Abandon'ed) without Commit removes its temporary file and leaves
// the target as it was. File() reports the target's path (archives choose record layouts
// by the file's extension), not the temporary's.
class SafeFileWriter {
 public:
  explicit SafeFileWriter(const char* target);
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;
  ~SafeFileWriter();

  CFile& File();
  // Flushes, syncs and closes the temporary, then renames it over the target and syncs
  // the folder. On failure the temporary is removed and CFileException names the target.
  void Commit();
  // Drops what was written; the target stays as it was.
  void Abandon() noexcept;

  const CString& GetTargetPath() const { return target_; }
  const CString& GetTempPath() const { return temp_; }
  bool IsCommitted() const { return committed_; }

 private:
  class TempFile;
  TempFile* file_ = nullptr;
  CString target_;  // where the data ends up (a symbolic link is followed)
  CString temp_;
  bool committed_ = false;
};
