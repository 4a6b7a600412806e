// Any input as a raster picture of a Velto job: byte 0 chooses the decoder (bit 0 run
// lengths, else LZW), bit 1 serpentine rows, bit 2 records (else command text), bit 3 a
// raster of means, bit 4 a header taken from the input (20 bytes), bits 6-7 the host's
// raster limits; bytes 1 and 2 the width and height of a header made here. The rest is the
// payload, after "PICT2" and before the next command. Every run must end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/jobfuzz.h"
#include "translator/tests/pictwriter.h"

namespace {

std::string Job(unsigned how, int width, int height, const std::string& header, const std::string& payload) {
  const int flags = (how & 1 ? pictwriter::kRunFlags : pictwriter::kLzwFlags) | (how & 2 ? 1 : 0);
  std::string picture = pictwriter::Command(payload, width, height, flags);
  if (!header.empty()) picture.replace(picture.find("PICT2 ") + 6, 20, header);
  // How the translator is run: records or text, the limits, and the raster mode.
  const char output = static_cast<char>(((how & 4) ? 1 : 0) | ((how & 8) ? 0x20 : 0) | (how & 0xC0));
  return std::string{0, output} + "start_plot\r1. 1. AC\r" + picture + "2. 2. AC\r";
}

// Pictures this library's tests write: each decoder, plain and serpentine, text and records.
void WriteSeeds(const std::string& dir) {
  const int width = 30, height = 8;
  std::vector<int> pixels;
  for (int i = 0; i < width * height; ++i) pixels.push_back((i / 4) % 3 ? 255 : 0);
  const std::string lzw = pictwriter::Lzw(pictwriter::WithRowEnds(pixels, width));
  const std::string runs = pictwriter::Runs(pixels, width);
  for (unsigned how : {0x80u, 0x85u, 0xC6u, 0x4Cu, 0x01u}) {
    std::string input{static_cast<char>(how), static_cast<char>(width), static_cast<char>(height)};
    jobfuzz::WriteSeed(dir, "picture" + std::to_string(how), input + (how & 1 ? runs : lzw));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  jobfuzz::SeedsIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const unsigned how = data[0];
  std::size_t at = 3;
  std::string header;
  if ((how & 0x10) && size >= at + 20) {
    header.assign(reinterpret_cast<const char*>(data + at), 20);
    at += 20;
  }
  const std::string payload(reinterpret_cast<const char*>(data + at), size - at);
  const std::string job = Job(how, data[1], data[2], header, payload);
  jobfuzz::Run(TARVEX_FILE_VELTO, reinterpret_cast<const std::uint8_t*>(job.data()), job.size(), true);
  return 0;
}
