#include "tools/tessrun/job.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>
#include <unistd.h>

#include "nestio/nestcheck.h"
#include "nestio/nestctrl.h"
#include "nestio/nestmarker.h"
#include "nestio/nestsession.h"
#include "nestio/nestwork.h"
#include "platform/cformat.h"
#include "tools/tessrun/problem.h"
#include "tools/tessrun/solver.h"

namespace tess {

namespace {

constexpr double kDraftSeconds = 1.0;   // the whole Draft, reading and no-fit polygons included
constexpr double kDraftLeast = 0.3;     // for the layout itself, however long the rest took
constexpr double kNoTimeSeconds = 10.0;  // Complete or Fit Table with 0 minutes
constexpr int kPollMs = 100;
// Of the program's own tolerances (overlap area, overlap thickness), what the engine
// lets a snug layout have, so that the program's check passes it with room to spare.
constexpr double kCheckShare = 0.5;

class Log {
 public:
  explicit Log(const std::string& path) {
    if (!path.empty()) fp_ = std::fopen(path.c_str(), "w");
  }
  ~Log() {
    if (fp_) std::fclose(fp_);
  }
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  void Line(const std::string& s) {
    if (!fp_) return;
    std::fprintf(fp_, "%s\n", s.c_str());
    std::fflush(fp_);
  }

 private:
  std::FILE* fp_ = nullptr;
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The control record as the engine keeps it up to date.
class Channel {
 public:
  explicit Channel(const std::string& path) {
    ch_.lockWaitMs = 2000;
    ok_ = !path.empty() && NstCtrlAttach(ch_, path);
  }
  bool Ok() const { return ok_; }
  // Status, progress and text; the command stays as the program set it.
  void Report(int status, int progress, const std::string& text) {
    if (!ok_) return;
    NstCtrlUpdate(ch_, [&](NstCtrlRecord& r) {
      r.enginePid = static_cast<std::int32_t>(getpid());
      r.status = status;
      r.progress = static_cast<std::int8_t>(std::clamp(progress, 0, 100));
      r.SetText(0, text);
    });
  }
  bool AbortRequested() {
    if (!ok_) return false;
    NstCtrlRecord r;
    return NstCtrlRead(ch_, r) == 0 && r.command == kNstCommandAbort;
  }

