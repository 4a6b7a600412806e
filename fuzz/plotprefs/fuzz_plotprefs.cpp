// The plotter's settings come from the user's profile, a file anyone can edit: every
// dialect reads them, writes them back, and then plots a small table with them. The
// input is INI text: "[section]" lines and "key=value" lines.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "plot/brellisvellmark.h"
#include "plot/kalixdorvan.h"
#include "plot/numtext.h"
#include "plot/plotlist.h"
#include "plotfont_res.h"

namespace {

// Takes every line and remembers nothing.
class NullPort : public PlotPort {
 public:
  bool IsOpen() const override { return true; }
  long Write(const char*, long count) override { return count; }
  bool Close() override { return true; }
  CString Error() const override { return CString(); }
};

void Load(MemorySettings& s, const std::string& text) {
  std::string section = "Plotter";
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    s.WriteString(section.c_str(), line.substr(0, eq).c_str(), line.substr(eq + 1).c_str());
  }
}

// A square with a notch, an arc and a label, as a copy on a table of the material.
EPattern* Piece() {
  CPoly pts;
  for (point2d p : {point2d(-2, -2), point2d(2, -2), point2d(2, 2), point2d(-2, 2), point2d(-2, -2)}) pts.Add(p);
  auto* outline = new EPoly(pts);
  outline->SetClosed(true);
  auto* n = new ENotch(1.0, outline, ENotch::VEE);
  outline->GetDynEntList().AddTail(n);
  n->Update(outline);
  CEntityList list;
  list.AddTail(outline);
  auto* a = new EArc(point2d(0, 0), 0.5, 0.0, 2.0);
  a->SetPlotType(1, false);
  list.AddTail(a);
  list.AddTail(new EText(point2d(0, -1), "A1", 0.5, 0.0, 0.0));
  auto* p = new EPattern(list);
  POSITION last = nullptr;
  if (p->OrderPerimeter(last)) {
    p->SetClosed(true);
    p->MakePerim();
  }
  return p;
}

void Job(Plotter& p, Material& m) {
  CString section = "Plotter";
  p.GetPrefs(section);
  plottext::FormatSignificant(p.GetStepsPerInch(), 6);
  plottext::FormatSignificant(p.Settings().frameLength, 2);
  // The output is the log; the settings' port would wait for a cutter.
  p.SetPort(LOG_FILE);
  p.SetKalixHandshake(false);
  p.AttachOutput(std::make_unique<NullPort>());
  p.SetJobMaterial(&m);
  p.SetJobTable(m.GetCurTable());
  p.SetMaterialWidth(m.m_Width);
  p.SetPlotMode(PLOT_CURRENT_TABLE);
  PlotList(&p).Run();
  section = "Plotter";
  p.SavePrefs(section);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CResourceModule font{"Quillomar", {{"PLOTFONT", kPlotFont, kPlotFontSize}}, true};
  static const bool quiet = [] {
    Plotter::ShowMessage = [](const char*, unsigned) {};
    return true;
  }();
  (void)quiet;
  auto settings = std::make_shared<MemorySettings>();
  Load(*settings, std::string(reinterpret_cast<const char*>(data), size));
  SetProfile(settings);

  EPattern* pattern = Piece();
  Material material;
  auto* copy = new Copy(point2d(4, -4), angle(0.0), pattern, false);
  copy->UpdateData();
  material.m_Tables[0]->AddCopy(copy);
  {
    TvcKalixPlotter kalix;
    Job(kalix, material);
    TvcDorvanPlotter dorvan;
    Job(dorvan, material);
    BrellisPlotter brellis;
    Job(brellis, material);
    VellmarkPlotter vellmark;
    Job(vellmark, material);
  }
  material.Destroy();
  delete pattern;
  SetProfile(std::make_shared<MemorySettings>());
  return 0;
}
