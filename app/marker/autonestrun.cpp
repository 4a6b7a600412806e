#include "app/marker/autonestrun.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/marker/nestpatterns.h"
#include "app/marker/nestsettings.h"
#include "model/matlib.h"
#include "model/table.h"
#include "nestio/nestcheck.h"
#include "nestio/nestmarker.h"
#include "nestio/nestsession.h"
#include "platform/cformat.h"
#include "platform/settings.h"

extern char** environ;

namespace {

constexpr const char* kSection = "Nesting";
constexpr const char* kEngineKey = "engine path";
constexpr const char* kThreadsKey = "engine threads";
constexpr const char* kSeedKey = "engine seed";
constexpr int kMaxThreads = 1024;
// What the engine prints goes here, beside its log.
constexpr const char* kEngineOutput = "engine.out";
// How long the other side may hold the record's lock before the link counts as lost.
constexpr int kLockPatienceMs = 5000;
// The engine's time for a draft, and for a nest given no minutes.
constexpr double kDraftSeconds = 2.0;
constexpr double kNoTimeSeconds = 10.0;

bool IsFullPath(const std::string& p) { return !p.empty() && p[0] == '/'; }

std::string WithSlash(std::string p) {
  if (!p.empty() && p.back() != '/') p += '/';
  return p;
}

// A regular file this process may run.
bool IsRunnable(const std::string& path) {
  struct stat st;
  return IsFullPath(path) && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Every entry of the folder (the run's own, so nothing below it is anyone else's),
// then the folder.
void RemoveFolder(const std::string& folder) {
  if (folder.empty()) return;
  if (DIR* d = opendir(folder.c_str())) {
    const int fd = dirfd(d);
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (unlinkat(fd, name.c_str(), 0) != 0 && errno == EISDIR) unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
    closedir(d);
  }
  rmdir(folder.c_str());
}

// A seed as the profile holds it: decimal digits only, within 64 bits.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return static_cast<std::uint64_t>(v);
}

}  // namespace

std::string DefaultNestEnginePath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::string();
  return (exe.parent_path() / "tessrun").string();
}

AutoNestOptions AutoNestOptionsFromSettings() {
  AutoNestOptions o;
  o.gap = NestInterCopySpacing;
  o.edgeSpacing = NestEdgeSpacing;
  o.width = CTable::MaterialWidth;
  o.workingLength = CTable::TableLength;
  o.mainDir = static_cast<const char*>(GetMainDir());
  o.enginePath = static_cast<const char*>(GetProfileString(kSection, kEngineKey, ""));
  if (o.enginePath.empty()) o.enginePath = DefaultNestEnginePath();
  const int threads = GetProfileInt(kSection, kThreadsKey, 0);
  o.threads = threads > 0 ? std::min(threads, kMaxThreads) : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  o.seed = ParseSeed(static_cast<const char*>(GetProfileString(kSection, kSeedKey, "")));
  const char* tmp = std::getenv("TMPDIR");
  o.tempRoot = tmp && IsFullPath(tmp) ? tmp : "/tmp";
  return o;
}

CAutoNestRun::~CAutoNestRun() { Cleanup(); }

bool CAutoNestRun::Begin(PatternList& patterns, const AutoNestOptions& options, std::string& message) {
  Cleanup();
  options_ = options;
  pieces_.clear();
  abort_ = heard_ = exited_ = lockBusy_ = false;
  report_ = Report();
  auto fail = [&](const char* text) {
    Cleanup();
    message = text;
    report_ = Report{Phase::Failed, 0, -1, text};
    return false;
  };

  // The engine is handed the installation folder and runs what the settings name:
  // neither may depend on the folder the program happens to run in.
  if (!IsFullPath(options.mainDir)) {
    Cleanup();
    message = "The installation folder must be given as a full path (Settings, MainDir): \"" + options.mainDir + "\".";
    report_ = Report{Phase::Failed, 0, -1, message};
    return false;
  }

  // A folder of this run's own: another run, of this program or another, cannot touch
  // its files.
  std::string root = IsFullPath(options.tempRoot) ? WithSlash(options.tempRoot) : "/tmp/";
  std::string templ = root + "quillomar-nest-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return fail("Failed to create the Marker Input file");
  folder_ = WithSlash(buf.data());

  marker_ = NestMarkerFromPatterns(patterns, options.width, options.gap, options.edgeSpacing, options.workingLength);
  if (!WriteNestMarkerInput(Path(kNestMarkerFileName), marker_)) return fail("Failed to create the Marker Input file");

  NestWork work;
  work.action = options.action;
  work.minutes = std::clamp(options.minutes, 0, 999);
  work.length = options.workingLength;
  work.tempDir = folder_;
  if (!WriteNestWorkFile(Path(kNestWorkFileName), work)) return fail("Failed to create the Work file");

  if (!NstCtrlCreate(channel_, folder_)) return fail("Failed to initialize communication.");

  if (!IsRunnable(options.enginePath)) return fail("Failed to start TESSALY!");
  std::vector<std::string> args{options.enginePath, "--threads", std::to_string(std::clamp(options.threads, 1, kMaxThreads))};
  if (options.seed) args.insert(args.end(), {"--seed", std::to_string(*options.seed)});
  args.insert(args.end(), options.engineOptions.begin(), options.engineOptions.end());
  args.push_back(options.mainDir);
  args.push_back(Path(kNestWorkFileName));
  args.push_back(channel_.path);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  const std::string out = Path(kEngineOutput);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
  // Nothing the program has open (project files, sockets) goes with the engine.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD, SIGALRM}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, options.enginePath.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return fail("Failed to start TESSALY!");
  pid_ = pid;

  switch (options.action) {
    case NestAction::Draft:
      budgetSeconds_ = kDraftSeconds;
      break;
    default:
      budgetSeconds_ = work.minutes > 0 ? work.minutes * 60.0 : kNoTimeSeconds;
      break;
  }
  started_ = Clock::now();
  report_ = Report{Phase::Running, 0, -1, NstStatusText(kNstRunning)};
  return true;
}

