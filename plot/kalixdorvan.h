// The two dialects of the text command language for the maker's own cutting tables:
// Kalix tables want a down-range line before every arc; Dorvan tables cut ellipses as
// closed splines. Each keeps its settings in a section of its own, and moves settings
// still kept under the older section name there the first time they are read.
#pragma once

#include "plot/tvcplotter.h"

class TvcKalixPlotter : public TvcPlotter {
  DECLARE_DYNAMIC(TvcKalixPlotter)

 public:
  static constexpr const char* kSectionName = "Tavelcor Kalix-Dorvan";
  static constexpr const char* kOldSectionName = "Tavelcor Kalix";

  explicit TvcKalixPlotter(const Plotter* source = nullptr) : TvcPlotter(source) {}
  ~TvcKalixPlotter() override { StopWorker(); }

  int GetPrefs(CString& section) override;
  int SavePrefs(CString& section) override;
  int PlotEArc(EArc& a) override;
  int PlotSpline(const CPoly& poly) override;

  // The down-range line for a length in inches.
  int SetDownRange(double length);
};

class TvcDorvanPlotter : public TvcPlotter {
  DECLARE_DYNAMIC(TvcDorvanPlotter)

 public:
  static constexpr const char* kSectionName = "Tavelcor Dorvan Plus";
  static constexpr const char* kOldSectionName = "Tavelcor Dorvan";

  explicit TvcDorvanPlotter(const Plotter* source = nullptr) : TvcPlotter(source) {}
  ~TvcDorvanPlotter() override { StopWorker(); }

  int GetPrefs(CString& section) override;
  int SavePrefs(CString& section) override;
  int PlotEEllipse(EEllipse& e) override;

  // A polygon segment by segment, each its own move and cut.
  int ShortPlotPoly(const CPoly& poly, bool text);
};
