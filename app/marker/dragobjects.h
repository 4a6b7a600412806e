// The drag payloads between the views of one marker document: patterns dragged from the
// pattern strip become copies on the table. The payload is a small block of references
// (32 + 4 n bytes, little-endian):
//
//   0        int32    n, the number of items (at least 1)
//   4        4 n      one pattern reference per item
//   4 + 4n   2 double grab offset x, y (inches): the first pattern's position less the grab point
//   20 + 4n  2 int32  grab point x, y (logical device units of the sending view)
//   28 + 4n  4        the sending document
//
// The references are handles that mean something only in this process and only for the
// document that made them; a block from another process or document names nothing here
// and is refused before anything is looked at.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "geometry/point2d.h"
#include "model/copy.h"
#include "model/patternlist.h"
#include "platform/object.h"
#include "platform/types.h"

class CKestromDocBase;
class EPattern;
class tfm2d;

// What a drop or the clipboard offers: bytes by format.
class PayloadData {
 public:
  virtual ~PayloadData() = default;
  virtual std::optional<std::vector<std::uint8_t>> Get(UINT format) const = 0;
};

// The clipboard in force (platform/clipboard.h).
class ClipboardPayload : public PayloadData {
 public:
  std::optional<std::vector<std::uint8_t>> Get(UINT format) const override;
};

// Bytes the caller has, such as those a drop delivered.
class BytesPayload : public PayloadData {
 public:
  void Set(UINT format, std::vector<std::uint8_t> bytes) { data_[format] = std::move(bytes); }
  std::optional<std::vector<std::uint8_t>> Get(UINT format) const override;

 private:
  std::map<UINT, std::vector<std::uint8_t>> data_;
};

// The marker workspace's clipboard formats, registered on first use.
UINT PatCopyObjectsFormat();  // "TVC KR PatCopy Objects": the reference block
UINT PatObjectsFormat();      // "TVC KR Pat Objects": registered, never written
UINT CopiesFormat();          // "Copies": a copy-list archive
UINT PatternsFormat();        // "Patterns": a pattern-list archive

// Process-local handles in place of addresses: a handle is made for an object of one
// document and names it only for that document.
namespace payload {
std::uint32_t HandleFor(const void* object, const CKestromDocBase* doc);
// The object, or null when the handle was not made for this document (or was revoked).
const void* Resolve(std::uint32_t handle, const CKestromDocBase* doc);
// The document whose own handle this is; null for any other value.
const CKestromDocBase* DocumentOf(std::uint32_t handle);
// Forgets every handle of the document.
void RevokeDocument(const CKestromDocBase* doc);
}  // namespace payload

// The block's fields.
struct DragBlock {
  std::vector<std::uint32_t> items;
  point2d grabOffset;
  CPoint grabPoint;
  std::uint32_t document = 0;

  std::vector<std::uint8_t> Pack() const;
  // Null unless the bytes are one whole block with at least one item and a finite
  // offset.
  static std::optional<DragBlock> Parse(const std::vector<std::uint8_t>& bytes);
};

class CDragObjects : public CObject {
 public:
  // The view's transform, through which device points become inches (not owned).
  explicit CDragObjects(tfm2d* tfm = nullptr) : m_pTfm(tfm) {}
  CDragObjects(const CDragObjects&) = delete;
  CDragObjects& operator=(const CDragObjects&) = delete;

  // The items move by current − start; start := current.
  virtual void MoveBy() = 0;
  // current := the point in inches; whether it differs from the start.
  virtual bool SetCurrent(CPoint point);
  virtual void MoveTo(CPoint point) = 0;
  virtual int GetCount() const = 0;
  // Empties the payload (deleting what it still holds); with a document, that
  // document's selection is cleared.
  virtual void Clear(CKestromDocBase* doc) = 0;
  // New items from the patterns the block named, made grabOffset from each.
  virtual void UnpackItems(const std::vector<EPattern*>& patterns, const point2d& grabOffset) = 0;
  // The pattern of each item, in order (null for an item without one).
  virtual void PackItems(std::vector<EPattern*>& patterns) const = 0;
  // start := the point; the items move so that the first lies at start + offset.
  virtual void MoveToWithOffset(CPoint point, const point2d& offset) = 0;

  // The block of the items for doc, also put on the clipboard; none without items.
  std::optional<std::vector<std::uint8_t>> Pack(CKestromDocBase* doc, CPoint grabPoint, const point2d& grabOffset);
  // Rebuilds the items from a block of doc's own; false (and empty) when the data has
  // no block, or a block of another document or process, or names a pattern that is
  // not in doc's project.
  bool Unpack(const PayloadData& data, CKestromDocBase* doc);
  // The document a block comes from, when it is one of this process's; else null.
  static const CKestromDocBase* PeekSource(const PayloadData& data);
  static bool SameSource(const PayloadData& data, const CKestromDocBase* doc);

  void SetTfm(tfm2d* tfm) { m_pTfm = tfm; }
  const point2d& GetStart() const { return m_Start; }
  const point2d& GetCurrent() const { return m_Current; }
  const point2d& GetGrabOffset() const { return m_GrabOffset; }
  CPoint GetGrabPoint() const { return m_GrabPoint; }

 protected:
  point2d ToInches(CPoint point) const;

  tfm2d* m_pTfm;
  point2d m_Start, m_Current;
  point2d m_GrabOffset;
  CPoint m_GrabPoint;
};

// The items are new copies of the named patterns, each listed by its pattern. The
// payload owns them until they are handed over.
class CDragCopies : public CDragObjects {
 public:
  using CDragObjects::CDragObjects;
  ~CDragCopies() override;

  void MoveBy() override;
  void MoveTo(CPoint point) override;
  int GetCount() const override { return m_Copies.GetCount(); }
  void Clear(CKestromDocBase* doc) override;
  void UnpackItems(const std::vector<EPattern*>& patterns, const point2d& grabOffset) override;
  void PackItems(std::vector<EPattern*>& patterns) const override;
  void MoveToWithOffset(CPoint point, const point2d& offset) override;

  const CCopyList& GetCopies() const { return m_Copies; }
  // The copies pass to out (a drop task); the payload is left empty.
  void HandOver(CCopyList& out);

 protected:
  void MoveAll(const point2d& d);
  CCopyList m_Copies;
};

// The items are new patterns copied from the named ones. The payload owns them until
// they are handed over.
class CDragPatterns : public CDragObjects {
 public:
  using CDragObjects::CDragObjects;
  ~CDragPatterns() override;

  void MoveBy() override;
  void MoveTo(CPoint point) override;
  int GetCount() const override { return m_Patterns.GetCount(); }
  void Clear(CKestromDocBase* doc) override;
  void UnpackItems(const std::vector<EPattern*>& patterns, const point2d& grabOffset) override;
  void PackItems(std::vector<EPattern*>& patterns) const override;
  void MoveToWithOffset(CPoint point, const point2d& offset) override;

  // For the sending side: the patterns to pack (not owned then).
  void SetSource(const std::vector<EPattern*>& patterns) { m_Source = patterns; }
  const PatternList& GetPatterns() const { return m_Patterns; }
  void HandOver(PatternList& out);

 protected:
  PatternList m_Patterns;
  std::vector<EPattern*> m_Source;
};
