// The BLOCKS section, insert expansion and the hand-over of the patterns read.
#include <memory>

#include "entities/etext.h"
#include "entities/insert.h"
#include "exchange/dxffile.h"
#include "exchange/dxfstrings.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"

namespace {
constexpr unsigned kInsertXForm = 256;

// Saturating: counts from a file must not wrap.
std::int64_t Times(std::int64_t a, std::int64_t b) {
  if (a <= 0 || b <= 0) return 0;
  if (a > CDxfFile::kMaxElements * 4 / b) return CDxfFile::kMaxElements * 4;
  return a * b;
}

std::int64_t Cells(const EInsert& ins) {
  return Times(ins.m_nColumns > 0 ? ins.m_nColumns : 0, ins.m_nRows > 0 ? ins.m_nRows : 0);
}

}  // namespace

void CDxfFile::ReadBlocks() {
  ReadGroup();
  for (;;) {
    if (code != 0) {
      ReadGroup();
      continue;
    }
    if (text == "ENDSEC") {
      // A block left open still ends with its section: nothing read is dropped.
      if (curBlock) EndBlock();
      return;
    }
    if (text == "BLOCK") {
      if (curBlock) EndBlock();
      curBlock = new EPattern;
      point2d base = curBlock->GetPosition();
      for (;;) {
        ReadGroup();
        if (code == 0) break;
        if (code == 2) curBlock->SetName(CString(text));
        if (code == 10) base.x = realValue;
        if (code == 20) base.y = realValue;
      }
      curBlock->SetPosition(base);
    } else if (text == "ENDBLK") {
      // An ENDBLK without its BLOCK closes nothing.
      if (curBlock) EndBlock();
      ReadGroup();
    } else if (curBlock) {
      Dispatch(curBlock->GetEntList());
    } else if (aama) {
      // Outside a block only annotation texts mean something here.
      CEntityList loose;
      try {
        Dispatch(loose);
      } catch (...) {
        loose.DestroyAll();
        throw;
      }
      while (!loose.IsEmpty()) {
        entity* e = loose.RemoveHead();
        if (e->IsKindOf(RUNTIME_CLASS(EText)))
          textList.AddTail(e);
        else
          delete e;
      }
    } else {
      Fail(IDS_DXF_EXPECTED_BLOCK);
    }
  }
}

void CDxfFile::EndBlock() {
  EPattern* block = curBlock;
  curBlock = nullptr;
  if (aama) {
    std::unique_ptr<EPattern> guard(block);
    AamaBlockEnd(block);
    blocks.AddTail(guard.release());
    blockOrder_.push_back(block);
  } else if (block->GetEntList().IsEmpty()) {
    delete block;
    return;
  } else {
    blocks.AddTail(block);
  }
  blockByName_.emplace(block->GetName().str(), block);
}

EPattern* CDxfFile::FindBlock(const CString& blockName) const {
  const auto it = blockByName_.find(blockName.str());
  return it == blockByName_.end() ? nullptr : it->second;
}

// What expanding a block makes, counted before anything is made: a block that comes
// back to itself, nesting past the limit or a total past the element limit is refused.
std::int64_t CDxfFile::BlockCost(EPattern* block, int depth) {
  if (!block) return 0;
  if (const auto it = blockCost_.find(block); it != blockCost_.end()) return it->second;
  if (blockOpen_.count(block)) Fail(IDS_DXF_SELF_INSERT);
  if (depth > kMaxInsertDepth) Fail(IDS_DXF_INSERT_DEPTH);
  blockOpen_.insert(block);
  std::int64_t cost = 0;
  CEntityList& list = block->GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const entity* e = list.GetNextEntity(pos);
    if (const auto* ins = dynamic_cast<const EInsert*>(e)) {
      // Each cell costs at least its own walk, even of an empty block.
      const std::int64_t inner = BlockCost(FindBlock(ins->m_BlockName), depth + 1);
      cost += Times(Cells(*ins), inner > 0 ? inner : 1);
    } else {
      ++cost;
    }
    if (cost > kMaxElements) Fail(IDS_DXF_TOO_MANY);
  }
  blockOpen_.erase(block);
  blockCost_.emplace(block, cost);
  return cost;
}

void CDxfFile::CheckInsert(const EInsert& ins, std::int64_t& patternTotal) {
  const std::int64_t inner = BlockCost(FindBlock(ins.m_BlockName), 1);
  const std::int64_t cost = Times(Cells(ins), inner > 0 ? inner : 1);
  patternTotal += cost;
  if (patternTotal > kMaxPatternElements) Fail(IDS_DXF_TOO_MANY);
  Count(cost);
}

void CDxfFile::ExpandInsert(const EInsert& ins, CEntityList& target) {
  EPattern* block = FindBlock(ins.m_BlockName);
  if (!block) return;
  const point2d base = block->GetPosition();
  tfm2d t(0.0, -base.x, -base.y, ins.m_XScale, ins.m_YScale);
  t.Rotate(ins.m_Rotation);
  CEntityList& list = block->GetEntList();
  for (int c = 0; c < ins.m_nColumns; ++c) {
    for (int r = 0; r < ins.m_nRows; ++r) {
      point2d offset(ins.m_InsertPt.x + c * ins.m_Spacing.x, ins.m_InsertPt.y + r * ins.m_Spacing.y);
      for (POSITION pos = list.GetHeadPosition(); pos;) {
        const entity* e = list.GetNextEntity(pos);
        if (const auto* nested = dynamic_cast<const EInsert*>(e)) {
          POSITION before = target.GetTailPosition();
          ExpandInsert(*nested, target);
          POSITION added = before ? before : target.GetHeadPosition();
          if (before) target.GetNext(added);
          while (added) {
            entity* n = target.GetNextEntity(added);
            n->XForm(t, kInsertXForm);
            n->Move(offset, kInsertXForm);
          }
          continue;
        }
        entity* clone = e->Clone();
        clone->XForm(t, kInsertXForm);
        clone->Move(offset, kInsertXForm);
        target.AddTail(clone);
      }
    }
  }
}

