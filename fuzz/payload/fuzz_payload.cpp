// The readers of the marker workspace's payloads: the drag block (into copies and into
// patterns) and the "Copies" and "Patterns" clipboard archives, fed to a document of
// three patterns on one table. The first byte picks the reader; the rest is the data.
//
// Handles and addresses mean something only in the process that made them, so in the
// drag block and at the first copy record a small number k stands for the document's
// own handle or address of pattern k (and of the document itself in the block's last
// field); every other value is fed as it is.
//
// With QM_PAYLOAD_SEEDS=<folder> set, the target writes its seeds there with the
// system's own packers and exits.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/marker/clippayload.h"
#include "app/marker/dragobjects.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "model/material.h"
#include "platform/clipboard.h"

namespace {

constexpr int kPatterns = 3;

struct World {
  CKestromDocBase doc{false};
  EPattern* patterns[kPatterns] = {};
  platform::MemoryClipboard clipboard;

  World() {
    platform::SetClipboard(&clipboard);
    doc.m_Project.m_Materials.AddMaterial(new Material);
    doc.m_Project.SetCurMaterialIndex(0);
    for (int k = 0; k < kPatterns; ++k) {
      const double w = 1.0 + k, h = 2.0;
      const point2d c[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
      CEntityList list;
      for (int i = 0; i < 4; ++i) list.AddTail(new ELine(c[i], c[(i + 1) % 4]));
      auto* p = new EPattern(list);
      p->SetClosed(true);
      p->MakePerim();
      doc.m_Project.m_Patterns.AddTail(p);
      patterns[k] = p;
    }
  }
  // Counts back to nothing between inputs.
  void Settle() {
    for (EPattern* p : patterns) p->SetCopiesMade(p->GetCopyList().GetCount());
  }
};

World& TheWorld() {
  static World w;
  return w;
}

std::uint32_t Word(const std::vector<std::uint8_t>& b, size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

void SetWord(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Small numbers in the block's handle fields become this process's handles.
void BindBlock(std::vector<std::uint8_t>& b, World& w) {
  if (b.size() < 36 || (b.size() - 32) % 4 != 0) return;
  const size_t n = (b.size() - 32) / 4;
  for (size_t i = 0; i < n; ++i) {
    const std::uint32_t k = Word(b, 4 + 4 * i);
    if (k < kPatterns) SetWord(b, 4 + 4 * i, payload::HandleFor(w.patterns[k], &w.doc));
  }
  if (Word(b, 28 + 4 * n) < 8) SetWord(b, 28 + 4 * n, payload::HandleFor(&w.doc, &w.doc));
}

// A small number at the first copy record's pattern field becomes a pattern's address.
void BindCopies(std::vector<std::uint8_t>& b, World& w) {
  if (b.size() < 10) return;
  std::uint64_t k;
  std::memcpy(&k, b.data() + 2, 8);
  if (k >= kPatterns) return;
  const std::uint64_t address = reinterpret_cast<std::uintptr_t>(w.patterns[k]);
  std::memcpy(b.data() + 2, &address, 8);
}

void Feed(std::uint8_t which, std::vector<std::uint8_t> bytes) {
  World& w = TheWorld();
  switch (which % 3) {
    case 0: {
      BindBlock(bytes, w);
      BytesPayload data;
      data.Set(PatCopyObjectsFormat(), bytes);
      CDragCopies copies;
      copies.Unpack(data, &w.doc);
      copies.MoveToWithOffset(CPoint(10, 10), point2d(0, 0));
      CDragPatterns patterns;
      patterns.Unpack(data, &w.doc);
      CDragObjects::PeekSource(data);
      break;
    }
    case 1: {
      BindCopies(bytes, w);
      BytesPayload data;
      data.Set(CopiesFormat(), bytes);
      CCopyList out;
      if (ReadCopies(data, &w.doc.m_Project.m_Patterns, out)) out.DestroyAll();
      break;
    }
    default: {
      BytesPayload data;
      data.Set(PatternsFormat(), bytes);
      PatternList out;
      if (ReadPatterns(data, out)) out.DestroyAll();
      break;
    }
  }
  w.Settle();
}

// Seeds

void Write(const std::string& dir, const char* name, std::uint8_t which, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out.put(static_cast<char>(which));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A packed block with its handles turned back into the small numbers they stand for.
std::vector<std::uint8_t> Unbound(std::vector<std::uint8_t> b, const std::vector<int>& which) {
  for (size_t i = 0; i < which.size(); ++i) SetWord(b, 4 + 4 * i, static_cast<std::uint32_t>(which[i]));
  SetWord(b, 28 + 4 * which.size(), 0);
  return b;
}

void WriteSeeds(const std::string& dir) {
  World& w = TheWorld();
  CDragPatterns strip;
  strip.SetSource({w.patterns[0]});
  Write(dir, "block_one", 0, Unbound(*strip.Pack(&w.doc, CPoint(40, 60), point2d(0.5, -0.25)), {0}));
  strip.SetSource({w.patterns[2], w.patterns[0], w.patterns[1]});
  Write(dir, "block_three", 0, Unbound(*strip.Pack(&w.doc, CPoint(-3, 7), point2d(1.5, 2)), {2, 0, 1}));
  Write(dir, "block_foreign", 0, DragBlock{{0x51d3a9c1u}, point2d(0, 0), CPoint(0, 0), 0x0badf00du}.Pack());

  CCopyList copies;
  auto* a = new Copy(point2d(5, -5), angle(0.5), w.patterns[1], false);
  a->SetGroup(2);
  a->SetHFlip(true);
  copies.AddTail(a);
  copies.AddTail(new Copy(point2d(9, -12), angle(0.0), w.patterns[0], false));
  PutCopiesOnClipboard(copies, &w.doc.m_Project.m_Patterns, &w.doc);
  std::vector<std::uint8_t> archive = *w.clipboard.GetData(CopiesFormat());
  const std::uint64_t one = 1;
  std::memcpy(archive.data() + 2, &one, 8);
  Write(dir, "copies_two", 1, archive);
  copies.DestroyAll();

  PatternList list;
  list.AddTail(w.patterns[0]);
  list.AddTail(w.patterns[2]);
  PutPatternsOnClipboard(list, &w.doc);
  Write(dir, "patterns_two", 2, *w.clipboard.GetData(PatternsFormat()));
  list.RemoveAll();
  Write(dir, "empty", 0, {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("QM_PAYLOAD_SEEDS")) {
    WriteSeeds(dir);
    std::exit(0);
  }
  TheWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Feed(data[0], std::vector<std::uint8_t>(data + 1, data + size));
  return 0;
}
