// Two further dialects of the text command language, for cutters of other makes.
// Brellis cutters take arcs as splines and no table framing lines; Vellmark cutters
// want each placed copy between "#Panel" and "#EndPanel", every curve as straight
// cuts, notches as cut lines and no notch tool.
#pragma once

#include "plot/tvcplotter.h"

class BrellisPlotter : public TvcPlotter {
  DECLARE_DYNAMIC(BrellisPlotter)

 public:
  static constexpr const char* kSectionName = "Generic Brellis";

  explicit BrellisPlotter(const Plotter* source = nullptr) : TvcPlotter(source) {}
  ~BrellisPlotter() override { StopWorker(); }

  int GetPrefs(CString& section) override;
  int SavePrefs(CString& section) override;
  int PlotEArc(EArc& a) override;
  int StartTable() override;
  virtual void StartTableMsg() {}
};

class VellmarkPlotter : public TvcPlotter {
  DECLARE_DYNAMIC(VellmarkPlotter)

 public:
  static constexpr const char* kSectionName = "Vellmark Cutting";

  explicit VellmarkPlotter(const Plotter* source = nullptr) : TvcPlotter(source) {}
  ~VellmarkPlotter() override { StopWorker(); }

  int GetPrefs(CString& section) override;
  int SavePrefs(CString& section) override;
  int PlotEntity(entity* e) override;
  int PlotSpline(const CPoly& poly) override;
  int StartTable() override;
  int EndTable() override;
  int CNotchLines(ENotch* n) override;
  int SNotchLines(ENotch* n) override;
  int VNotchLines(ENotch* n) override;
  int CNotchTool(ENotch*) override { return 0; }
  int SNotchTool(ENotch*) override { return 0; }
  int VNotchTool(ENotch*) override { return 0; }

  bool IsFirstPanel() const { return m_bFirstPanel; }

 private:
  // Set at each table start; the first panel of a table has no "#EndPanel" before it.
  bool m_bFirstPanel = true;
};
