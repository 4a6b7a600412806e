// The Gerber reader on arbitrary bytes with every kind of breaking on or off and each
// notch mode: any input must end in pieces or a file exception that hands over none;
// the pieces, imported, saved and opened twice, stay as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "exchange/gerberfile.h"
#include "fuzz/importround.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/exceptions.h"
#include "platform/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int mode = 0; mode < 4; ++mode) {
    CGerberFile f;
    f.limits.breakVNotches = mode != 0;
    f.limits.notchMode = mode % 3;
    f.limits.breakSlitNotches = (mode & 1) != 0;
    f.limits.breakCorners = (mode & 2) != 0;
    PatternList out;
    try {
      CMemFile mem(std::vector<BYTE>(data, data + size));
      f.ReadFrom(mem, "fuzz.nc", out);
    } catch (const CException&) {
      if (!out.IsEmpty()) std::abort();
    }
    importround::Run(out, "fuzz.nc");
  }
  return 0;
}
