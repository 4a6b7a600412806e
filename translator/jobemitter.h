// The translator's output interface: what every job reader calls, and the machine state
// both kinds of output share (position, origin, two-stage rotation with a shift, the ring
// of visited points, feeds, tool and pen, and the job estimate per tool). The command-text
// emitter writes the controller's lines; a record emitter may report geometry instead.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "translator/linetext.h"
#include "translator/pictdecoder.h"
#include "translator/tarvex.h"

class JobReader;
class BreakRecord;
class RestartState;

struct Point3 {
  double x = 0, y = 0, z = 0;
};

// Counters of the job estimate of one tool number; slot 0 gathers what belongs to no tool.
struct ToolSlot {
  double path = 0, time = 0, zTravel = 0, zTime = 0, penEvents = 0;
  int tool = -1;  // -1: the slot only keeps the numbering
};

// The values of section "JobEstimating" the estimate runs on.
struct EstimateSettings {
  int jobIsMetric = 0;
  double vMin = 0, vMax = 0, accel = 0, vertexAngle = 0, vertexAccel = 0;
  double spindleDelay = 0, atcDelay = 0, auxDelay = 0;  // seconds
  double rampDistance = 0, rampTime = 0;                // vMax^2 / accel, vMax / accel
};

// Tool and pen numbers a job may use: each tool number owns a counter slot, so a number
// from the job must not size an array on its own.
constexpr int kMaxToolNumber = 9999;
constexpr int kHistorySize = 100;

class JobEmitter {
 public:
  // Codes of finished primitives (OnPrimitive) and of restart marks.
  enum PrimitiveKind {
    kLineKind = 100, kLine3Kind = 101, kArcKind = 102, kArc3Kind = 103, kHelixKind = 104,
    kSplineKind = 105, kRestartMark = 106, kBezierKind = 107, kDrillKind = 108
  };

  JobEmitter(TarvexHost* host, JobReader* reader);
  virtual ~JobEmitter();
  JobEmitter(const JobEmitter&) = delete;
  JobEmitter& operator=(const JobEmitter&) = delete;

  // The operations of every emitter, in their slot order.
  virtual void OnPrimitive(int kind);
  virtual bool IsNotifier() const { return false; }
  virtual bool Line(double x, double y, int mode, const double* from) = 0;
  virtual bool Line3(double x, double y, double z, const double* from) = 0;
  virtual bool Arc(double cx, double cy, double r, double a0, double a1, double res) = 0;
  virtual bool Arc3(const double* centre, double r, double a0, double a1, double turn, double tilt) = 0;
  virtual bool Helix(const double* centre, double r, double a0, double a1, int axis, double end,
                     double pitch) = 0;
  virtual bool Spline(int step, int count, double* points, int endType, double* endVectors);
  virtual bool EmitSpline(int step, int count, double* points, int endType, double* endVectors) = 0;
  virtual bool Bezier(int axes, double* points);
  virtual bool EmitBezier(int axes, double* points);
  virtual bool StartJob(bool cycleStart) = 0;
  virtual bool EndJob() = 0;
  virtual bool Pause(int n) = 0;
  virtual bool Delay(float seconds) = 0;
  virtual bool ToolText(const char* text) = 0;
  virtual bool FindLimits() = 0;
  virtual void ResetOrigin();
  // Cleans the line's numbers in place (length follows) and hands it on while output is on.
  virtual bool WriteLine(char* line, std::size_t& length) = 0;
  virtual void Remark(const char* text) = 0;
  virtual bool Output(const char* bytes, int count) = 0;
  virtual bool PeckDrill(int kind, float a, float b, float c, float d);
  virtual bool PenMark(int code, const double* xy) = 0;
  virtual bool PenMarkAtZ(int code, const double* xy);
  virtual bool PointMark(int code, const double* xyz);
  virtual int Flush() { return 0; }
  virtual int PictureData(int value);
  virtual bool PictureStart(const float* pixelSize, int width, int height, int mode, int flags,
                            int extra) = 0;
  virtual bool PictureEnd(int status) = 0;
  virtual bool RawOutput(int count, const char* bytes) = 0;
  virtual bool SplinePoint3(double x, double y, double z);
  virtual bool SplinePoint2(double x, double y);
  // A piece of path from start to end as a record; the command text has none.
  virtual bool ReportSegment(const Point3& start, const Point3& end);
  // A raster picture is in progress and has not received all its rows.
  virtual bool PictureRowsMissing() const { return false; }

  // Writes line through WriteLine; slot (when given) keeps the cleaned line for a restart.
  bool WriteText(LineText& line, std::string* slot = nullptr);
  bool WriteText(std::string_view text, std::string* slot = nullptr);

  // Transform and origin.
  Point3 MapPoint(double x, double y) const;    // job point -> position (x, y; z 0)
  Point3 UnmapPoint(double x, double y) const;  // position -> job point
  void RebuildTransform();
  void SetOrigin(double x, double y, double z);
  void SetFirstRotation(int which, double value);  // 0 angle A, 1 pivot X0, 2 pivot Y0
  bool SetPortValue(int code, int value);

  // Arcs with time accounting, position update and break hook.
  bool ArcXY(double cx, double cy, double r, double a0, double a1, double res);
  bool Arc3XY(const double* centre, double r, double a0, double a1, double turn, double tilt);
  void SetArcPlane(const double* centre, double r, double turn, double tilt);
  Point3 ArcPoint(double c, double s) const;
  bool ArcParam(double x, double y, double* c, double* s) const;  // false: plane seen edge-on

