// The serial receive path on hostile bytes: the line discipline's marks taken out, the
// read tick's events and capture text, the host's reply lines and position numbers.
// Input: a byte of read sizes, a byte of flags, then the bytes the line delivers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "links/commtypes.h"
#include "links/rxdecode.h"
#include "links/rxevents.h"
#include "links/rxlines.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

class Target : public IRxTarget {
 public:
  explicit Target(bool capture) : capture_(capture) {}
  bool InputCaptureOpen() const override { return capture_; }
  void WriteInputCapture(std::string_view text) override {
    if (!capture_) return;
    const std::string file = CaptureText(text);
    // The capture file never holds a lone LF.
    for (std::size_t i = 0; i < file.size(); ++i)
      if (file[i] == '\n') Check(i > 0 && file[i - 1] == '\r');
  }
  void CloseInputCapture() override { capture_ = false; }
  void FireRXChars(const std::string& text) override {
    Check(text.find('\0') == std::string::npos);
    lines_.Append(text);
    std::string line;
    while (lines_.Next(line)) {
      Check(!line.empty() && line.size() <= RxLineSplitter::kMaxPending);
      std::size_t start = 0;
      while (start < line.size() && (line[start] < 32 || line[start] > 126)) ++start;
      int values[5];
      const int n = ScanXYReply(std::string_view(line).substr(start), values);
      Check(n >= 0 && n <= 5);
    }
    Check(lines_.Pending().size() < RxLineSplitter::kMaxPending);
  }
  void FireRXNull() override {}

 private:
  bool capture_;
  RxLineSplitter lines_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t readSize = 1 + data[0] % 64;
  const bool capture = data[1] & 1, parity = data[1] & 2, discardNul = data[1] & 4;
  data += 2;
  size -= 2;
  RxMarkDecoder decoder;
  Target target(capture);
  std::vector<BYTE> decoded, kept;
  for (std::size_t at = 0; at < size; at += readSize) {
    const std::size_t n = size - at < readSize ? size - at : readSize;
    decoded.clear();
    const DWORD errors = decoder.Feed(data + at, n, decoded, parity);
    Check(decoded.size() <= n + 1);
    Check((errors & ~(CE_RXPARITY | CE_FRAME | CE_BREAK)) == 0);
    kept.clear();
    for (BYTE b : decoded)
      if (b || !discardNul) kept.push_back(b);
    if (!kept.empty()) DeliverReceived(kept.data(), kept.size(), target);
  }
  return 0;
}
