// The DXF reader on arbitrary bytes: plain and AAMA-292 mode, every file unit, inserts
// exploded or not. Any input must end in patterns or a file exception; the patterns, imported,
// saved and opened twice, stay as they were.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "exchange/dxffile.h"
#include "exchange/question.h"
#include "fuzz/importround.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {
struct AlwaysYes : IQuestion {
  int AskYesNo(const char*) override { return IQuestion::Yes; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The modes come from the data's length, so the seeds are read as the files they are
  // in several modes.
  for (int mode = 0; mode < 4; ++mode) {
    AlwaysYes yes;
    CDxfFile f;
    f.SetQuestion(&yes);
    f.aama = (mode & 1) != 0;
    f.explode = (mode & 2) != 0;
    f.units.m_nType = static_cast<int>((size + mode) % 4);
    PatternList out;
    try {
      CMemFile mem(std::vector<BYTE>(data, data + size));
      f.ReadFrom(mem, "fuzz.dxf");
      f.GetPatterns(out);
    } catch (const CException&) {
      out.DestroyAll();
    }
    importround::Run(out, f.aama ? "fuzz.aam" : "fuzz.dxf");
  }
  return 0;
}
