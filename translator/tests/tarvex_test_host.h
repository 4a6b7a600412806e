// A host for the translator's tests: it collects every record it is sent and answers as
// a script says, and it keeps the pauses the translator asked for.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "translator/tarvex.h"

struct TestHost {
  TarvexHost host{&TestHost::Notify, &TestHost::Sleep, this};
  // Each output line as sent (one entry per completed hand-over), and markers for the
  // job records: "<start>" and "<end>".
  std::vector<std::string> lines;
  std::vector<int> sleeps;
  int sends = 0;
  // Answer to an output record; by default all bytes are taken.
  std::function<intptr_t(const TarvexNotify&)> answer;
  std::string pending;
  // Geometry records as they came, the count of each batch, and the rows of each picture
  // block (copied while the batch is handled, as a host must).
  std::vector<TarvexRecord> records;
  std::vector<int> batches;
  std::vector<std::string> blocks;
  int rasterWidth = 0;

  std::string Text() const {
    std::string s;
    for (const auto& l : lines)
      if (l[0] != '<') s += l;
    return s;
  }

  static intptr_t Notify(TarvexHost* h, const TarvexNotify* rec) {
    auto* self = static_cast<TestHost*>(h->user);
    if (rec->code == TARVEX_NOTIFY_RECORDS) return self->Records(*rec);
    if (rec->code != TARVEX_NOTIFY_OUTPUT) return 0;
    if (rec->subcode == TARVEX_JOB_START) {
      self->lines.push_back("<start>");
      return 0;
    }
    if (rec->subcode == TARVEX_JOB_END) {
      self->lines.push_back("<end>");
      return 0;
    }
    ++self->sends;
    intptr_t taken = self->answer ? self->answer(*rec) : rec->count;
    if (taken > 0) {
      self->pending.append(rec->data, static_cast<size_t>(taken < rec->count ? taken : rec->count));
      if (taken >= rec->count) {
        self->lines.push_back(self->pending);
        self->pending.clear();
      }
    }
    return taken;
  }
  static void Sleep(TarvexHost* h, int ms) { static_cast<TestHost*>(h->user)->sleeps.push_back(ms); }

  intptr_t Records(const TarvexNotify& rec) {
    if (rec.subcode == TARVEX_RECORDS_START) lines.push_back("<records start>");
    if (rec.subcode == TARVEX_RECORDS_END) lines.push_back("<records end>");
    if (rec.subcode != TARVEX_RECORDS_BATCH) return 0;
    const auto* batch = reinterpret_cast<const TarvexBatch*>(rec.data);
    EXPECT_EQ(batch->capacity, TARVEX_BATCH_CAPACITY);
    batches.push_back(batch->count);
    for (int i = 0; i < batch->count; ++i) {
      const TarvexRecord& r = batch->records[i];
      records.push_back(r);
      if (r.kind == TARVEX_PICTURE_START) rasterWidth = r.u.picture.width;
      if (r.kind == TARVEX_PICTURE_BLOCK && r.u.block.data && rasterWidth > 0)
        blocks.emplace_back(static_cast<const char*>(r.u.block.data),
                            static_cast<std::size_t>(r.u.block.count) * static_cast<std::size_t>(rasterWidth));
    }
    return 7;
  }
  // The records of one kind.
  std::vector<TarvexRecord> Kind(int kind) const {
    std::vector<TarvexRecord> out;
    for (const auto& r : records)
      if (r.kind == kind) out.push_back(r);
    return out;
  }
};

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "translator/ncreader.h"
#include "translator/tarvexcontext.h"
#include "translator/tests/feeder.h"

// A translation context (an NC job unless told) with a test host; the emitter and reader
// exposed.
struct Translator {
  TestHost h;
  TarvexContext* ctx = nullptr;

  explicit Translator(const char* options = nullptr, unsigned mode = 3, const char* settings = nullptr,
                      int fileType = TARVEX_FILE_NC, int source = TARVEX_SOURCE_TEXT) {
    ctx = TarvexStart(source, &h.host, settings, fileType, options, mode);
  }
  ~Translator() { TarvexEnd(ctx); }
  // Ends the context (an open job writes its end line); every line since the last Take.
  std::vector<std::string> End() {
    TarvexEnd(ctx);
    ctx = nullptr;
    return Take();
  }
  Translator(const Translator&) = delete;
  Translator& operator=(const Translator&) = delete;

  JobEmitter& em() { return *ctx->Emitter(); }
  NcJobReader& reader() { return static_cast<NcJobReader&>(*ctx->reader); }
  BreakRecord& br() { return *ctx->breakRecord; }
  RestartState& rs() { return *ctx->restart; }

  // The lines written since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(h.lines);
    return out;
  }
  // One step over the whole text; status, and consumed bytes in *consumed.
  int Step(const std::string& job, int* consumed = nullptr) {
    std::string buf = job;
    int n = static_cast<int>(buf.size());
    const int status = TarvexStep(ctx, buf.data(), &n);
    if (consumed) *consumed = n;
    return status;
  }
  // One step over the text; what it left for the next one, and its status in *status.
  std::string Left(const std::string& job, int* status) {
    int consumed = 0;
    *status = Step(job, &consumed);
    return job.substr(static_cast<std::size_t>(consumed));
  }
};

// Arms a break point at (x, y); mode as TarvexBreakSet takes it (259: output off, as a
// restart search runs).
inline void Search(Translator& t, double x, double y, bool firstHit = false, unsigned mode = 3) {
  TarvexBreakSet(t.ctx, BreakRecord::kReached, (firstHit ? 0x80 : 0) | mode);
  const double xy[2] = {x, y};
  TarvexBreakXYZ(t.ctx, 3, xy);
}

// Feeds a job the way the serial control's transfer thread does (feeder.h). Answers the
// statuses of the steps; fails the test when the steps stop making progress.
inline std::vector<int> FeedLikeHost(TarvexContext* ctx, const std::string& job, std::size_t chunk = 5000) {
  std::vector<int> statuses;
  const std::size_t cap = 4 * (job.size() + 16);
  const std::size_t steps = FeedJob(
      job, chunk, [&](char* buf, int* n) { return TarvexStep(ctx, buf, n); },
      [&](int status) {
        statuses.push_back(status);
        return (status & 0xFF) == 0xFF || (status >> 8) == TARVEX_OUTPUT_REFUSED ? -1 : 0;
      },
      cap);
  if (steps > cap) ADD_FAILURE() << "the steps stopped making progress";
  return statuses;
}

// A fixture of tests/data, whole.
inline std::string Fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path("data") / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines that are command text: without the job records' markers.
inline std::vector<std::string> TextLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l[0] != '<') out.push_back(l);
  return out;
}

// A file in the test's own temporary folder, removed with the object.
struct TempFile {
  std::filesystem::path path;
  explicit TempFile(const std::string& name, const std::string& text = {}) {
    path = std::filesystem::temp_directory_path() / ("tarvex_" + std::to_string(::getpid()) + "_" + name);
    if (!text.empty()) std::ofstream(path, std::ios::binary) << text;
  }
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  const char* c_str() const { return path.c_str(); }
};
