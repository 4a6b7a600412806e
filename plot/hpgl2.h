// HP-GL/2 plot files and plotters, host type 3001. Coordinates are device steps at
// the configured steps per inch (1016 by default: plotter units of 0.025 mm); pens come
// from the heads' HP-GL pen numbers. Four optional marker lines ("#Panel",
// "#Material", "#TextStart", "#TextEnd") let a reader downstream find copies,
// materials and texts; they are off unless the profile turns them on.
//
// A file job opens with "IN;", so every reader starts from the defaults; on a plotter
// the Start button sends the initialisation.
#pragma once

#include <vector>

#include "entities/eline.h"
#include "plot/plotter.h"

class HpglPlotter : public Plotter {
  DECLARE_DYNAMIC(HpglPlotter)

 public:
  static constexpr const char* kSectionName = "Generic HP-GL/2";
  static constexpr double kSplineTolerance = 0.005;
  static constexpr int kPunchPen = 4;

  explicit HpglPlotter(const Plotter* source = nullptr) : Plotter(source) {}
  ~HpglPlotter() override { StopWorker(); }

  int ClosePlotter() override;
  int Comment(const CString&) override { return 0; }
  int DeviceDown() override;
  int DeviceUp() override;
  int DrillHole(const point2d& p) override;
  int EndTable() override;
  int FrameEndTable() override;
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
  int PlotEText(EText& t, bool mirrored) override;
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

  // What the Start button sends a plotter.
  int StartTableMsg();

  bool GetHPGLVelocityState() const { return m_S.hpglVelocity; }
  void SetHPGLVelocityState(bool on) { m_S.hpglVelocity = on; }
  bool GetHPGLPanelState() const { return m_S.hpglPanelMacro; }
  void SetHPGLPanelState(bool on) { m_S.hpglPanelMacro = on; }
  bool GetHPGLMaterialState() const { return m_S.hpglMaterialMacro; }
  void SetHPGLMaterialState(bool on) { m_S.hpglMaterialMacro = on; }
  bool GetHPGLTextStartState() const { return m_S.hpglTextStartMacro; }
  void SetHPGLTextStartState(bool on) { m_S.hpglTextStartMacro = on; }
  bool GetHPGLTextEndState() const { return m_S.hpglTextEndMacro; }
  void SetHPGLTextEndState(bool on) { m_S.hpglTextEndMacro = on; }

 private:
  bool OverUnderCutOn() const { return GetOverUnderCutState() && m_nCurDevice != 0; }
  int CurrentPen() const;
  int CutLines(std::vector<ELine> lines);

  bool m_bJobStarted = false;  // "IN;" went out for this file job
};
