/*
 * Adds copies to a table through two undoable tasks. The quick nest makes each pattern's required
 * copies one by one at the table's far end and pushes each into place before making the next,
 * filling columns with whatever pattern fits first. The other task turns an engine's pieces, read
 * from a session file or handed over, into copies. Both work in a single Continue call and list
 * what they made in a MadeCopies, on which Cancel, Undo and Redo act.
 */
#include "app/marker/tcautonest.h"

#include <algorithm>
#include <cmath>

#include "app/marker/copytasks.h"
#include "app/marker/nestsettings.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/pattask.h"
#include "model/patternlist.h"
#include "model/table.h"
#include "platform/document.h"

namespace {

// A table record holds at most this many copies.
constexpr int kMaxTableCopies = 0xFFFF;

}  // namespace

// Quick nest

TCAutoNest::TCAutoNest(ColorDC* dc, Material* material, CTable* table, std::vector<EPattern*> patterns)
    : CArrowNestTask(dc, material, table ? &table->GetCopyList() : nullptr, false, 3,
                     material ? material->m_Width : CTable::MaterialWidth, CTable::TableLength, table),
      m_Patterns(std::move(patterns)) {
  // Only the copies the task makes move: the selection on the table stays where it is
  // (nothing would put it back on undo).
  m_MoveList.RemoveAll();
  // Continue uses the patterns without a null test. A list of nulls ends up empty here, and
  // Confirm then refuses it.
  m_Patterns.erase(std::remove(m_Patterns.begin(), m_Patterns.end(), nullptr), m_Patterns.end());
}

double TCAutoNest::Height(const EPattern* p) {
  const CPoly& perim = p->GetPerim();
  if (perim.GetSize() == 0) return 0.0;
  point2d min, max;
  perim.MinMaxPts(min, max);
  return max.y - min.y;
}

void TCAutoNest::Begin(CPoint& point) {
  if (m_pTable) m_pTable->CompileStats();
  m_Press = point;
  CArrowNestTask::Begin(point);
}

// Calls the base Begin, not this class's own, which would also compile the table's statistics on
// every push. Begin must have stored m_Press first.
void TCAutoNest::Push(int direction, double leftLimit) {
  SetDirection(direction);
  CArrowNestTask::Begin(m_Press);
  PushCopies(leftLimit);
}

// All copies of a pattern start at the same m_NextColumn, so each has to be pushed away before the
// next is made.
void TCAutoNest::MakeCopies(EPattern* p, bool column, double columnLeft) {
  // Multiplied in 64 bits, since 50000 times 50000 is more than an int holds. Zero or less makes
  // no copy, and copies beyond kMaxTableCopies are left out.
  const long long wanted = static_cast<long long>(p->GetCopiesRequired()) * p->GetQuotaMultiplier();
  for (long long k = 0; k < wanted && m_pTable->GetCopyList().GetCount() < kMaxTableCopies; ++k) {
    auto* c = new Copy(m_NextColumn, angle(0.0), p, false);
    c->SetSelected(true);
    if (m_pMaterial) c->SetColor(&m_pMaterial->m_Color);
    m_pTable->AddCopy(c);
    c->UpdateData();
    m_MoveList.AddHead(c);
    m_Created.List().AddTail(c);
    // The search's copies changed: it looks at the table afresh.
    m_bIndexed = false;
    if (column) {
      Push(3, 0.25);
      Push(1, columnLeft);
      Push(3, columnLeft);
    } else {
      Push(1, columnLeft);
      Push(3, columnLeft);
    }
  }
}

bool TCAutoNest::Continue(UINT, CPoint&) {
  if (!m_pTable) return false;
  PatTask::WaitCursor wait;
  const double edge = NestEdgeSpacing, gap = NestInterCopySpacing, W = m_dMatWidth;
  m_NextColumn.x = m_dTableLength;

  // The free width is what the copies at the marker's end leave above them.
  m_pTable->CompileStats();
  // Only copies reaching the table's largest x count. A highest top of -20 leaves 20 free; on an
  // empty table top stays at -W, which leaves the full width.
  const double used = m_pTable->GetTableMaxPt().x;
  double top = -W;
  bool any = false;
  for (POSITION pos = m_pTable->GetCopyList().GetHeadPosition(); pos;) {
    const Copy* c = m_pTable->GetCopyList().GetNextCopy(pos);
    if (c->GetBoxMax().x != used) continue;
    top = any ? std::max(top, c->GetBoxMax().y) : c->GetBoxMax().y;
    any = true;
  }
  double free = top >= W + 2.0 * edge ? W - 2.0 * edge : -top;
  double columnLeft = 0.0;

  std::vector<EPattern*> left = m_Patterns;
  bool freshColumn = false;
  size_t i = 0;
  // The scan starts over after each pattern that fits. With 60 free, a gap of 1 and heights 30, 40
  // and 20, the 30 goes in and leaves 29, the 40 fails, the 20 goes in and leaves 8, and the 40,
  // now alone, goes in through the last-pattern branch.
  while (!left.empty()) {
    EPattern* p = left[i];
    const double h = Height(p);
    if (h + gap < free) {
      // For a pattern centred on its origin, a height of 10 and an edge of 0.5 give -5.5, so its
      // box runs from -10.5 to -0.5.
      m_NextColumn.y = -(h / 2.0 + edge);
      MakeCopies(p, true, columnLeft);
      free -= h + gap;
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      m_pTable->CompileStats();
      i = 0;
      freshColumn = false;
      continue;
    }
    if (i + 1 < left.size()) {
      ++i;
      continue;
    }
    // The last one alone, or nothing fits even a fresh column: the first remaining
    // pattern goes in on its own, so the loop always ends.
    if (left.size() == 1 || freshColumn) {
      EPattern* q = left.front();
      m_NextColumn.y = -(Height(q) / 2.0 + edge);
      MakeCopies(q, false, columnLeft);
      left.erase(left.begin());
      m_pTable->CompileStats();
      i = 0;
      freshColumn = false;
      continue;
    }
    free = W - 2.0 * edge;
    m_pTable->CompileStats();
    // The new column begins where the furthest copy ends, but not left of the table's start.
    columnLeft = std::max(0.0, m_pTable->GetTableMaxPt().x);
    i = 0;
    freshColumn = true;
  }
  Push(3, 0.0);
  if (m_pDC) {
    m_pDC->Drawing();
    m_MoveList.ShowAll(*m_pDC);
  }
  const CCopyList& created = m_Created.List();
  for (POSITION pos = created.GetHeadPosition(); pos;) created.GetNextCopy(pos)->SetSelected(false);
  return false;
}

