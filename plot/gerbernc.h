// Gerber NC cut files, host type 3002: one block per line, coordinates in hundredths
// of an inch (the facade holds this host type at 100 steps per inch). Each placed
// copy opens with its number ("N1*", "N2*", ...), counted on across tables and jobs
// of one plotter object until a table header sets the count back.
//
// The tool is lifted before every move, so the knife never travels down between
// elements, and a drill is one block ("X..Y..M43*") the way Gerber readers take it.
#pragma once

#include <vector>

#include "entities/eline.h"
#include "plot/plotter.h"

class ENotch;

// The cuts of a notch drawn with the knife: a slit one line into the piece, a V (and
// a castle) two lines from the apex out to the edge.
enum class NotchShape { kSlit, kVee };
std::vector<ELine> NotchLineCuts(const ENotch& n, NotchShape shape);

class GerberPlotter : public Plotter {
  DECLARE_DYNAMIC(GerberPlotter)

 public:
  static constexpr const char* kSectionName = "Generic Gerber";
  static constexpr double kSplineTolerance = 0.005;

  explicit GerberPlotter(const Plotter* source = nullptr) : Plotter(source) {}
  ~GerberPlotter() override { StopWorker(); }

  int Comment(const CString&) override { return 0; }
  int DeviceDown() override;
  int DeviceUp() override;
  int DrillHole(const point2d& p) override;
  int EndTable() override;
  int GetPrefs(CString& section) override;
  int GetXY() override { return 0; }
  int Home() override;
  int MoveTo(const point2d& p) override;
  int PlotPoly(const CPoly& poly, bool text) override;
  int PlotEArc(EArc& a) override;
  int PlotEBezier(EBezier& b) override;
  int PlotEEllipse(EEllipse& e) override;
  int PlotELine(ELine& l) override;
  int PlotEntity(entity* e) override;
  int PlotSpline(const CPoly& poly) override;
  int SavePrefs(CString& section) override;
  int SelectDevice(int index) override;
  int SetFeedrate(double) override { return 0; }
  int StartTable() override;
  int String(const CString&) override { return 0; }
  int TrimMtrl() override { return 0; }
  int CNotchLines(ENotch* n) override;
  int CNotchTool(ENotch*) override { return 0; }
  int SNotchLines(ENotch* n) override;
  int SNotchTool(ENotch*) override { return 0; }
  int VNotchLines(ENotch* n) override;
  int VNotchTool(ENotch*) override { return 0; }

  // The table header: tool up, inches, and the copy count back to 0.
  int StartTableMsg();

  int GetPieceCount() const { return m_nPieceCount; }

 private:
  int SendPoint(const point2d& p, const char* tail);
  int CutLines(const std::vector<ELine>& lines);

  int m_nPieceCount = 0;
};
