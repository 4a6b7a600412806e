// A translation as the serial control runs it, on hostile input from both sides: the
// controller's answer to the pre-job table queries, then the job file fed to the
// translator in chunks. The table stays within its bounds, and the feeding ends (done,
// or stuck with its place) within its step bound whatever the job holds.
// Input: the file type (1 NC, 2 HP-GL, 3 Velto, by the first byte modulo 3), the
// answer's length (two bytes, little-endian), the answer, then the job.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "links/jobchunks.h"
#include "links/prejobtable.h"
#include "translator/tarvex.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string g_job;

intptr_t TakeAll(TarvexHost*, const TarvexNotify* r) { return r->subcode == TARVEX_OUTPUT_BYTES ? r->count : 0; }
void NoPause(TarvexHost*, int) {}

std::vector<BYTE> Seed(int type, const std::string& answer, const std::string& job) {
  std::vector<BYTE> bytes = {static_cast<BYTE>(type - 1), static_cast<BYTE>(answer.size() & 0xFF),
                             static_cast<BYTE>(answer.size() >> 8)};
  bytes.insert(bytes.end(), answer.begin(), answer.end());
  bytes.insert(bytes.end(), job.begin(), job.end());
  return bytes;
}

void WriteSeeds(const char* dir) {
  const std::string table = std::string("\x01") + "PREC_OUT 2\r" + "\x04";
  fuzzsupport::WriteSeed(dir, "square.bin", Seed(1, table, "M90\r\nG1 F10\r\nG1 X10 Y0\r\nG1 X10 Y10\r\nM2\r\n"));
  fuzzsupport::WriteSeed(dir, "linefeeds.bin", Seed(1, std::string("\0\x01ROT_ANG 90\r\x04", 15), "M90\nG1 X1 Y2\nG2 X2 Y0 I1 J0\nM2\n"));
  fuzzsupport::WriteSeed(dir, "longremark.bin", Seed(1, "", "M90\r` " + std::string(6000, 'r') + "\rG1 X1 Y1\rM2\r"));
  fuzzsupport::WriteSeed(dir, "hpgl.bin", Seed(2, table, "IN;SP1;PU0,0;PD1021,0,1021,1021;PU;"));
  fuzzsupport::WriteSeed(dir, "hpglnoseparators.bin", Seed(2, "", "IN" + std::string(6000, ' ') + "PU0,0PD100,100"));
  fuzzsupport::WriteSeed(dir, "velto.bin", Seed(3, table, "start_plot\r1 lang\r0. 0. AC\r1. 1. AC\rend_plot\r"));
  fuzzsupport::WriteSeed(dir, "flood.bin", Seed(1, std::string("\x01") + std::string(30000, 'A'), "M90\rM2\r"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::SeedsIfAsked(WriteSeeds);
  g_job = fuzzsupport::ScratchPath("job");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int type = 1 + data[0] % 3;
  std::size_t answer = data[1] | (std::size_t{data[2]} << 8);
  data += 3;
  size -= 3;
  if (answer > size) answer = size;

  PreJobTable table;
  std::size_t fed = 0;
  while (fed < answer && !table.Feed(data[fed])) ++fed;
  Check(table.Text().size() <= PreJobTable::kMaxText + 1);
  if (table.Complete()) {
    Check(!table.Text().empty() && table.Text().back() == '\x04');
    Check(table.Text().find('\x04') == table.Text().size() - 1);
  }
  Check(table.Text().find('\x01') == std::string::npos);

  fuzzsupport::WriteFile(g_job, data + answer, size - answer);
  JobFile file;
  int error = 0;
  Check(file.Open(g_job.c_str(), error));
  TarvexHost host{&TakeAll, &NoPause, nullptr};
  const std::string options = table.Complete() ? table.Text() : std::string();
  TarvexContext* job = TarvexStart(TARVEX_SOURCE_TEXT, &host, nullptr, type, options.c_str(), 3);
  Check(job != nullptr);
  JobChunks chunks(file, type == TARVEX_FILE_NC);
  JobChunks::Outcome next = JobChunks::kGoOn;
  long long steps = 0;
  while (next == JobChunks::kGoOn) {
    if (!chunks.Read()) break;
    Check(++steps <= 64 + 4 * (file.Length() + 1));
    int consumed = chunks.Length();
    const int status = TarvexStep(job, chunks.Data(), &consumed);
    Check(consumed >= 0 && consumed <= chunks.Length());
    if ((status & 0xFF) == 0xFF || ((status >> 8) & TARVEX_OUTPUT_REFUSED)) break;
    next = chunks.Consumed(consumed, (status >> 8) != 0);
    if (next == JobChunks::kStuck) Check(!chunks.Error().empty());
  }
  TarvexEnd(job);
  return 0;
}
