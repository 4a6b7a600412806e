// The HP-GL reader on arbitrary bytes: any input must end in one pattern or a file
// exception; the pattern, imported, saved and opened twice, stays as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "exchange/hpglfile.h"
#include "fuzz/importround.h"
#include "model/epattern.h"
#include "platform/exceptions.h"
#include "platform/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CHpglFile f;
  try {
    CMemFile mem(std::vector<BYTE>(data, data + size));
    std::unique_ptr<EPattern> p(f.ReadFrom(mem, "fuzz.plt"));
    if (!p) std::abort();
    PatternList read;
    read.AddTail(p.release());
    importround::Run(read, "fuzz.plt");
  } catch (const CException&) {
  }
  return 0;
}
