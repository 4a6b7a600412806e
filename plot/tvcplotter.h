// The system's own text command language, spoken by the maker's cutting tables and by
// the dialects derived from it. It is postfix: blank-separated arguments, then one
// command word; "#" opens a job-control line and a back-quote and a blank a comment.
// Every line goes out through the base's send path.
//
// What keeps a job short is the state the base holds: a move within 0.005 inch of
// where the head stands is skipped, a second pen-down sends nothing, a feed rate is
// sent only when it changes.
#pragma once

#include "plot/plotter.h"

class TvcPlotter : public Plotter {
  DECLARE_DYNAMIC(TvcPlotter)

 public:
  // The cutters of this language answer: the no-handshake flag is cleared.
  explicit TvcPlotter(const Plotter* source = nullptr);
  ~TvcPlotter() override { StopWorker(); }

  int ClosePlotter() override;
  int Comment(const CString& text) override;
  int DeviceDown() override;
  int DeviceUp() override;
  int DrillHole(const point2d& p) override;
  int EndTable() override;
  int GetPrefs(CString& section) override;
  int GetXY() override;
  int Home() override;
  int MoveTo(const point2d& p) override;
  int PlotPoly(const CPoly& poly, bool text) override;
  int PlotEArc(EArc& a) override;
  int PlotEBezier(EBezier& b) override;
  int PlotELine(ELine& l) override;
  int PlotSpline(const CPoly& poly) override;
  int SavePrefs(CString& section) override;
  int SelectDevice(int index) override;
  int SetFeedrate(double rate) override;
  int StartTable() override;
  int String(const CString& text) override;
  int TrimMtrl() override;
  int CNotchLines(ENotch* n) override;
  int CNotchTool(ENotch* n) override;
  int SNotchLines(ENotch* n) override;
  int SNotchTool(ENotch* n) override;
  int VNotchLines(ENotch* n) override;
  int VNotchTool(ENotch* n) override;

  // The slowest feed a curve is given: a cusp (radius 0) must not stop the head.
  static constexpr double kMinCurveFeed = 1.0;

 protected:
  // "x y acut" to the converted point.
  int SendAcut(const point2d& p);
  // Over- and under-cut apply to a cut on a cutting head.
  bool OverUnderCutOn() const { return GetOverUnderCutState() && m_nCurDevice != 0; }
  // The feed of a curve of radius r on the current device.
  double CurveFeed(double r) const;
  // Reads the settings of the dialect section name under section, first moving those
  // of an older section name (when there is one) there when the profile still has them.
  int GetDialectPrefs(CString& section, const char* name, const char* oldName);
  int SaveDialectPrefs(CString& section, const char* name);
};
