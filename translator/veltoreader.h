// The Velto job reader: a job already in the controller's postfix language. Numbers go on
// two argument stacks (reals with a point, integers without) and each keyword takes its
// arguments from them; every command is issued again through the emitter, so the job
// passes the same break, restart and estimate machinery as a translated one. Raster
// pictures after "PICT2" go to the emitter's picture decoder.
#pragma once

#include <string_view>

#include "translator/jobreader.h"

class VeltoJobReader : public JobReader {
 public:
  // Statuses of a step's low byte beyond 0.
  enum Status {
    kMixedArguments = 1, kTooFewReals = 2, kTooFewIntegers = 3, kBadSplineEnd = 4, kPointWithoutSpline = 5,
    kWrongPointSize = 6, kTooManyPoints = 7, kSplineWithoutEnd = 8, kSplineWithoutPoints = 9,
    kBadArguments = 12, kNoEmitter = 14, kCommandFault = 20, kPictureData = 200, kPictureComplete = 201,
    kPictureRows = 202, kPictureNoStrips = 203, kPictureNoRows = 204, kPictureFault = 205, kOldPicture = 206,
    kPictureBadFlags = 207
  };
  // The stacks keep at most this many of their most recent values: more than 50 are
  // debris an unknown keyword trims to 20, and no keyword takes more than 16.
  static constexpr int kStackCap = 51;
  static constexpr int kMaxPoints = 100;

  explicit VeltoJobReader(const char* settingsFile);

  int Step(char* buffer, int* length) override;
  bool ReadSettings(bool optionsGiven) override;

  // The entry of a keyword (its first 14 characters count), or -1.
  int Find(std::string_view word) const;

  int RealCount() const { return realCount_; }
  int IntegerCount() const { return intCount_; }
  double Real(int i) const { return reals_[i]; }
  int Integer(int i) const { return ints_[i]; }

 private:
  struct Keyword {
    const char* name;
    int family;
    int value;
  };
  struct Fault {
    int status;
  };
  struct Picture {
    bool on = false;
    bool headerPending = false;
    bool checked = false;  // the flags were checked at the first data
    bool complete = false;
    int fault = 0;
    int flags = 0;
    long long size = 0;  // bytes after the header
    long long passed = 0;
  };

  void Index();
  void ReadNumbers();
  void PushNumber(const char* begin, const char* end, bool point);
  void PushReal(double v);
  void PushInt(int v);
  void PopReals(int n, double* out);
  void PopInts(int n, int* out);
  void Trim();
  int Run(int entry);
  int Spline(int family, int value);
  int Bezier();
  int State(int value);
  int JobStart();
  int PictureCommand();
  int PictureStep(char* buffer, int* length);
  void ToolTextLine();
  void FollowEmitter();  // the reader's position from the emitter's

  static const Keyword kKeywords[];
  int index_[100];
  double reals_[kStackCap];
  int ints_[kStackCap];
  int realCount_ = 0, intCount_ = 0;
  int pushedReals_ = 0, pushedInts_ = 0;  // by the current command
  bool mixed_ = false;
  // The spline in progress.
  int splineStep_ = 0;
  int splineEnd_ = -1;
  int splineValues_ = 0;
  double splinePoints_[4 * kMaxPoints];
  double splineEnds_[8] = {};
  Picture picture_;
  const char* full_ = nullptr;  // the end of the step's buffer, past its last line end
};
