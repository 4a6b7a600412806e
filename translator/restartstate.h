// What a restart needs: the primitive that passed the break point closest (captured by
// the tests here), the machine state at that moment, the last command line of every kind
// that sets state, and the pen and port lines; written out as the restart and kept in the
// restart file "NwcRestart.bin".
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "translator/jobemitter.h"

class BreakRecord;
class JobReader;

// The remembered lines, in the order of the restart file.
enum RestartLine {
  kToolChangeLine, kFeedLine, kLanguageLine, kMCodeLine, kDownFeedLine, kSpindleLine,
  kModeLine, kSpecialPenLine, kResolutionLine, kPeckDrillLine, kPenDepthLine, kToolTextLine,
  kRestartLines
};

// Re-entry kinds.
enum { kNoReentry, kLineReentry, kLine3Reentry, kArcReentry, kArc3Reentry, kHelixReentry,
       kSplineReentry };

// Pen and port lines kept at most; a job naming more keeps writing them, unremembered.
constexpr std::size_t kMaxRememberedLines = 4096;
// Longest pen or port line a restart file may hold.
constexpr std::size_t kMaxMapLine = 256;
constexpr int kSavedSplineValues = 400;

// The plain data, copied whole when a file is loaded so that a bad file changes nothing.
struct RestartData {
  std::string lines[kRestartLines];
  bool splineSaved = false;
  int splineCount = 0, splineStep = 0, splineEndType = 0;
  double splinePoints[kSavedSplineValues] = {};
  double splineEnds[8] = {};
  Point3 restartPoint, entryPoint, footPoint, capturedPosition, capturedJobPosition;
  int measureMode = 2;
  int tool = 0;
  int reserved = 0;
  double resolution = 1.0;
  int reentryKind = kNoReentry;
  Point3 arcCentre;
  // radius, break angle, start angle, end angle; helix end / arc step / 3-D start angle;
  // helix pitch / 3-D turn; 3-D tilt; spare
  double arcValues[8] = {};
  int helixAxis[4] = {};  // axis and three reserved
  double comp[3][6] = {};  // the reader's compensation records
  std::map<int, std::string> pens, ports;
};

class RestartState : public RestartData {
 public:
  RestartState(BreakRecord* breakRecord, JobEmitter* emitter);

  // Break tests against the break point; true when this primitive holds the closest
  // passage so far, and the caller captures its re-entry.
  bool CheckLine(const Point3& start, const Point3& end);
  bool CheckLine3(const Point3& start, const Point3& end);
  bool CheckArc(double cx, double cy, double r, double a0, double a1);
  bool CheckArc3(const double* centre, double r, double a0, double a1, double turn, double tilt);

  void Capture(const Point3& position, JobReader* reader);
  void RememberPen(int pen, std::string_view line);
  void RememberPort(int port, std::string_view line);

  // The restart output: the rest of the broken primitive, then Reset.
  bool EmitReentry(bool asRecords);
  // The remembered state, through the command-text emitter.
  bool EmitRestartState(JobEmitter* emitter);
  void Reset();

  // The restart file. Load checks every length and value and changes nothing when the
  // file is short, long or malformed.
  bool Save(const std::string& path) const;
  bool Load(const std::string& path);
  std::vector<std::uint8_t> Serialize() const;
  bool Parse(const std::uint8_t* data, std::size_t size);

  // $XDG_DATA_HOME (or ~/.local/share) / maker / product / "NwcRestart.bin"; empty when
  // neither is known.
  static std::string DefaultPath();

 private:
  bool Decide(double distance);
  bool Miss();
  bool ArcTest(double bx, double by, double cx, double cy, double r, double a0, double a1,
               double* footX, double* footY, double* breakAngle);

  BreakRecord* br_;
  JobEmitter* em_;
};