  // History ring: the cursor's entry is the last point; during a primitive, its start.
  Point3& Current() { return history[cursor]; }
  Point3& NextEntry() { return history[cursor + 1]; }
  void Advance();
  void StepBack() { cursor = cursor == 0 ? kHistorySize - 2 : cursor - 1; }

  // Job estimate.
  double MoveTime(double length, bool rapid) const;
  void CountMove(double length);       // current tool while cutting, else slot 0 as rapid
  void CountRapid(double length);      // slot 0, rapid
  void CountAxis(double travel);       // current tool's z travel and time
  void CountRapidAxis(double travel);  // slot 0's z travel
  void CountArc(double r, double a0, double a1);
  int EnsureToolSlot(int tool);        // slots appended; a tool beyond the bounds gets none
  double ToolCounter(int tool, int field) const;
  double UsedTool(int n) const;

  // Pen, tool, feed and port commands; each keeps its line for a restart.
  bool PenUpDown(int pen, int down);
  int ToolChange(int tool);
  bool SetFeed(float value, bool perSecond);
  bool SetRapidFeed(float value, bool perSecond);
  bool SetFeedRate(double value, bool perSecond, bool axis);
  bool SetDownFeed(double value, bool perSecond, int index);
  bool SetPort(int port, int value);
  void SetMeasureMode(int mode);
  bool SetPenDepth(double depth);
  bool SetSpindle(int speed);
  bool SetMode3D(bool on);
  // Set only through the known range; other values are refused.
  bool SetPrecision(int digits);
  // The curve step tolerance, and its "set_res" line kept for a restart; not above 0 is refused.
  bool SetResolution(double value);
  // The line that marks where a restart's spline resumes.
  bool WriteRestartHere(double x, double y);

  // Picture hooks: the decoder of the picture in progress, plain run lengths when flags
  // has 0x400, else LZW. FeedPicture answers the bytes consumed, with the decoder's status.
  int CreatePictureDecoder(int flags);
  int DropPictureDecoder();
  int FeedPicture(int* status, const char* data, int length);
  double SetPictureParameter(int which, int value);

  // Spline break test: fits the curve onto this emitter's point operations.
  bool TestSpline(int axes, int points, const double* data, int endType, const double* endVectors);

  bool Armed() const;  // the break record tests positions

  // State, in the order the restart and the readers know it.
  Point3 position;
  int axisMap[3] = {0, 1, 2};
  int commentPassThrough = 1;
  Point3 history[kHistorySize];
  int cursor = 2;
  int toolCount = 1;
  std::unique_ptr<PictDecoder> pictureDecoder;
  int pictureKind = 0;  // 1 plain, 2 LZW: which decoder was asked for
  // The picture's width and height in values: where the decoders find its rows.
  int rasterWidth = 0, rasterHeight = 0;
  TarvexHost* host;
  bool jobOpen = false;
  Point3 origin;
  Point3 shift;
  bool outputOn = true;
  bool wholeArcs = true;
  int reportMask = 0;
  bool firstHit = false;
  int penDown = 0;
  int repeatPenDown = 0;
  int recordKind = 11;
  bool estimatePerTool = false;
  EstimateSettings* estimate = nullptr;  // the reader's; rapid feeds change its vMax
  int precision = 3;
  double pivotX = 0, pivotY = 0, angleA = 0;
  double pivot2X = 0, pivot2Y = 0, angleB = 0;
  bool rotating = false;
  double fwd[6] = {1, 0, 0, 0, 1, 0};
  double inv[6] = {1, 0, 0, 0, 1, 0};
  Point3 arcCentre, arcU, arcV;  // plane of the last 3-D arc: centre + c u + s v
  JobReader* reader;
  int currentTool = 1;
  double cutFeed = 1.0, axisFeed = 1.0;
  float lastPeck = 0;
  int pictureParams[3] = {0, 0, 1};
  BreakRecord* breakRecord = nullptr;
  RestartState* restart = nullptr;
  double resolution = 0.001;
  std::vector<ToolSlot> tools;

 protected:
  // The parts both emitters' Helix share: the estimate, the job-to-machine map of an axis-2
  // helix's centre and angles, and its end: position, history, break hook, OnPrimitive.
  void CountHelix(double r, double a0, double a1, int axis, double end);
  void MapHelix(int axis, double* centre, double* a0, double* a1) const;
  void EndHelix(const double* centre, double r, double a0, double a1, int axis, double end, double pitch);
  // find_limits: the position, the origin and the current point become 0.
  void ZeroLimits();
  // The steps of Line and Line3 in both emitters: the position moves to the mapped point
  // (z too when given) and the next history entry receives it with the origin offsets;
  // after the output the break test, capturing the line when it holds the passage.
  Point3& LineTarget(double x, double y, const double* z);
  void TestLine(double x, double y, const double* from, bool threeAxes);
  // A line's test passed: the rest of it resumes at its end; the position kept is the
  // programmed one, before compensation moved the end by from.
  void CaptureLine(double x, double y, const double* from, const Point3& end, int kind);
  // The restart slots this emitter writes through; a dummy when no restart state is bound.
  std::string& Slot(int id);
  LineText line_;

 private:
  void TurnOrigin(double angle);
  std::string spare_;
};
