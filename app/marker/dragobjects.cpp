/*
 * Passes patterns between views as a block of 32-bit handles, and rebuilds items from such a block
 * on the receiving side. Pack collects the derived class's patterns, gets a handle for each from a
 * process-wide table and puts the bytes on the clipboard. Unpack parses the bytes, checks that the
 * block belongs to the given document and matches each handle against the project's list before
 * UnpackItems creates anything. A drag then alternates SetCurrent and MoveBy, which share m_Start
 * and m_Current, until HandOver passes the items on or Clear drops them.
 */
#include "app/marker/dragobjects.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <random>
#include <unordered_map>

#include "geometry/tfm2d.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "model/table.h"
#include "platform/clipboard.h"

// Data offered

std::optional<std::vector<std::uint8_t>> ClipboardPayload::Get(UINT format) const {
  return platform::Clipboard().GetData(format);
}

std::optional<std::vector<std::uint8_t>> BytesPayload::Get(UINT format) const {
  // Looked up with find because operator[] would insert an empty entry for an absent format, which
  // a const method cannot do.
  auto it = data_.find(format);
  if (it == data_.end()) return std::nullopt;
  return it->second;
}

UINT PatCopyObjectsFormat() {
  static const UINT id = RegisterClipboardFormat("TVC KR PatCopy Objects");
  return id;
}

UINT PatObjectsFormat() {
  static const UINT id = RegisterClipboardFormat("TVC KR Pat Objects");
  return id;
}

UINT CopiesFormat() {
  static const UINT id = RegisterClipboardFormat("Copies");
  return id;
}

UINT PatternsFormat() {
  static const UINT id = RegisterClipboardFormat("Patterns");
  return id;
}

// Handles