bool CAutoNestRun::ReapEngine() {
  if (pid_ <= 0 || exited_) return exited_;
  int st = 0;
  const pid_t r = waitpid(pid_, &st, WNOHANG);
  if (r == pid_) exited_ = true;
  // Someone else reaped it (children ignored): ask whether it still exists.
  else if (r < 0 && errno == ECHILD) exited_ = kill(pid_, 0) != 0 && errno == ESRCH;
  return exited_;
}

void CAutoNestRun::EndEngine(bool patient) {
  if (pid_ <= 0) return;
  if (!ReapEngine()) {
    // After its last word a moment to leave on its own; otherwise it is ended now.
    for (int i = 0; patient && i < 20 && !ReapEngine(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!exited_) {
      kill(pid_, SIGKILL);
      int st = 0;
      while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
      }
      exited_ = true;
    }
  }
  pid_ = -1;
}

void CAutoNestRun::Cleanup() {
  EndEngine(false);
  if (!channel_.path.empty()) NstCtrlRemove(channel_);
  RemoveFolder(folder_);
  folder_.clear();
}

CAutoNestRun::Report CAutoNestRun::Finish(Phase phase, std::string text, bool patient) {
  EndEngine(patient);
  if (!channel_.path.empty()) NstCtrlRemove(channel_);
  report_.phase = phase;
  report_.text = std::move(text);
  return report_;
}

bool CAutoNestRun::ReadSession(std::string& why) {
  NestSession session;
  if (!ReadNestSession(Path(kNestSessionFileName), session) || !session.ended) {
    why = NstStatusText(kNstFailedRetrievingNest);
    return false;
  }
  // Nothing the engine lays out reaches the table unchecked: the copies of the marker
  // input, each where the table will place it, inside the strip and apart.
  const NestCheck check = CheckNest(marker_, session);
  if (!check.ok) {
    why = "The nest from TESSALY was refused (" + check.why + "): nothing was placed.";
    return false;
  }
  pieces_ = std::move(session.pieces);
  return true;
}

void CAutoNestRun::RequestAbort() {
  if (!IsRunning()) return;
  if (!abort_) {
    abort_ = true;
    abortAt_ = Clock::now();
  }
  if (NstCtrlSetCommand(channel_, kNstCommandAbort) == 0) report_.text = "Sending Abort command...";
}

CAutoNestRun::Report CAutoNestRun::Poll() {
  if (!IsRunning()) return report_;
  const auto now = Clock::now();
  const auto since = [&](Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - t).count();
  };
  // Whether the engine is gone is asked before the record is read: what it wrote before
  // it left is then in the record.
  const bool gone = ReapEngine();

  const int changed = NstCtrlChanged(channel_);
  if (changed < 0) {
    // The engine holds the lock: the next tick tries again, within reason.
    if (channel_.lastError == NstCtrlChannel::kLockFailed && !gone) {
      if (!lockBusy_) {
        lockBusy_ = true;
        lockBusySince_ = now;
      }
      if (since(lockBusySince_) < kLockPatienceMs) return report_;
    }
    return Finish(Phase::Failed, "Connection to TESSALY failed!");
  }
  lockBusy_ = false;

  if (changed == 1 || abort_) {
    NstCtrlRecord rec;
    if (NstCtrlRead(channel_, rec) != 0) {
      if (channel_.lastError == NstCtrlChannel::kLockFailed && !gone) return report_;
      return Finish(Phase::Failed, "Connection to TESSALY failed!");
    }
    if (changed == 1) heard_ = true;
    if (heard_) {
      report_.progress = std::clamp<int>(rec.progress, 0, 100);
      report_.status = rec.status;
      report_.text = NstStatusText(rec.status);
      if (rec.status == kNstRunning) {
        if (abort_ && NstCtrlSetCommand(channel_, kNstCommandAbort) == 0) report_.text = "Sending Abort command...";
      } else if (rec.status == kNstDone && !abort_) {
        std::string why;
        if (!ReadSession(why)) return Finish(Phase::Failed, why);
        report_.progress = 100;
        return Finish(Phase::Done, NstStatusText(kNstDone));
      } else if (abort_) {
        // Stopped, or finished just as the user gave up: either way nothing is placed.
        return Finish(Phase::Aborted, NstStatusText(rec.status == kNstDone ? kNstStoppedByUser : rec.status));
      } else {
        return Finish(Phase::Failed, NstStatusText(rec.status));
      }
    }
  }

  if (abort_ && since(abortAt_) >= options_.abortGraceMs) return Finish(Phase::Aborted, NstStatusText(kNstStoppedByUser), false);
  if (gone) return Finish(Phase::Failed, heard_ ? "Connection to TESSALY failed!" : "Failed to start TESSALY!");
  if (!heard_ && since(started_) >= options_.startTimeoutMs) return Finish(Phase::Failed, "Failed to start TESSALY!", false);
  if (since(started_) >= static_cast<long long>(budgetSeconds_ * 1000.0) + options_.overrunMs)
    return Finish(Phase::Failed, "TESSALY did not finish in time and was stopped.", false);
  return report_;
}
