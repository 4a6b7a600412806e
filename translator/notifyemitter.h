// The geometry notification emitter: every primitive a job reader makes is reported to the
// host as fixed records (pieces of flattened curves, whole arcs, marks, drills, picture
// rasters), gathered in a batch of 400 and handed over with code 102. It writes no
// command text: lines given to it are kept for a restart and dropped.
#pragma once

#include <memory>

#include "translator/jobemitter.h"
#include "translator/pictureraster.h"

class GeometryNotifyEmitter : public JobEmitter {
 public:
  // Pieces a curve is cut into at most; a finer step is widened to keep within it.
  static constexpr int kMaxPieces = 1 << 16;

  GeometryNotifyEmitter(TarvexHost* host, JobReader* reader);
  ~GeometryNotifyEmitter() override;

  void OnPrimitive(int kind) override;
  bool IsNotifier() const override { return true; }
  bool Line(double x, double y, int mode, const double* from) override;
  bool Line3(double x, double y, double z, const double* from) override;
  bool Arc(double cx, double cy, double r, double a0, double a1, double step) override;
  bool Arc3(const double* centre, double r, double a0, double a1, double turn, double tilt) override;
  bool Helix(const double* centre, double r, double a0, double a1, int axis, double end,
             double pitch) override;
  bool EmitSpline(int step, int count, double* points, int endType, double* endVectors) override;
  bool StartJob(bool cycleStart) override;
  bool EndJob() override;
  bool Pause(int) override { return false; }
  bool Delay(float) override { return false; }
  bool ToolText(const char*) override { return false; }
  bool FindLimits() override;
  bool WriteLine(char*, std::size_t&) override { return true; }
  void Remark(const char*) override {}
  bool Output(const char*, int) override { return true; }
  bool PeckDrill(int kind, float a, float b, float c, float d) override;
  bool PenMark(int code, const double* xyz) override;
  bool PenMarkAtZ(int code, const double* xy) override;
  bool PointMark(int code, const double* xyz) override;
  int Flush() override;
  int PictureData(int value) override;
  bool PictureStart(const float* pixelSize, int width, int height, int mode, int flags, int extra) override;
  bool PictureEnd(int status) override;
  bool RawOutput(int count, const char* bytes) override;
  bool SplinePoint3(double x, double y, double z) override;
  bool SplinePoint2(double x, double y) override;
  bool ReportSegment(const Point3& start, const Point3& end) override;
  bool PictureRowsMissing() const override { return raster_ && raster_->RowsLeft() > 0; }

  const TarvexBatch& Batch() const { return *batch_; }

 private:
  TarvexRecord& Record() { return batch_->records[batch_->count]; }
  int Tool() const { return penDown ? currentTool : 0; }
  // Takes the current record into the batch; a full batch or a pending break event sends it.
  void Commit();
  intptr_t Send();
  void Notify(int subcode);
  void Piece(int kind, const Point3& from, const Point3& to);
  // A point of a curve: the position, a history entry and a piece from the last one.
  void PieceTo(int kind, const Point3& machinePoint);
  bool Mark(int code, double x, double y, double z);
  bool CurvePoint(double x, double y, double z, bool twoAxes);

  std::unique_ptr<TarvexBatch> batch_;
  std::unique_ptr<PictureRaster> raster_;
};
