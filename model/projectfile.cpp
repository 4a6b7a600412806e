#include "model/projectfile.h"

#include <exception>
#include <new>
#include <utility>

#include "model/patternlist.h"
#include "model/project.h"
#include "platform/safefile.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

template <class F>
bool Reporting(CString& error, F&& f) {
  try {
    f();
    error.Empty();
    return true;
  } catch (const CException& e) {
    error = e.GetErrorMessage();
  } catch (const std::bad_alloc&) {
    error = "There is not enough memory to complete the operation.";
  }
  return false;
}

// The name the round trip's archive sees: its extension picks the project layout.
constexpr const char* kRoundTripName = "imported.pat";
// Opens of the round trip at most; the files met so far settle by the second.
constexpr int kSettleRounds = 4;

// A refusal of the round trip as the import reports it: the file's path and the
// writer's or reader's own reason.
CString RefusalText(const CException& e, const char* path) {
  CString why;
  if (const auto* a = dynamic_cast<const CArchiveException*>(&e)) why = a->m_strDetail;
  if (why.IsEmpty()) why = e.GetErrorMessage();
  CString text;
  text.Format("%s\n%s", path ? path : "", why.c_str());
  return text;
}

// Moves every pattern of from to the end of to.
void MovePatterns(PatternList& from, PatternList& to) {
  while (!from.IsEmpty()) to.AddTail(from.RemoveHead());
}

}  // namespace

std::vector<BYTE> SaveProjectToBytes(CProject& project, const char* name) {
  CMemFile mem;
  mem.SetFilePath(name);
  CArchive ar(&mem, CArchive::store, &project);
  project.Serialize(ar, false);
  ar.Flush();
  return mem.Detach();
}

void SaveProject(const char* path, CProject& project) {
  // The whole file is built in memory first: a refused count or any other failure
  // happens before the disk is touched, and the file is written in one go (the
  // attached-element records seek back over what they wrote, which is free here).
  std::vector<BYTE> bytes = SaveProjectToBytes(project, path);
  SafeFileWriter out(path);
  const BYTE* p = bytes.data();
  for (size_t left = bytes.size(); left;) {
    UINT n = left > 0x40000000u ? 0x40000000u : static_cast<UINT>(left);
    out.File().Write(p, n);
    p += n;
    left -= n;
  }
  out.Commit();
}

void OpenProjectFromBytes(std::vector<BYTE> bytes, CProject& project, bool withDefaultMaterials,
                          const char* name) {
  CMemFile mem(std::move(bytes));
  mem.SetFilePath(name);
  // Loaded on the side: a failure anywhere leaves project as it was, and the partial
  // result goes with the local project.
  CProject loaded(withDefaultMaterials);
  CArchive ar(&mem, CArchive::load, &loaded);
  loaded.Serialize(ar, false);
  project.Swap(loaded);
}

void OpenProject(const char* path, CProject& project, bool withDefaultMaterials) {
  std::vector<BYTE> bytes;
  {
    CFile file(path, CFile::modeRead);
    std::uint64_t length = file.GetLength();
    if (length > 0xFFFFFFFFu) throw CFileException(CFileException::invalidFile, 0, path);
    bytes.resize(static_cast<size_t>(length));
    if (length && file.Read(bytes.data(), static_cast<UINT>(length)) != length)
      throw CFileException(CFileException::endOfFile, 0, path);
  }
  OpenProjectFromBytes(std::move(bytes), project, withDefaultMaterials, path);
}

bool SaveProject(const char* path, CProject& project, CString& error) {
  return Reporting(error, [&] { SaveProject(path, project); });
}

bool OpenProject(const char* path, CProject& project, bool withDefaultMaterials, CString& error) {
  return Reporting(error, [&] { OpenProject(path, project, withDefaultMaterials); });
}

bool NormaliseAsSaved(CProject& project, const char* path, CString& message) {
  try {
    // Opened until a save gives the bytes it was opened from: an outline whose ends meet
    // only within the join tolerance can be ordered one way from the file's order and
    // another from the order the open leaves, and only the settled form opens as itself.
    std::vector<BYTE> bytes = SaveProjectToBytes(project, kRoundTripName);
    for (int round = 0; round < kSettleRounds; ++round) {
      OpenProjectFromBytes(bytes, project, false, kRoundTripName);
      std::vector<BYTE> again = SaveProjectToBytes(project, kRoundTripName);
      if (again == bytes) break;
      bytes = std::move(again);
    }
  } catch (const CException& e) {
    message = RefusalText(e, path);
    return false;
  } catch (const std::bad_alloc&) {
    message = "There is not enough memory to complete the operation.";
    return false;
  }
  return true;
}

bool NormaliseAsSaved(PatternList& patterns, const char* path, CString& message) {
  if (patterns.IsEmpty()) return true;
  CProject held(false);
  MovePatterns(patterns, held.m_Patterns);
  const bool ok = NormaliseAsSaved(held, path, message);
  MovePatterns(held.m_Patterns, patterns);
  return ok;
}
