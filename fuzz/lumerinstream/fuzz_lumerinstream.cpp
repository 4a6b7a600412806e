// What the simulated ink-jet device makes of any bytes: read whole and in pieces the
// reader must come to the same summary, and the device, sent them in blocks as the plot
// dialog sends, must keep every byte and read them alike. Input: a byte that sets the
// piece sizes, then the stream.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/spoolfile.h"
#include "exchange/spoolraster.h"
#include "fuzz/fuzzsupport.h"
#include "geometry/pointline.h"
#include "platform/lumerindevice.h"
#include "platform/lumerinstream.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The stream the dialog sends for a spool of these edges: the start blocks, then the
// spool file without its header.
std::vector<BYTE> Stream(std::vector<std::pair<point2d, point2d>> edges, int lineBytes, int lastLine,
                         const std::string& path) {
  CPtrArray array;
  for (const auto& [a, b] : edges) array.Add(new CPointLine(a, b));
  if (!WriteSpoolFile(path, array, lineBytes, lastLine)) std::exit(1);
  SpoolData spool;
  if (ReadSpoolFile(path, spool) != SpoolReadResult::ok) std::exit(1);
  const std::string start = "~I~Z0000512";
  std::vector<BYTE> out(start.begin(), start.end());
  out.insert(out.end(), spool.data.begin(), spool.data.end());
  return out;
}

void WriteSeeds(const char* dir) {
  const std::string scratch = fuzzsupport::ScratchPath("seed.og");
  fuzzsupport::WriteSeed(dir, "outline", [&] {
    auto s = Stream({{{2, 3}, {40, 9}}, {{40, 9}, {38, 60}}, {{38, 60}, {2, 3}}, {{10, 0}, {10, 300}}}, 12, 44,
                    scratch);
    s.insert(s.begin(), 7);
    return s;
  }());
  fuzzsupport::WriteSeed(dir, "empty_table", [&] {
    auto s = Stream({}, 4, 3, scratch);
    s.insert(s.begin(), 0);
    return s;
  }());
  fuzzsupport::WriteSeed(dir, "command_bytes", [&] {
    // Six dots from dot 1: the command byte, sent as 0xFF.
    auto s = Stream({{{1, 1}, {1, 6}}, {{2, 9}, {2, 14}}}, 2, 3, scratch);
    s.insert(s.begin(), 200);
    return s;
  }());
  std::remove(scratch.c_str());
}

LumerinSimDevice& Device() {
  static LumerinSimDevice device;
  return device;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::SeedsIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned pieces = data[0];
  ++data, --size;

  LumerinStreamReader whole;
  whole.Feed(data, size);
  const LumerinStreamReader::Summary& s = whole.Get();
  Check(s.lineBytes <= LumerinStreamReader::kMaxLineBytes);
  Check(s.dots <= s.lines * s.lineBytes * 8);
  Check(s.lastJobDots <= s.lastJobLines * LumerinStreamReader::kMaxLineBytes * 8);
  Check((s.errors == 0) == whole.LastError().empty());

  LumerinStreamReader split;
  for (std::size_t at = 0, i = 0; at < size; ++i) {
    const std::size_t n = std::min<std::size_t>(size - at, 1 + (pieces * (i + 1)) % 97);
    split.Feed(data + at, n);
    at += n;
  }
  Check(split.Get() == s);

  LumerinSimDevice& device = Device();
  device.Reset();
  for (std::size_t at = 0; at < size; at += 512) {
    DWORD taken = 0;
    const std::size_t n = std::min<std::size_t>(512, size - at);
    Check(device.TakeBlock(data + at, n, taken, 5000) && taken == n);
  }
  Check(device.Stream() == s);
  Check(device.Received() == std::vector<BYTE>(data, data + size));
  return 0;
}
