/*
 * Carries copies and patterns over the clipboard as serialized archives in memory. Writing fills a
 * memory file first and replaces the clipboard's content only once that has succeeded. Reading
 * goes into a local list, which is handed to the caller's list only when the whole archive has
 * loaded. The document behind the last archive is remembered with the clipboard's sequence number,
 * and the closing of a document uses that record to decide whether the clipboard must be emptied.
 */
#include "app/marker/clippayload.h"

#include <cmath>
#include <cstdint>
#include <mutex>

#include "model/epattern.h"
#include "platform/archive.h"
#include "platform/clipboard.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

// Placements beyond this are no table's.
constexpr double kFarthest = 1e6;
constexpr const char* kPatternsFileName = "ClipBoard.pat";

// The document whose archive was put on the clipboard last, with the clipboard's
// sequence number right after, so that closing it can tell whether it is still there.
struct ArchiveOwner {
  std::mutex mutex;
  const CKestromDocBase* doc = nullptr;
  std::uint64_t sequence = 0;
};

ArchiveOwner& LastArchive() {
  static ArchiveOwner owner;
  return owner;
}

void Offer(UINT format, std::vector<std::uint8_t> bytes, const CKestromDocBase* doc) {
  platform::ClipboardService& clipboard = platform::Clipboard();
  clipboard.Empty();
  clipboard.SetData(format, std::move(bytes));
  ArchiveOwner& owner = LastArchive();
  std::lock_guard<std::mutex> lock(owner.mutex);
  owner.doc = doc;
  // Read after SetData, since emptying and filling the clipboard are changes too. A number taken
  // earlier would not match the content just put there.
  owner.sequence = clipboard.GetSequenceNumber();
}

void SetError(CString* error, const char* text) {
  if (error) *error = text;
}

void SetError(CString* error, const CException& e) {
  if (error) *error = e.GetErrorMessage();
}

bool Placeable(const Copy* c) {
  const point2d& p = c->GetPosition();
  const angle& a = c->GetRotation();
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < kFarthest && std::fabs(p.y) < kFarthest &&
         std::isfinite(a.rads) && std::isfinite(a.cosine) && std::isfinite(a.sine);
}

// Copies read but not kept: their patterns listed and counted them.
void DiscardLoaded(CCopyList& copies) {
  // The count of copies made is lowered before the delete, while the copy can still name its
  // pattern. Without this a refused paste would use up part of the pattern's quota.
  for (POSITION pos = copies.GetHeadPosition(); pos;) {
    Copy* c = copies.GetNextCopy(pos);
    if (EPattern* p = c->GetPattern()) p->DecCopiesMade();
    delete c;
  }
  copies.RemoveAll();
}

}  // namespace

bool PutCopiesOnClipboard(CCopyList& copies, PatternList* patterns, const CKestromDocBase* doc, CString* error) {
  if (copies.IsEmpty()) {
    SetError(error, "There are no copies to copy.");
    return false;
  }
  CMemFile file;
  try {
    CArchive ar(&file, CArchive::store);
    copies.Serialize(ar, patterns, true);
    ar.Flush();
  } catch (const CException& e) {
    SetError(error, e);
    return false;
  }
  // The archive has been flushed and has gone out of scope by here, so Detach hands over the
  // complete bytes. A failed write returns earlier and leaves the old clipboard content in place.
  Offer(CopiesFormat(), file.Detach(), doc);
  return true;
}

bool ReadCopies(const PayloadData& data, PatternList* patterns, CCopyList& out, CString* error) {
  auto bytes = data.Get(CopiesFormat());
  if (!bytes) {
    SetError(error, "The clipboard holds no copies.");
    return false;
  }
  CCopyList loaded;
  try {
    CMemFile file(std::move(*bytes));
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar, patterns, true);
  } catch (const CException& e) {
    DiscardLoaded(loaded);
    SetError(error, e);
    return false;
  }
  // Copies whose placement is no number would be drawn and checked nowhere.
  CCopyList unusable;
  for (POSITION pos = loaded.GetHeadPosition(); pos;) {
    // The position is kept because GetNextCopy has moved pos on before the copy is judged, so
    // removing the entry at the old position does not disturb the walk.
    const POSITION at = pos;
    Copy* c = loaded.GetNextCopy(pos);
    if (Placeable(c)) continue;
    loaded.RemoveAt(at);
    unusable.AddTail(c);
  }
  DiscardLoaded(unusable);
  for (POSITION pos = loaded.GetHeadPosition(); pos;) out.AddTail(loaded.GetNextCopy(pos));
  // Only the list is emptied: the copies now belong to out.
  loaded.RemoveAll();
  return true;
}

bool PutPatternsOnClipboard(PatternList& patterns, const CKestromDocBase* doc, CString* error) {
  if (patterns.IsEmpty()) {
    SetError(error, "There are no patterns to copy.");
    return false;
  }
  CMemFile file;
  file.SetFilePath(kPatternsFileName);
  try {
    CArchive ar(&file, CArchive::store);
    patterns.Serialize(ar);
    ar.Flush();
  } catch (const CException& e) {
    SetError(error, e);
    return false;
  }
  Offer(PatternsFormat(), file.Detach(), doc);
  return true;
}

bool ReadPatterns(const PayloadData& data, PatternList& out, CString* error) {
  auto bytes = data.Get(PatternsFormat());
  if (!bytes) {
    SetError(error, "The clipboard holds no patterns.");
    return false;
  }
  PatternList loaded;
  try {
    CMemFile file(std::move(*bytes));
    file.SetFilePath(kPatternsFileName);
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
  } catch (const CException& e) {
    // The patterns read before the failure belong to this local list alone, so they are destroyed
    // with it.
    loaded.DestroyAll();
    SetError(error, e);
    return false;
  }
  for (POSITION pos = loaded.GetHeadPosition(); pos;) out.AddTail(loaded.GetNextPattern(pos));
  loaded.RemoveAll();
  return true;
}

void ReleaseDocumentPayloads(const CKestromDocBase* doc) {
  if (!doc) return;
  platform::ClipboardService& clipboard = platform::Clipboard();
  const ClipboardPayload data;
  bool ours = CDragObjects::SameSource(data, doc);
  {
    ArchiveOwner& owner = LastArchive();
    std::lock_guard<std::mutex> lock(owner.mutex);
    if (owner.doc == doc) {
      // If the archive left number 41 and another program has since copied something, the number
      // differs and that program's data stays.
      ours = ours || owner.sequence == clipboard.GetSequenceNumber();
      // Documents are compared by address, so the entry is cleared even when the clipboard has
      // moved on. A later document at the same address would otherwise pass for this one.
      owner.doc = nullptr;
    }
  }
  if (ours) clipboard.Empty();
  payload::RevokeDocument(doc);
}