namespace payload {
namespace {

// A document's own handle is the entry whose object and doc are the same address; DocumentOf
// relies on that.
struct Entry {
  const void* object;
  const CKestromDocBase* doc;
};

// The standard library has no hash for std::pair, so the two addresses are mixed here.
struct PairHash {
  size_t operator()(const std::pair<const void*, const CKestromDocBase*>& k) const {
    return std::hash<const void*>()(k.first) * 31u ^ std::hash<const void*>()(k.second);
  }
};

// The two maps mirror each other: each handle in byHandle has its key in byObject. Both change
// together under the mutex.
struct Registry {
  std::mutex mutex;
  std::unordered_map<std::uint32_t, Entry> byHandle;
  std::unordered_map<std::pair<const void*, const CKestromDocBase*>, std::uint32_t, PairHash> byObject;
  // Drawn at random, so that a block of another process names nothing here.
  std::mt19937 rng{std::random_device{}()};
};

Registry& Handles() {
  static Registry r;
  return r;
}

}  // namespace

// Asking again for the same object and document returns the handle already made, so repeated drags
// do not grow the table. Null input gives 0, which is never issued as a handle.
std::uint32_t HandleFor(const void* object, const CKestromDocBase* doc) {
  if (!object || !doc) return 0;
  Registry& r = Handles();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto key = std::make_pair(object, doc);
  if (auto it = r.byObject.find(key); it != r.byObject.end()) return it->second;
  // Starting at 0 forces the first draw; a draw of 0 or of a handle already in use is repeated.
  std::uint32_t h = 0;
  while (h == 0 || r.byHandle.count(h)) h = static_cast<std::uint32_t>(r.rng());
  r.byHandle.emplace(h, Entry{object, doc});
  r.byObject.emplace(key, h);
  return h;
}

const void* Resolve(std::uint32_t handle, const CKestromDocBase* doc) {
  Registry& r = Handles();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byHandle.find(handle);
  return it != r.byHandle.end() && doc && it->second.doc == doc ? it->second.object : nullptr;
}

const CKestromDocBase* DocumentOf(std::uint32_t handle) {
  Registry& r = Handles();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byHandle.find(handle);
  // A pattern's handle placed in the document field ends here, since its object differs from its
  // doc.
  if (it == r.byHandle.end() || it->second.object != it->second.doc) return nullptr;
  return it->second.doc;
}

// Entries hold plain addresses, so this has to run before the document's address can be reused;
// otherwise old handles would name whatever lies there next.
void RevokeDocument(const CKestromDocBase* doc) {
  Registry& r = Handles();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto it = r.byHandle.begin(); it != r.byHandle.end();) {
    if (it->second.doc == doc) {
      // The key is read from the entry, so byObject is erased before the entry itself goes.
      r.byObject.erase(std::make_pair(it->second.object, it->second.doc));
      it = r.byHandle.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace payload

// The block

namespace {

constexpr size_t kFixedBytes = 32;  // n, offset, point and document around the items

template <class T>
void Put(std::vector<std::uint8_t>& out, size_t at, T v) {
  // memcpy writes the host's byte order, so the little-endian layout depends on this check. It
  // also allows unaligned fields: with two items the first double starts at byte 12.
  static_assert(std::endian::native == std::endian::little);
  std::memcpy(out.data() + at, &v, sizeof v);
}

template <class T>
T Get(const std::vector<std::uint8_t>& in, size_t at) {
  T v;
  std::memcpy(&v, in.data() + at, sizeof v);
  return v;
}

}  // namespace

// For two items the block is 40 bytes: handles at 4 and 8, offset at 12 and 20, point at 28 and
// 32, document at 36.
std::vector<std::uint8_t> DragBlock::Pack() const {
  const size_t n = items.size();
  std::vector<std::uint8_t> out(kFixedBytes + 4 * n, 0);
  Put(out, 0, static_cast<std::int32_t>(n));
  for (size_t i = 0; i < n; ++i) Put(out, 4 + 4 * i, items[i]);
  Put(out, 4 + 4 * n, grabOffset.x);
  Put(out, 12 + 4 * n, grabOffset.y);
  Put(out, 20 + 4 * n, static_cast<std::int32_t>(grabPoint.x));
  Put(out, 24 + 4 * n, static_cast<std::int32_t>(grabPoint.y));
  Put(out, 28 + 4 * n, document);
  return out;
}

std::optional<DragBlock> DragBlock::Parse(const std::vector<std::uint8_t>& bytes) {
  // The minimum of 36 bytes covers the count read next and keeps the unsigned subtraction below
  // from wrapping.
  if (bytes.size() < kFixedBytes + 4) return std::nullopt;
  const std::int32_t count = Get<std::int32_t>(bytes, 0);
  // The count must agree with the real size before it sizes the vector. 40 bytes allow only a
  // count of 2; 42 bytes also divide to 2 but fail on the remainder.
  if (count < 1 || static_cast<std::uint64_t>(count) != (bytes.size() - kFixedBytes) / 4 ||
      (bytes.size() - kFixedBytes) % 4 != 0)
    return std::nullopt;
  const size_t n = static_cast<size_t>(count);
  DragBlock b;
  b.items.resize(n);
  for (size_t i = 0; i < n; ++i) b.items[i] = Get<std::uint32_t>(bytes, 4 + 4 * i);
  b.grabOffset.x = Get<double>(bytes, 4 + 4 * n);
  b.grabOffset.y = Get<double>(bytes, 12 + 4 * n);
  // A NaN or infinite offset would spread into the position of every copy made from the block.
  if (!std::isfinite(b.grabOffset.x) || !std::isfinite(b.grabOffset.y)) return std::nullopt;
  b.grabPoint.x = Get<std::int32_t>(bytes, 20 + 4 * n);
  b.grabPoint.y = Get<std::int32_t>(bytes, 24 + 4 * n);
  b.document = Get<std::uint32_t>(bytes, 28 + 4 * n);
  return b;
}

// The payload base

point2d CDragObjects::ToInches(CPoint point) const { return m_pTfm ? m_pTfm->P2P(point) : point2d(point.x, point.y); }

bool CDragObjects::SetCurrent(CPoint point) {
  m_Current = ToInches(point);
  return m_Current != m_Start;
}

std::optional<std::vector<std::uint8_t>> CDragObjects::Pack(CKestromDocBase* doc, CPoint grabPoint,
                                                           const point2d& grabOffset) {
  std::vector<EPattern*> patterns;
  PackItems(patterns);
  // Leaves before the clipboard is emptied, so a failed Pack keeps its previous contents.
  if (patterns.empty() || !doc) return std::nullopt;
  DragBlock b;
  // An item without a pattern becomes handle 0, which never resolves, so Unpack refuses the whole
  // block.
  for (EPattern* p : patterns) b.items.push_back(payload::HandleFor(p, doc));
  b.grabOffset = grabOffset;
  b.grabPoint = grabPoint;
  b.document = payload::HandleFor(doc, doc);
  std::vector<std::uint8_t> bytes = b.Pack();
  platform::ClipboardService& clipboard = platform::Clipboard();
  clipboard.Empty();
  clipboard.SetData(PatCopyObjectsFormat(), bytes);
  return bytes;
}

const CKestromDocBase* CDragObjects::PeekSource(const PayloadData& data) {
  const auto bytes = data.Get(PatCopyObjectsFormat());
  if (!bytes) return nullptr;
  const auto block = DragBlock::Parse(*bytes);
  return block ? payload::DocumentOf(block->document) : nullptr;
}

bool CDragObjects::SameSource(const PayloadData& data, const CKestromDocBase* doc) {
  // Without the test for null, a null document would equal the null that PeekSource returns for an
  // unknown block.
  return doc && PeekSource(data) == doc;
}

bool CDragObjects::Unpack(const PayloadData& data, CKestromDocBase* doc) {
  const auto bytes = data.Get(PatCopyObjectsFormat());
  const auto block = bytes ? DragBlock::Parse(*bytes) : std::nullopt;
  if (!block || !doc || payload::DocumentOf(block->document) != doc) {
    Clear(nullptr);
    return false;
  }
  // Every handle must name a pattern the document still holds; the pointer is only
  // compared with the project's until then.
  std::vector<EPattern*> patterns;
  const PatternList& list = doc->m_Project.m_Patterns;
  for (std::uint32_t h : block->items) {
    const void* named = payload::Resolve(h, doc);
    EPattern* found = nullptr;
    // An unresolved handle skips the walk, leaving found null. One such handle refuses the block,
    // and no item has been made by then.
    for (POSITION pos = named ? list.GetHeadPosition() : nullptr; pos && !found;) {
      EPattern* p = list.GetNextPattern(pos);
      if (p == named) found = p;
    }
    if (!found) {
      Clear(nullptr);
      return false;
    }
    patterns.push_back(found);
  }
  // Clearing comes before UnpackItems, which adds to the lists emptied here, and leaves the new
  // items as the selected ones.
  Clear(doc);
  m_GrabOffset = block->grabOffset;
  m_GrabPoint = block->grabPoint;
  UnpackItems(patterns, m_GrabOffset);
  return true;
}

// Copies

CDragCopies::~CDragCopies() { Clear(nullptr); }

void CDragCopies::Clear(CKestromDocBase* doc) {
  for (POSITION pos = m_Copies.GetHeadPosition(); pos;) {
    Copy* c = m_Copies.GetNextCopy(pos);
    // The pattern's count is taken back while the copy can still be asked for its pattern.
    if (EPattern* p = c->GetPattern()) p->DecCopiesMade();
    delete c;
  }
  m_Copies.RemoveAll();
  if (!doc) return;
  if (CTable* table = doc->m_Project.GetCurTable())
    for (POSITION pos = table->GetCopyList().GetHeadPosition(); pos;)
      table->GetCopyList().GetNextCopy(pos)->SetSelected(false);
}

void CDragCopies::UnpackItems(const std::vector<EPattern*>& patterns, const point2d& grabOffset) {
  for (EPattern* p : patterns) {
    // One offset serves all patterns, so their spacing is kept: a pattern at (10, 4) with offset
    // (3, 1) gives a copy at (7, 3).
    auto* c = new Copy(p->GetPosition() - grabOffset, p->GetRotation(), p, false);
    c->SetSelected(true);
    c->UpdateData();
    m_Copies.AddTail(c);
  }
}

void CDragCopies::PackItems(std::vector<EPattern*>& patterns) const {
  for (POSITION pos = m_Copies.GetHeadPosition(); pos;) patterns.push_back(m_Copies.GetNextCopy(pos)->GetPattern());
}

void CDragCopies::MoveAll(const point2d& d) {
  for (POSITION pos = m_Copies.GetHeadPosition(); pos;) m_Copies.GetNextCopy(pos)->Move(d);
}

void CDragCopies::MoveBy() {
  MoveAll(m_Current - m_Start);
  // Advancing the start makes each call move only the newest step: from 0, currents of 2 and then
  // 5 move the copies by 2 and by 3.
  m_Start = m_Current;
}

void CDragCopies::MoveTo(CPoint point) { MoveToWithOffset(point, point2d(0.0, 0.0)); }

void CDragCopies::MoveToWithOffset(CPoint point, const point2d& offset) {
  m_Start = ToInches(point);
  if (m_Copies.IsEmpty()) return;
  // The shift is worked out from the first copy and applied to all. With the point at 5, the first
  // copy at 3 and an offset of 1, everything moves by 3 and the first copy lands at 6.
  MoveAll(m_Start - static_cast<Copy*>(m_Copies.GetHead())->GetPosition() + offset);
}

void CDragCopies::HandOver(CCopyList& out) {
  for (POSITION pos = m_Copies.GetHeadPosition(); pos;) out.AddTail(m_Copies.GetNextCopy(pos));
  // The list is emptied without deleting, so a later Clear neither deletes the copies nor lowers
  // their patterns' counts.
  m_Copies.RemoveAll();
}

// Patterns

CDragPatterns::~CDragPatterns() { Clear(nullptr); }

void CDragPatterns::Clear(CKestromDocBase* doc) {
  // Only the payload's own patterns go; m_Source points to patterns owned elsewhere and is left as
  // it is.
  m_Patterns.DestroyAll();
  if (!doc) return;
  PatternList& list = doc->m_Project.m_Patterns;
  for (POSITION pos = list.GetHeadPosition(); pos;) list.GetNextPattern(pos)->SetSelected(false);
}

void CDragPatterns::UnpackItems(const std::vector<EPattern*>& patterns, const point2d&) {
  for (EPattern* p : patterns) {
    auto* n = new EPattern(*p);
    n->SetSelected(true);
    m_Patterns.AddTail(n);
  }
}

void CDragPatterns::PackItems(std::vector<EPattern*>& patterns) const {
  // A source set by the sender takes precedence and replaces the output list; otherwise the
  // payload's own patterns are appended.
  if (!m_Source.empty()) {
    patterns = m_Source;
    return;
  }
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) patterns.push_back(m_Patterns.GetNextPattern(pos));
}

void CDragPatterns::MoveBy() {
  const point2d d = m_Current - m_Start;
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) m_Patterns.GetNextPattern(pos)->Move(d);
  m_Start = m_Current;
}

void CDragPatterns::MoveTo(CPoint point) {
  m_Start = ToInches(point);
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) m_Patterns.GetNextPattern(pos)->Move(m_Start);
}

void CDragPatterns::MoveToWithOffset(CPoint point, const point2d& offset) {
  MoveTo(point);
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) m_Patterns.GetNextPattern(pos)->Move(offset);
}

void CDragPatterns::HandOver(PatternList& out) {
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) out.AddTail(m_Patterns.GetNextPattern(pos));
  // The patterns now belong to the receiver; leaving them listed here would let the destructor
  // destroy them.
  m_Patterns.RemoveAll();
}
