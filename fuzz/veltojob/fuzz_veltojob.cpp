// Any input as a Velto job through the translator, fed as the serial control feeds it.
// The first two bytes choose the run (fuzz/jobfuzz.h): text or records, restart search,
// chunks. Every run must end, and every step must move on.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/jobfuzz.h"
#include "translator/tests/pictwriter.h"

namespace {

intptr_t Keep(TarvexHost* h, const TarvexNotify* r) {
  if (r->code == TARVEX_NOTIFY_OUTPUT && r->subcode == TARVEX_OUTPUT_BYTES)
    static_cast<std::string*>(h->user)->append(r->data, static_cast<std::size_t>(r->count));
  return r->subcode == TARVEX_OUTPUT_BYTES ? r->count : 0;
}

// The command text this library writes for the NC seeds and the HP-GL fixtures, and a
// picture of each kind.
void WriteSeeds(const std::string& dir) {
  const std::string root = dir + "/../../../";
  std::vector<std::pair<int, std::filesystem::path>> jobs;
  for (const auto& e : std::filesystem::directory_iterator(root + "fuzz/ncjob/seeds")) jobs.push_back({TARVEX_FILE_NC, e.path()});
  for (const char* name : {"square.plt", "shirt.plt"}) jobs.push_back({TARVEX_FILE_HPGL, root + "translator/tests/data/" + name});
  for (const auto& [type, path] : jobs) {
    std::ifstream in(path, std::ios::binary);
    std::string job((std::istreambuf_iterator<char>(in)), {});
    if (job.empty()) std::exit(1);
    if (type == TARVEX_FILE_NC) job.erase(0, 1);  // the run byte of the NC target
    std::string text;
    TarvexHost host{Keep, jobfuzz::NoPause, &text};
    TarvexContext* ctx = TarvexStart(TARVEX_SOURCE_TEXT, &host, nullptr, type, nullptr, 3);
    FeedJob(job, 5000, [&](char* b, int* n) { return TarvexStep(ctx, b, n); }, [](int) { return 0; }, 4 * job.size() + 64);
    TarvexEnd(ctx);
    const std::string name = path.filename().string() + ".velto";
    jobfuzz::WriteSeed(dir, name, std::string{0, 0} + text);
    jobfuzz::WriteSeed(dir, name + ".records", std::string{0x46, 0x1D} + text);
  }
  std::vector<int> pixels;
  for (int i = 0; i < 24 * 6; ++i) pixels.push_back(i % 5 ? 255 : 0);
  const std::string lzw =
      pictwriter::Command(pictwriter::Lzw(pictwriter::WithRowEnds(pixels, 24)), 24, 6, pictwriter::kLzwFlags);
  const std::string runs = pictwriter::Command(pictwriter::Runs(pixels, 24), 24, 6, pictwriter::kRunFlags | 1);
  jobfuzz::WriteSeed(dir, "pictures.velto", std::string{0, '\xA1'} + "start_plot\r0. 0. AC\r" + lzw + runs + "end_plot\r");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  jobfuzz::SeedsIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jobfuzz::Run(TARVEX_FILE_VELTO, data, size, true);
  return 0;
}