 private:
  NstCtrlChannel ch_;
  bool ok_ = false;
};

// The session's pieces of a layout.
std::vector<NestSessionPiece> SessionPieces(const Problem& problem, const Layout& l) {
  std::vector<NestSessionPiece> pieces;
  for (const Placement& pl : l.items) {
    const Shape& sh = problem.Shapes()[pl.shape];
    NestSessionPiece piece;
    piece.number = problem.Types()[sh.type].block;
    piece.rotation = sh.angle * 1000.0;
    // Centimetres, as the program reads them.
    piece.offset[0] = point2d(pl.pos.x / problem.Scale() / kNestSessionScale,
                              pl.pos.y / problem.Scale() / kNestSessionScale);
    pieces.push_back(piece);
  }
  return pieces;
}

}  // namespace

int RunJob(const JobOptions& options, std::string& message) {
  const auto begun = std::chrono::steady_clock::now();
  Channel channel(options.controlFile);
  auto finish = [&](int status, const std::string& text) {
    message = text;
    channel.Report(status, status == kNstDone ? 100 : 0, text);
    return status;
  };
  channel.Report(kNstRunning, 0, "Reading the marker");

  NestWork work;
  std::string err;
  if (!ReadNestWorkFile(options.workFile, work, err)) return finish(kNstBadNestFile, "Work file: " + err);
  Log log(work.logPath);
  log.Line("work file " + options.workFile);
  NestMarkerInput in;
  if (!ReadNestMarkerInput(work.markerPath, in, err)) {
    log.Line("marker input: " + err);
    return finish(kNstFailedRetrievingMarker, "Marker input: " + err);
  }
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int threads = options.threads > 0 ? options.threads : static_cast<int>(cores);
  // The no-fit polygons of a large marker take a while: the abort command is heeded
  // meanwhile too.
  Problem problem;
  std::atomic<bool> stop{false};
  auto build = [&](bool snug) {
    bool built = false;
    std::atomic<bool> building{true};
    std::thread builder([&]() {
      built = problem.Build(in, err, threads, &stop, snug);
      building.store(false);
    });
    while (building.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (!stop.load() && channel.AbortRequested()) stop.store(true);
    }
    builder.join();
    return built;
  };
  const bool built = build(true);
  if (stop.load()) return finish(kNstStoppedByUser, NstStatusText(kNstStoppedByUser));
  if (!built) {
    log.Line("marker input: " + err);
    const bool tooWide = err.find("wider") != std::string::npos || err.find("no room") != std::string::npos;
    return finish(tooWide ? kNstWontFit : kNstBadNestFile, err);
  }
  log.Line(cformat::Format("%zu pieces of %zu kinds in %zu shapes, strip %g wide", problem.Items().size(),
                           problem.Types().size(), problem.Shapes().size(), in.width));

  SolveOptions so;
  so.threads = threads;
  so.seed = options.seed ? *options.seed : (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  so.repeatable = options.seed && threads == 1;
  log.Line(cformat::Format("seed %llu, %d thread%s%s", static_cast<unsigned long long>(so.seed), threads,
                           threads == 1 ? "" : "s", so.repeatable ? ", repeatable" : ""));
  switch (work.action) {
    case NestAction::Draft:
      so.mode = Mode::Draft;
      // A busy machine makes the no-fit polygons slow; the Draft still answers promptly.
      // A repeatable run's time is its work: the no-fit polygons take none of it.
      so.seconds = kDraftSeconds;
      if (!so.repeatable)
        so.seconds = std::max(kDraftLeast, kDraftSeconds - std::chrono::duration<double>(
                                                               std::chrono::steady_clock::now() - begun).count());
      break;
    case NestAction::Complete:
      so.mode = Mode::Complete;
      so.seconds = work.minutes > 0 ? work.minutes * 60.0 : kNoTimeSeconds;
      break;
    case NestAction::FitTable:
      so.mode = Mode::FitTable;
      so.seconds = work.minutes > 0 ? work.minutes * 60.0 : kNoTimeSeconds;
      so.fixedLength = work.length * problem.Scale();
      break;
  }
  if (options.seconds >= 0.0) so.seconds = options.seconds;
  // Snug shapes let outlines overlap by a hair: a layout is kept only if the program's
  // own check, at half its tolerances, passes it as read back from the session file.
  // The table's length is for the end to judge: a first layout may be longer.
  NestMarkerInput open = in;
  open.length = 0.0;
  auto accept = [&](const Layout& l) {
    NestSession session;
    session.pieces = SessionPieces(problem, l);
    return CheckNest(open, session, kCheckShare * 1e-6, kCheckShare * 1e-6).ok;
  };
  if (problem.Snug()) so.accept = accept;

  std::optional<Solver> solver;
  Layout best;
  bool found = false;
  bool aborted = false;
  const auto start = std::chrono::steady_clock::now();
  // One search, with progress and the abort command meanwhile.
  auto solve = [&](const SolveOptions& o) {
    solver.emplace(problem, o);
    std::atomic<bool> running{true};
    std::thread worker([&]() {
      found = solver->Run(stop, best);
      running.store(false);
    });
    int shown = -1;
    while (running.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
      if (!aborted && channel.AbortRequested()) {
        aborted = true;
        stop.store(true);
        log.Line("abort requested");
      }
      const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const int pct = std::min(99, static_cast<int>(100.0 * t / std::max(0.1, so.seconds)));
      if (pct != shown && !aborted) {
        shown = pct;
        const double len = solver->BestLength();
        std::string text = "Auto nest in progress...";
        if (len > 0.0)
          text = cformat::Format("Length %.3f, efficiency %.2f%%", len / problem.Scale(),
                                 100.0 * problem.TotalArea() / (len * problem.Width()));
        channel.Report(kNstRunning, pct, text);
      }
    }
    worker.join();
  };
  solve(so);
  // Should the check refuse every first layout, the shapes are grown as they always
  // were and the search starts again, in the time that is left.
  if (!found && !aborted && problem.Snug() && !solver->AnyLayout()) {
    log.Line(cformat::Format("the check refused %ld snug layouts: again with grown shapes", solver->Refused()));
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!build(false))
      return stop.load() ? finish(kNstStoppedByUser, NstStatusText(kNstStoppedByUser)) : finish(kNstBadNestFile, err);
    SolveOptions again = so;
    again.accept = nullptr;
    if (!so.repeatable) again.seconds = std::max(kDraftLeast, so.seconds - spent);
    solve(again);
  }
  if (solver->Repeats() > 1)
    log.Line(cformat::Format("started from a repeat of %zu pieces laid %d times", problem.Items().size() / solver->Repeats(),
                             solver->Repeats()));
  log.Line(cformat::Format("%ld shrink attempts, %ld succeeded, %.1f ms each", solver->Attempts(), solver->Successes(),
                           1000.0 * solver->AttemptSeconds()));
  if (solver->Refused() > 0) log.Line(cformat::Format("%ld layouts refused by the exact check", solver->Refused()));
  if (aborted) return finish(kNstStoppedByUser, NstStatusText(kNstStoppedByUser));
  if (!found) return finish(kNstWontFit, NstStatusText(kNstWontFit));
  const double length = best.length / problem.Scale();
  if (so.mode != Mode::FitTable && in.length > 0.0 && length > in.length) {
    log.Line(cformat::Format("length %g is beyond the table's %g", length, in.length));
    return finish(kNstWontFit, NstStatusText(kNstWontFit));
  }

  const std::vector<NestSessionPiece> pieces = SessionPieces(problem, best);
  const std::string dir = work.sessionDir.empty() ? FolderOf(work.markerPath) : work.sessionDir;
  std::string sessionPath = dir;
  if (!sessionPath.empty() && sessionPath.back() != '/') sessionPath += '/';
  sessionPath += kNestSessionFileName;
  if (!WriteNestSession(sessionPath, pieces)) {
    log.Line("cannot write " + sessionPath);
    return finish(kNstFailedSaving, NstStatusText(kNstFailedSaving));
  }
  const double density = 100.0 * problem.TotalArea() / (best.length * problem.Width());
  const std::string text = cformat::Format("Length %.3f, efficiency %.2f%%", length, density);
  log.Line(text);
  return finish(kNstDone, text);
}

}  // namespace tess
