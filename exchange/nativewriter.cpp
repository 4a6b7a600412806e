// The native text writer. Each element's data line is the element's own; what the
// reader could not take back is written as what it can: an outline-font text as its
// outline elements, a dart as its legs, a text from its baseline, and an insert (a reference to a block the
// format cannot hold) not at all.
#include <memory>

#include "entities/edart.h"
#include "entities/efont.h"
#include "entities/entitylist.h"
#include "entities/etext.h"
#include "entities/insert.h"
#include "exchange/nativefile.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/cformat.h"
#include "platform/safefile.h"

namespace {

// A perimeter or point list breaks its line once this much has been written on it.
constexpr std::size_t kLineWidth = 62;

struct OwnedList {
  explicit OwnedList(CEntityList* l) : list(l) {}
  ~OwnedList() {
    if (list) list->DestroyAll();
    delete list;
  }
  CEntityList* list;
};

char PlotLetter(unsigned plotType) { return plotType == 0 ? 'P' : (plotType == 1 ? 'C' : 'R'); }

int AlignValue(unsigned align) { return align == 1 ? 49 : (align == 2 ? 50 : 0); }

}  // namespace

void CNativeFile::Write(const void* buf, UINT count) {
  if (safe_)
    safe_->File().Write(buf, count);
  else
    CStdioFile::Write(buf, count);
}

void CNativeFile::WriteText(const std::string& s) { Write(s.data(), static_cast<UINT>(s.size())); }

void CNativeFile::WritePatterns(const char* path, PatternList const& list, bool all) {
  SetFilePath(path);
  safe_ = std::make_unique<SafeFileWriter>(path);
  try {
    const std::string target = path ? path : "";
    WriteText(cformat::Format("A %d ", static_cast<int>(target.size())) + target + " 1 1 0 0 0 0");
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      const EPattern* p = list.GetNextPattern(pos);
      if (p && (all || p->IsSelected())) WritePattern(*p);
    }
    WriteText("\n0");
    std::unique_ptr<SafeFileWriter> out = std::move(safe_);
    out->Commit();
  } catch (...) {
    safe_.reset();
    throw;
  }
}

void CNativeFile::WritePattern(const EPattern& p) {
  const std::string& name = p.GetName().str();
  const bool ownPerimeter = !p.IsClosed();
  std::string s = cformat::Format("\n1A %d ", static_cast<int>(name.size())) + name;
  s += cformat::Format(" (%g, %g) %g %d %d %d 0 0\n", p.GetPosition().x, p.GetPosition().y,
                       p.GetRotation().GetDegrees(), ownPerimeter ? 1 : 0,
                       p.GetInitRotFromPattern() ? 1 : 0, p.IsInverted() ? 1 : 0);
  if (ownPerimeter) {
    const CPoly& perim = p.GetPerim();
    s += cformat::Format("%d", perim.GetSize());
    std::size_t mark = s.size();
    for (int i = 0; i < perim.GetSize(); ++i) {
      s += cformat::Format(" (%g, %g)", perim[i].x, perim[i].y);
      if (s.size() - mark >= kLineWidth) {
        s += "\n";
        mark = s.size();
      }
    }
  }
  WriteText(s);
  OwnedList elements(p.GetSeamlessList(false));
  if (elements.list)
    for (POSITION pos = elements.list->GetHeadPosition(); pos;)
      if (const entity* e = elements.list->GetNextEntity(pos)) WriteElement(*e);
  WriteText("\n0");
}

void CNativeFile::WriteElement(const entity& e) {
  if (dynamic_cast<const EInsert*>(&e)) return;
  const auto* font = dynamic_cast<const EFont*>(&e);
  const auto* dart = dynamic_cast<const EDart*>(&e);
  if (font || dart) {
    CEntityList outline;
    if (font)
      font->GetFontEnts(outline, false);
    else
      dart->GetDartEnts(outline);
    for (POSITION pos = outline.GetHeadPosition(); pos;)
      if (const entity* part = outline.GetNextEntity(pos)) WriteElement(*part);
    outline.DestroyAll();
    return;
  }
  CString data;
  char letter;
  if (const auto* text = dynamic_cast<const EText*>(&e)) {
    // The element's line gives the middle of its box, which the reader's version B
    // takes for the baseline: the line is made from a copy lowered by half its height.
    std::unique_ptr<EText> lowered(static_cast<EText*>(text->Clone()));
    point2d down(0.0, -text->GetHeight() / 2.0);
    down.Rotate(text->GetRotation().cosine, text->GetRotation().sine);
    lowered->Move(down, 0x100);
    letter = lowered->GetNativeData(data);
  } else {
    letter = e.GetNativeData(data);
  }
  const bool roundTrip = e.IsRoundTrip() && !e.HasSeam();
  WriteText(cformat::Format("\n1A %c %d %c %d %d 0\n", letter, roundTrip ? 1 : 0,
                            PlotLetter(e.GetPlotType()), AlignValue(e.GetAlign()),
                            e.IsClosed() ? 1 : 0));
  WriteText(data.str());
}
