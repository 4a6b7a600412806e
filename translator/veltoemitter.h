// The command-text emitter: each primitive becomes one line of the Velto controller's
// postfix command text, handed to the host as it is written.
#pragma once

#include "translator/jobemitter.h"

class VeltoCommandEmitter : public JobEmitter {
 public:
  VeltoCommandEmitter(TarvexHost* host, JobReader* reader);
  ~VeltoCommandEmitter() override;

  bool Line(double x, double y, int mode, const double* from) override;
  bool Line3(double x, double y, double z, const double* from) override;
  bool Arc(double cx, double cy, double r, double a0, double a1, double res) override;
  bool Arc3(const double* centre, double r, double a0, double a1, double turn, double tilt) override;
  bool Helix(const double* centre, double r, double a0, double a1, int axis, double end,
             double pitch) override;
  bool EmitSpline(int step, int count, double* points, int endType, double* endVectors) override;
  bool StartJob(bool cycleStart) override;
  bool EndJob() override;
  bool Pause(int n) override;
  bool Delay(float seconds) override;
  bool ToolText(const char* text) override;
  bool FindLimits() override;
  bool WriteLine(char* line, std::size_t& length) override;
  void Remark(const char* text) override;
  bool Output(const char* bytes, int count) override;
  bool PenMark(int code, const double* xy) override;
  bool PictureStart(const float* pixelSize, int width, int height, int mode, int flags,
                    int extra) override;
  bool PictureEnd(int status) override;
  bool RawOutput(int count, const char* bytes) override;

  // A host that takes nothing for this long (the pauses summed) has gone: the hand-over
  // ends as refused instead of waiting for ever.
  static constexpr long kGiveUpMs = 15L * 60 * 1000;

  int pictureWidth = 0, pictureHeight = 0;

 private:
  void Notify(int subcode);
  void Sleep(int ms);
};