// A block that is itself a pattern takes its inserts' elements in their place.
void CDxfFile::ExpandBlockInserts(EPattern& pattern) {
  CEntityList& list = pattern.GetEntList();
  CEntityList found;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    POSITION at = pos;
    entity* e = list.GetNextEntity(pos);
    if (e && e->IsKindOf(RUNTIME_CLASS(EInsert))) {
      list.RemoveAt(at);
      found.AddTail(e);
    }
  }
  try {
    std::int64_t total = 0;
    for (POSITION pos = found.GetHeadPosition(); pos;) {
      const auto* ins = static_cast<const EInsert*>(found.GetNextEntity(pos));
      CheckInsert(*ins, total);
      ExpandInsert(*ins, list);
    }
  } catch (...) {
    found.DestroyAll();
    throw;
  }
  found.DestroyAll();
}

void CDxfFile::GetPatterns(PatternList& out) {
  // Everything is made in a list of the reader's first; the caller's list changes
  // only once all of it is there.
  PatternList got;
  try {
    if (aama) {
      // The blocks are the pieces: ENTITIES never takes their place. A block that
      // came to nothing (the layout blocks a CAD program writes) is no piece.
      while (!blocks.IsEmpty()) {
        auto* p = static_cast<EPattern*>(blocks.RemoveHead());
        if (p->GetEntList().IsEmpty())
          delete p;
        else
          got.AddTail(p);
      }
      for (POSITION pos = entityPatterns.GetHeadPosition(); pos;) {
        EPattern* p = entityPatterns.GetNextPattern(pos);
        if (p->GetEntList().IsEmpty())
          delete p;
        else
          got.AddTail(p);
      }
      entityPatterns.RemoveAll();
    } else {
      const bool fromEntities = !entityPatterns.IsEmpty() || !inserts.IsEmpty();
      PatternList& source = fromEntities ? entityPatterns : blocks;
      got.AddTail(&source);
      source.RemoveAll();
      if (!fromEntities) {
        // Loops and runaway nesting are found on the blocks as read, before any of
        // them takes its inserts' elements.
        for (POSITION pos = got.GetHeadPosition(); pos;) BlockCost(got.GetNextPattern(pos), 0);
        for (POSITION pos = got.GetHeadPosition(); pos;) {
          EPattern* p = got.GetNextPattern(pos);
          ExpandBlockInserts(*p);
          p->SetClosed(true);
          p->SetFlag3(true);
          p->MakePerim();
        }
      }
      std::int64_t exploded = 0;
      for (POSITION pos = inserts.GetHeadPosition(); pos;) {
        const auto* ins = static_cast<const EInsert*>(inserts.GetNextEntity(pos));
        if (explode) {
          if (got.IsEmpty()) Fail(IDS_FILE_ERROR);
          CheckInsert(*ins, exploded);
          ExpandInsert(*ins, got.PartPtr(0)->GetEntList());
        } else {
          std::int64_t own = 0;
          CheckInsert(*ins, own);
          auto* p = new EPattern;
          p->SetName(ins->m_BlockName);
          got.AddTail(p);
          ExpandInsert(*ins, p->GetEntList());
          p->SetClosed(true);
          p->SetFlag3(true);
          p->MakePerim();
        }
      }
      inserts.DestroyAll();
      if (explode && !got.IsEmpty()) got.PartPtr(0)->MakePerim();
    }
    for (POSITION pos = got.GetHeadPosition(); pos;) {
      EPattern* p = got.GetNextPattern(pos);
      const point2d offset = p->CenterPat();
      // Each keeps its place: the elements moved by offset, the position the other way.
      // A plain block's base point only served its inserts; an AAMA-292 piece keeps
      // the place its block end gave it.
      if (explode && !aama) continue;
      const point2d from = aama ? p->GetPosition() : point2d(0.0, 0.0);
      p->SetPosition(from - offset);
    }
  } catch (...) {
    got.DestroyAll();
    throw;
  }
  out.AddTail(&got);
  got.RemoveAll();
}

CString CDxfFile::NothingReadReason() const {
  auto counts = [](const std::map<std::string, long>& m) {
    std::string s;
    std::size_t i = 0;
    for (const auto& [name, n] : m) {
      if (i > 0) s += i + 1 == m.size() ? " and " : ", ";
      s += std::to_string(n) + " " + name;
      ++i;
    }
    return s;
  };
  const long total = [&] {
    long t = 0;
    for (const auto& [name, n] : unread_) t += n;
    return t;
  }();
  CString out;
  if (!unread_.empty()) {
    out.Format("No patterns were found: the file holds %s %s, which this reader does not read", counts(unread_).c_str(),
               total == 1 ? "entity" : "entities");
  } else if (aama && !outsideBlocks_.empty()) {
    long outside = 0;
    for (const auto& [name, n] : outsideBlocks_) outside += n;
    out.Format("No patterns were found: the file holds %s %s outside blocks, which the AAMA-292 format does not "
               "make pieces of; import it without the AAMA-292 option",
               counts(outsideBlocks_).c_str(), outside == 1 ? "entity" : "entities");
  } else if (entityCount_ == 0) {
    out = "No patterns were found: the file holds no entities";
  } else {
    out.Format("No patterns were found: the %ld %s of the file make no pattern", entityCount_,
               entityCount_ == 1 ? "entity" : "entities");
  }
  return out;
}
