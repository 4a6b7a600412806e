// A translator target's run: any input as a job, fed the way the serial control feeds it
// (chunks, the unconsumed rest read again). The first byte chooses the run: bit 0 an option
// text leads, up to its end mark; bit 1 a restart search, bit 2 with every break flag, bits
// 4-5 the break point's x, bit 6 the restart taken when reported (bit 7 without the
// approach); bit 3 small chunks (bits 4-7 their size). Where told, a second byte chooses
// the output: bit 0 geometry records, bit 1 whole arcs, bits 2-4 the report mask, bit 5
// rasters of means, bits 6-7 the raster limits (none, 16, 2000, 2^20). Every run must end,
// and every step must move on.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "translator/tarvex.h"
#include "translator/tests/feeder.h"

namespace jobfuzz {

inline intptr_t TakeAll(TarvexHost*, const TarvexNotify* r) {
  if (r->code == TARVEX_NOTIFY_RECORDS && r->subcode == TARVEX_RECORDS_BATCH) {
    // A host reads every record as it comes; the rows of a picture block too.
    const auto* batch = reinterpret_cast<const TarvexBatch*>(r->data);
    if (batch->count < 0 || batch->count > batch->capacity) std::abort();
    unsigned sum = 0;
    for (int i = 0; i < batch->count; ++i) sum += static_cast<unsigned>(batch->records[i].kind);
    return static_cast<intptr_t>(sum & 1);
  }
  return r->subcode == TARVEX_OUTPUT_BYTES ? r->count : 0;
}
inline void NoPause(TarvexHost*, int) {}

inline void Run(int fileType, const std::uint8_t* data, std::size_t size, bool outputByte) {
  if (size < (outputByte ? 2u : 1u)) return;
  const unsigned how = data[0];
  const unsigned output = outputByte ? data[1] : 0;
  data += outputByte ? 2 : 1;
  size -= outputByte ? 2 : 1;
  std::string options;
  if (how & 1) {
    const void* eot = std::memchr(data, 4, size < 512 ? size : 512);
    if (eot) {
      const std::size_t n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(eot) - data) + 1;
      options.assign(reinterpret_cast<const char*>(data), n);
      data += n, size -= n;
    }
  }
  const std::string job(reinterpret_cast<const char*>(data), size);
  const bool restart = how & 2;
  const int source = (output & 1) ? TARVEX_SOURCE_RECORDS : TARVEX_SOURCE_TEXT;
  const unsigned mode = !outputByte ? (restart ? 259u : 3u)
                                    : (restart ? 0x100u : 0u) | ((output & 2) ? 1u : 0u) | ((output >> 1) & 0xEu);
  TarvexHost host{TakeAll, NoPause, nullptr};
  TarvexContext* ctx = TarvexStart(source, &host, nullptr, fileType, options.empty() ? nullptr : options.c_str(), mode);
  if (!ctx) std::abort();
  static const double kLimits[4] = {0, 16, 2000, 1 << 20};
  TarvexGetSetInfo(ctx, 11, kLimits[output >> 6]);
  TarvexGetSetInfo(ctx, 12, kLimits[output >> 6]);
  TarvexGetSetInfo(ctx, 13, (output & 0x20) ? 2 : 1);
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
          TarvexBreakSet(ctx, 0, source == TARVEX_SOURCE_RECORDS ? 2 : 3);
          TarvexGetSetInfo(ctx, 15, (how & 0x80) ? 1 : 0);
        }
        return 0;
      },
      maxSteps);
  if (steps > maxSteps) std::abort();  // the steps stopped making progress
  for (int code = 1; code <= 35; ++code)
    if (code != 20 && code != 21) TarvexGetSetInfo(ctx, code, code & 3);
  TarvexEnd(ctx);
}

// QM_FUZZ_SEEDS=<folder>: the target writes its seeds there with write(folder) and exits.
template <class F>
void SeedsIfAsked(F&& write) {
  if (const char* dir = std::getenv("QM_FUZZ_SEEDS")) {
    write(std::string(dir));
    std::exit(0);
  }
}

inline void WriteSeed(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
}

}  // namespace jobfuzz
