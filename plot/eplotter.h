// The plot facade: the one object through which the program plots and cuts. It keeps
// the plotter object of the configured host type (the kind of plotter or cutter
// attached), rebuilds it when the host type changes, and starts jobs: the job's status
// window, the output file prompt, the output, the worker.
//
// The program holds one EPlotter for the life of the process. The status window and
// the setup sheet are desktop windows: the desktop side installs their makers
// (plot/qt); without them a job runs with no window and Setup does nothing.
#pragma once

#include <functional>

#include "platform/object.h"
#include "platform/types.h"
#include "plot/plotstatus.h"

class CKestromDocBase;
class CProject;
class CTable;
class CWnd;
class Material;
class MaterialList;
class Plotter;

// Host types; each number is also the id of the string that names the type.
enum {
  HOST_UNKNOWN = 3000,
  HOST_HPGL = 3001,
  HOST_GERBER = 3002,
  HOST_KALIX_DORVAN = 3003,
  HOST_DORVAN_PLUS = 3004,
  HOST_MICRO_VELTO = 3005,
  HOST_BRELLIS = 3006,
  HOST_VELLMARK = 3007,
};

// The status window as the facade drives it, on the user-interface thread.
class PlotStatusWindow : public PlotStatus {
 public:
  // Makes the modeless window, not yet shown; false when it cannot be made.
  virtual bool CreateStatusWindow() = 0;
  virtual void ShowStatusWindow() = 0;
  virtual void HideStartButton() = 0;
  virtual void SetMultipleImages(bool on) = 0;
  virtual void SetCloseAfterPlotting(bool on) = 0;
  // The facade is going away with the window still open: the window closes at once
  // and forgets the facade and the plotter.
  virtual void Abandon() = 0;
};

class EPlotter : public CObject {
  DECLARE_DYNAMIC(EPlotter)

 public:
  // Makes the status window of a job over parent (not owned: it deletes itself).
  using StatusWindowMaker = std::function<PlotStatusWindow*(CWnd* parent, EPlotter& facade)>;
  static StatusWindowMaker MakeStatusWindow;
  // Runs the "Plotter Setup" sheet over parent; IDOK or IDCANCEL.
  using SetupSheet = std::function<int(EPlotter& facade, CWnd* parent)>;
  static SetupSheet RunSetupSheet;

  // Host type 3005 and no plotter; with source, its host type and a copy of its plotter.
  explicit EPlotter(const EPlotter* source = nullptr);
  EPlotter(const EPlotter&) = delete;
  EPlotter& operator=(const EPlotter&) = delete;
  ~EPlotter() override;

  int GetHostType() const { return m_nHostType; }
  void SetHostType(int type) { m_nHostType = type; }
  // Null while no host type with a plotter class is set; it changes whenever the host
  // type is set up, so callers read it again after PlotterSetupDialog.
  Plotter* GetPlotter() const { return m_pPlotter; }

  // The host type from the profile (stored values held to 3000..3007, 3000 read as
  // 3004), then its plotter and that plotter's settings.
  void GetPrefs();
  void SavePrefs();
  // Replaces the plotter by one of the current host type made from old's settings.
  void SetupHostType(Plotter* old);

  // The setup sheet; on OK the settings are saved with their summary "Plot.ini".
  // Refused (IDCANCEL, with the status window's message) while a job's window is open.
  int PlotterSetupDialog(CWnd* parent);

  // Starts a job: 1 while a job's status window is open (nothing started), -1 without
  // a plotter, else 0 (also when the output file prompt is cancelled).
  int Plot(MaterialList* materials, Material* material, CTable* table, unsigned mode);

  // The Plot menu's commands in one call: the project's materials, the material that
  // holds table (the project's current table when null), the command id as plot mode;
  // the job's windows open over host. Plot's result: the caller tells the person of
  // a refusal (1); -1 (no plotter or nothing to plot) is told here.
  int PlotCommand(CProject* project, CTable* table, unsigned command, CWnd* host);
  // The same for a marker document's current table.
  int PlotCommand(CKestromDocBase& doc, unsigned command, CWnd* host);

  // Before the facade goes at exit: a running job is cancelled and its worker waited
  // for, and a job's window still open is closed.
  void StopJobs();

  void StartThreads();
  void StartProcessPlotListThread();

  // Not offered: says so and answers the plotter.
  Plotter* Digitize(CWnd* view);

  // The refusal the program shows while a job's window is open.
  static constexpr const char* kCloseStatusFirst = "Please close Plotter Status Dialog before continuing.";

 private:
  Plotter* InitHostType(const Plotter* source) const;

  int m_nHostType = HOST_MICRO_VELTO;
  Plotter* m_pPlotter = nullptr;  // owned
  CWnd* m_pHost = nullptr;        // the window a job's windows open over, while Plot runs
};
