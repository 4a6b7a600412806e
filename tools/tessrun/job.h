// One run of the engine: the work file says what to do with which marker input; the
// control record carries progress, status and the abort command; the session file
// receives the placed pieces, written whole or not at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tess {

struct JobOptions {
  std::string workFile;
  std::string controlFile;  // may be empty: no progress reported
  int threads = 0;          // 0: every core
  // The search's seed; none: one of the run's own. Given, with one thread, the run
  // goes by the work done rather than the clock and gives the same layout every time.
  std::optional<std::uint64_t> seed;
  double seconds = -1.0;    // overrides the work file's time when not negative
};

// The final status code (0 success); what happened in message.
int RunJob(const JobOptions& options, std::string& message);

}  // namespace tess
