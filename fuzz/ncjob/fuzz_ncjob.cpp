// Any input as an NC job, fed to the translator the way the serial control feeds it: in
// chunks, the unconsumed rest read again. The first byte chooses the run (options, restart
// search, answers, chunk size). Every run must end, and every step must move on.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "translator/tarvex.h"
#include "translator/tests/feeder.h"

namespace {

intptr_t TakeAll(TarvexHost*, const TarvexNotify* r) { return r->subcode == TARVEX_OUTPUT_BYTES ? r->count : 0; }
void NoPause(TarvexHost*, int) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned how = data[0];
  ++data, --size;
  std::string options;
  if (how & 1) {  // an option text leads, up to its end mark
    const void* eot = std::memchr(data, 4, size < 512 ? size : 512);
    if (eot) {
      const std::size_t n = static_cast<const std::uint8_t*>(eot) - data + 1;
      options.assign(reinterpret_cast<const char*>(data), n);
      data += n, size -= n;
    }
  }
  const std::string job(reinterpret_cast<const char*>(data), size);
  const bool restart = how & 2;
  TarvexHost host{TakeAll, NoPause, nullptr};
  TarvexContext* ctx = TarvexStart(1, &host, nullptr, 1, options.empty() ? nullptr : options.c_str(), restart ? 259 : 3);
  if (!ctx) std::abort();
  if (restart) {
    TarvexBreakSet(ctx, (how & 4) ? 0x7F : 1, 259);
    const double xy[2] = {static_cast<double>(how & 0x30) / 8, 1};
    TarvexBreakXYZ(ctx, 3, xy);
  }
  const std::size_t chunk = (how & 8) ? 64 + (how >> 4) * 16 : 5000;
  const std::size_t maxSteps = 4 * (job.size() + 16);
  const std::size_t steps = FeedJob(
      job, chunk,
      [&](char* buf, int* n) {
        const int given = *n;
        const int status = TarvexStep(ctx, buf, n);
        if (*n < 0 || *n > given) std::abort();
        return status;
      },
      [&](int status) {
        if ((status & 0xFF) == 0xFF || (status >> 8) == TARVEX_OUTPUT_REFUSED) return -1;
        if (restart && ((status >> 8) & TARVEX_BREAK_REACHED) && (how & 0x40)) {
          TarvexBreakSet(ctx, 0, 3);
          TarvexGetSetInfo(ctx, 15, (how & 0x80) ? 1 : 0);
        }
        return 0;
      },
      maxSteps);
  if (steps > maxSteps) std::abort();  // the steps stopped making progress
  for (int code = 1; code <= 35; ++code)
    if (code != 20 && code != 21) TarvexGetSetInfo(ctx, code, code & 3);
  TarvexEnd(ctx);
  return 0;
}