bool TCAutoNest::Cancel() {
  // Emptied first, so the list keeps no pointers to copies that Discard gets rid of.
  m_MoveList.RemoveAll();
  m_Created.Discard(m_pTable);
  return true;
}

// False when no copy was made, for instance when the patterns require none.
bool TCAutoNest::End() {
  if (m_pDC && m_pTable) m_pTable->Show(*m_pDC, false);
  return !m_Created.List().IsEmpty();
}

void TCAutoNest::Undo(CDocument* doc) {
  m_Created.TakeOff(m_pTable);
  if (doc) doc->UpdateAllViews(nullptr);
}

void TCAutoNest::Redo(CDocument* doc) {
  m_Created.PutBack(m_pTable);
  if (doc) doc->UpdateAllViews(nullptr);
}

// The engine's result

TCNestResult::TCNestResult(const CString& sessionPath, NestSessionReader reader, PatternList* patterns,
                           CTable* table, Material* material)
    : CopyTask(nullptr, table ? &table->GetCopyList() : nullptr, material ? material->m_Width : CTable::MaterialWidth,
               CTable::TableLength, 0, table, nullptr, material),
      m_Path(sessionPath),
      m_Reader(std::move(reader)),
      m_bRead(false),
      m_pPatterns(patterns) {}

// m_bRead starts true, so Continue goes straight to placing and does not call the empty m_Reader.
TCNestResult::TCNestResult(std::vector<NestSessionPiece> pieces, PatternList* patterns, CTable* table, Material* material)
    : CopyTask(nullptr, table ? &table->GetCopyList() : nullptr, material ? material->m_Width : CTable::MaterialWidth,
               CTable::TableLength, 0, table, nullptr, material),
      m_Pieces(std::move(pieces)),
      m_bRead(true),
      m_pPatterns(patterns) {}

Copy* TCNestResult::Place(const NestSessionPiece& piece) {
  if (!m_pTable || !m_pPatterns) return nullptr;
  EPattern* pattern = nullptr;
  for (POSITION pos = m_pPatterns->GetHeadPosition(); pos && !pattern;) {
    EPattern* candidate = m_pPatterns->GetNextPattern(pos);
    if (candidate->GetNestNumber() == static_cast<short>(piece.number)) pattern = candidate;
  }
  if (!pattern) return nullptr;
  // Where the layout check of the run saw it: the engine places the box of the turned
  // outline, the copy stands at the outline's origin.
  const NestPlacement at = NestPlacementFor(piece, pattern->GetPerim());
  // Tested before the copy is created, so a piece with an infinite or NaN value leaves the table
  // as it was.
  if (!std::isfinite(at.position.x) || !std::isfinite(at.position.y) || !std::isfinite(at.angle)) return nullptr;
  auto* c = new Copy(at.position, angle(at.angle), pattern, false);
  m_pTable->AddCopy(c);
  if (m_pMaterial) c->SetColor(&m_pMaterial->m_Color);
  SetRunningToPlaced(pattern);
  c->SetVFlip(at.vflip);
  c->UpdateData();
  m_Placed.List().AddTail(c);
  return c;
}

// The read is tried once; if it fails, m_bCancel is set and nothing is placed. Pieces that Place
// turns down are passed over. A second call would place the pieces again, so the run has to stop
// at this false.
bool TCNestResult::Continue(UINT, CPoint&) {
  if (!m_bRead) {
    m_bRead = true;
    if (!m_Reader || !m_Reader(m_Path, m_Pieces)) {
      m_bCancel = true;
      return false;
    }
  }
  for (const NestSessionPiece& piece : m_Pieces) Place(piece);
  return false;
}

bool TCNestResult::Cancel() {
  m_Placed.Discard(m_pTable);
  return true;
}

void TCNestResult::Undo(CDocument* doc) {
  m_Placed.TakeOff(m_pTable);
  if (doc) doc->UpdateAllViews(nullptr);
}

void TCNestResult::Redo(CDocument* doc) {
  m_Placed.PutBack(m_pTable);
  if (doc) doc->UpdateAllViews(nullptr);
}
