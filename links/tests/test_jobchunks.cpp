// Feeding a job to the translator in chunks: the unconsumed rest is read again, and a
// step that takes nothing gets a larger chunk instead of the same one for ever.
#include <gtest/gtest.h>

#include "links/jobchunks.h"
#include "links/tests/peer.h"
#include "translator/tarvex.h"

namespace test_jobchunks {

using peertest::TempDir;

struct Fed {
  JobChunks::Outcome outcome = JobChunks::kGoOn;
  int steps = 0;
  std::string output;
  std::string error;
  std::size_t largest = 0;
};

intptr_t Take(TarvexHost* h, const TarvexNotify* r) {
  if (r->code == TARVEX_NOTIFY_OUTPUT && r->subcode == TARVEX_OUTPUT_BYTES) {
    static_cast<std::string*>(h->user)->append(r->data, static_cast<std::size_t>(r->count));
    return r->count;
  }
  return 0;
}

// The translation thread's loop, without the port.
Fed Feed(const std::string& path, int type) {
  Fed fed;
  JobFile file;
  int error = 0;
  EXPECT_TRUE(file.Open(path.c_str(), error));
  TarvexHost host{&Take, nullptr, &fed.output};
  TarvexContext* job = TarvexStart(TARVEX_SOURCE_TEXT, &host, nullptr, type, nullptr, 3);
  JobChunks chunks(file, type == TARVEX_FILE_NC);
  while (fed.outcome == JobChunks::kGoOn) {
    if (!chunks.Read()) {
      fed.outcome = JobChunks::kStuck;
      break;
    }
    fed.largest = std::max(fed.largest, chunks.ChunkSize());
    ++fed.steps;
    int consumed = chunks.Length();
    const int status = TarvexStep(job, chunks.Data(), &consumed);
    if ((status & 0xFF) == 0xFF || ((status >> 8) & TARVEX_OUTPUT_REFUSED)) break;
    fed.outcome = chunks.Consumed(consumed, (status >> 8) != 0);
  }
  TarvexEnd(job);
  fed.error = chunks.Error();
  return fed;
}

std::string Lines(int n, const char* end) {
  std::string job = std::string("M90") + end;
  for (int i = 0; i < n; ++i) job += "G1 X" + std::to_string(i % 50) + " Y1" + end;
  return job + "M2" + end;
}

TEST(JobChunks, AJobInManyChunksIsTakenWhole) {
  TempDir dir;
  const std::string job = Lines(3000, "\r\n");
  const Fed fed = Feed(dir.File("crlf.nc", job), TARVEX_FILE_NC);
  EXPECT_EQ(fed.outcome, JobChunks::kDone);
  EXPECT_GE(fed.steps, static_cast<int>(job.size() / JobChunks::kChunk));
  EXPECT_EQ(fed.largest, JobChunks::kChunk);
  EXPECT_NE(fed.output.find("49. 1. AC\r"), std::string::npos);
  EXPECT_EQ(fed.output.substr(fed.output.size() - 9), "end_plot\r");
}

// Each took the same chunk again without end before.
TEST(JobChunks, StepsThatTakeNothingGetALargerChunk) {
  TempDir dir;
  const struct {
    const char* name;
    std::string job;
    int type;
  } cases[] = {
      {"a remark longer than a chunk", "M90\r` " + std::string(7000, 'r') + "\rG1 X1 Y1\rM2\r", TARVEX_FILE_NC},
      {"HP-GL without separators", "IN" + std::string(12000, ' ') + "PU0,0PD100,100", TARVEX_FILE_HPGL},
  };
  for (const auto& c : cases) {
    const Fed fed = Feed(dir.File("job", c.job), c.type);
    EXPECT_NE(fed.outcome, JobChunks::kGoOn) << c.name;
    EXPECT_LE(fed.steps, 64) << c.name;
    EXPECT_GT(fed.largest, JobChunks::kChunk) << c.name;
    EXPECT_EQ(fed.outcome == JobChunks::kDone, fed.error.empty()) << c.name;
  }
}

// Written on a desk whose lines end with a line feed alone: the same job.
TEST(JobChunks, AnNcJobOfLineFeedsReadsAsOneOfCarriageReturns) {
  TempDir dir;
  const Fed crlf = Feed(dir.File("crlf.nc", Lines(3000, "\r\n")), TARVEX_FILE_NC);
  for (const char* end : {"\n", "\r"}) {
    const Fed fed = Feed(dir.File("lf.nc", Lines(3000, end)), TARVEX_FILE_NC);
    EXPECT_EQ(fed.outcome, JobChunks::kDone);
    EXPECT_EQ(fed.output, crlf.output);
  }
  // Blank lines of either kind, and a CR LF split between two chunks.
  std::string mixed = "M90\n\n\r\n" + std::string(JobChunks::kChunk - 8, ' ') + "\r\nG1 X2 Y1\n\rM2\n";
  const Fed fed = Feed(dir.File("mixed.nc", mixed), TARVEX_FILE_NC);
  EXPECT_NE(fed.output.find("2. 1. AC\r"), std::string::npos) << fed.output;
}

TEST(JobChunks, ACommandOverTheLargestChunkEndsWithItsPlace) {
  TempDir dir;
  const Fed fed = Feed(dir.File("long.nc", "M90\r\n` " + std::string(JobChunks::kMaxChunk + 10, 'r') + "\r\nM2\r\n"),
                       TARVEX_FILE_NC);
  EXPECT_EQ(fed.outcome, JobChunks::kStuck);
  EXPECT_EQ(fed.largest, JobChunks::kMaxChunk);
  EXPECT_NE(fed.error.find("longer than"), std::string::npos) << fed.error;
}

}  // namespace test_jobchunks
