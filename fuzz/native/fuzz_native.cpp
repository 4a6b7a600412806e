// The native text reader on arbitrary bytes, answering the version questions both ways:
// any input must end in patterns or a file exception, and a failed read hands over none;
// what was read, imported, saved and opened twice, stays as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "exchange/nativefile.h"
#include "exchange/question.h"
#include "fuzz/importround.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {
struct Answer : IQuestion {
  explicit Answer(int a) : answer(a) {}
  int AskYesNo(const char*) override { return answer; }
  int answer;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int answer : {IQuestion::Yes, IQuestion::No}) {
    Answer q(answer);
    CNativeFile f;
    f.SetQuestion(&q);
    PatternList out;
    try {
      CMemFile mem(std::vector<BYTE>(data, data + size));
      f.ReadFrom(mem, "fuzz.ntv", out);
    } catch (const CException&) {
      if (!out.IsEmpty()) std::abort();
    }
    importround::Run(out, "fuzz.ntv");
  }
  return 0;
}
