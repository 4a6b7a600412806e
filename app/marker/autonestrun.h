// One run of the automatic nesting engine, without windows: the marker input, the work
// file and the control record written into a folder of the run's own, the engine
// started from an argument vector, its progress followed through the control record,
// its session file read back, and everything removed again. The nesting dialog drives
// it from its timer; tests drive it directly.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/marker/tcautonest.h"
#include "nestio/nestctrl.h"
#include "nestio/nestmarker.h"
#include "nestio/nestsession.h"
#include "nestio/nestwork.h"

class PatternList;

struct AutoNestOptions {
  NestAction action = NestAction::Complete;
  int minutes = 1;          // Complete and Fit Table
  double width = 0.0;       // of the material
  double gap = 0.0;         // between copies
  double edgeSpacing = 0.0;
  double workingLength = 0.0;
  // The installation folder: handed to the engine, and refused unless a full path.
  std::string mainDir;
  // The engine program: a full path to a regular executable file.
  std::string enginePath;
  // Where the run's private folder is made: a full path.
  std::string tempRoot;
  // The engine's threads ("--threads", at least one) and the seed of its search
  // ("--seed"; none: the engine draws one, so no two runs are alike).
  int threads = 1;
  std::optional<std::uint64_t> seed;
  // Put after those and before the engine's three arguments (its time, for instance).
  std::vector<std::string> engineOptions;
  // The engine must write the record within this time of its start.
  int startTimeoutMs = 15000;
  // Past the time the work file gives it, the engine may go on for this long.
  int overrunMs = 60000;
  // After the abort command the engine is ended when it has not stopped by then.
  int abortGraceMs = 500;
};

// The engine program beside the running program ("tessrun" in its folder).
std::string DefaultNestEnginePath();
// The nest settings, the table's working length, the installation folder, the
// system's temporary folder, and from the profile "Nesting"/"engine path" (default the
// engine beside the program), "Nesting"/"engine threads" (default, or not a positive
// number: the machine's cores) and "Nesting"/"engine seed" (a whole number; default
// none, a seed of the engine's own).
AutoNestOptions AutoNestOptionsFromSettings();

class CAutoNestRun {
 public:
  enum class Phase { Idle, Running, Done, Failed, Aborted };
  struct Report {
    Phase phase = Phase::Idle;
    int progress = 0;     // percent
    int status = -1;      // the engine's last status code, -1 before it wrote one
    std::string text;     // what the dialog shows
  };

  CAutoNestRun() = default;
  // Ends an engine still running and removes the run's folder.
  ~CAutoNestRun();
  CAutoNestRun(const CAutoNestRun&) = delete;
  CAutoNestRun& operator=(const CAutoNestRun&) = delete;

  // Writes the files for the selected patterns of the list (each selected pattern gets
  // its block number) and starts the engine. False with the text to show; nothing is
  // left behind then.
  bool Begin(PatternList& patterns, const AutoNestOptions& options, std::string& message);
  // One look at the engine: the record when the engine wrote it, an engine that has
  // gone, stays silent or overruns its time. The dialog calls it on its timer.
  Report Poll();
  // Sends the abort command now (and again on every poll while the engine still runs).
  void RequestAbort();

  Phase GetPhase() const { return report_.phase; }
  const Report& LastReport() const { return report_; }
  bool IsRunning() const { return report_.phase == Phase::Running; }
  bool AbortRequested() const { return abort_; }
  // The pieces of the session file, once the run is Done: a layout that fails the exact
  // check against the marker input (a piece missing, turned where it may not, outside
  // the strip, overlapping or nearer another than the gap) fails the run instead.
  const std::vector<NestSessionPiece>& Pieces() const { return pieces_; }
  // The run's private folder (ending with '/'), empty when there is none.
  const std::string& Folder() const { return folder_; }
  pid_t EnginePid() const { return pid_; }

  // Ends the engine when it runs and removes the run's folder with everything in it.
  void Cleanup();

 private:
  using Clock = std::chrono::steady_clock;
  Report Finish(Phase phase, std::string text, bool patient = true);
  bool ReapEngine();  // true once the engine has exited
  void EndEngine(bool patient);  // kills and reaps it when it still runs
  bool ReadSession(std::string& why);
  std::string Path(const char* name) const { return folder_ + name; }

  AutoNestOptions options_;
  std::string folder_;
  NstCtrlChannel channel_;
  pid_t pid_ = -1;
  bool exited_ = false;
  bool heard_ = false;   // the engine stepped the counter at least once
  bool abort_ = false;
  Clock::time_point started_{};
  Clock::time_point abortAt_{};
  Clock::time_point lockBusySince_{};
  bool lockBusy_ = false;
  double budgetSeconds_ = 0.0;
  Report report_;
  NestMarkerInput marker_;  // as written for the engine: what its layout is checked against
  std::vector<NestSessionPiece> pieces_;
};
