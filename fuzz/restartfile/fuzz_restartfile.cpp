// Any input as the restart file "NwcRestart.bin": loaded into a context, which must either
// refuse it and stay as it was or take it, write its restart and save it again; a saved
// file loads back to the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "translator/tarvex.h"

namespace {

std::filesystem::path g_file;

intptr_t TakeAll(TarvexHost*, const TarvexNotify* r) { return r->subcode == TARVEX_OUTPUT_BYTES ? r->count : 0; }
void NoPause(TarvexHost*, int) {}

std::vector<char> ReadBack() {
  std::ifstream in(g_file, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(g_file.parent_path().parent_path().parent_path(), ec);
}

}  // namespace

// The restart file lives in the user's data folder: a folder of this run's own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/fuzz_restartfile_XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  setenv("XDG_DATA_HOME", dir, 1);
  g_file = std::filesystem::path(dir) / "Tavelcor" / "Quillomar 2000" / "NwcRestart.bin";
  std::filesystem::create_directories(g_file.parent_path());
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (g_file.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
  {
    std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TarvexHost host{TakeAll, NoPause, nullptr};
  TarvexContext* ctx = TarvexStart(1, &host, nullptr, 1, nullptr, 3);
  if (!ctx) std::abort();
  if (TarvexGetSetInfo(ctx, 21, 0) == 0.0) {
    if (TarvexGetSetInfo(ctx, 20, 0) != 0.0) std::abort();
    const std::vector<char> first = ReadBack();
    TarvexContext* again = TarvexStart(1, &host, nullptr, 1, nullptr, 3);
    if (!again || TarvexGetSetInfo(again, 21, 0) != 0.0 || TarvexGetSetInfo(again, 20, 0) != 0.0) std::abort();
    if (ReadBack() != first) std::abort();  // loading and saving changes nothing
    TarvexEnd(again);
    for (int axis = 0; axis < 4; ++axis) TarvexGetSetInfo(ctx, 14, axis);
    TarvexGetSetInfo(ctx, 15, size & 3);
    char job[] = "M90\rG1 X1 Y1\rM2\r";
    int n = sizeof job - 1;
    TarvexStep(ctx, job, &n);
  }
  TarvexEnd(ctx);
  return 0;
}
