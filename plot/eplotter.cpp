/*
 * Keeps one plotter object that matches the configured host type and runs plot jobs through it.
 * GetPrefs and SetupHostType replace that object with a new one built from the old one's settings,
 * so a pointer obtained earlier goes stale. A job passes from PlotCommand to Plot, which loads the
 * plotter with table, material, mode and window, then to StartThreads, which opens the output and
 * starts the worker. Plot and the setup sheet both refuse while a status window or a worker is
 * still active, because either may be using the plotter.
 */
#include "plot/eplotter.h"

#include "model/docbase.h"
#include "model/material.h"
#include "model/project.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/winapp.h"
#include "plot/brellisvellmark.h"
#include "plot/communicator.h"
#include "plot/gerbernc.h"
#include "plot/hpgl2.h"
#include "plot/kalixdorvan.h"
#include "plot/plotter.h"

IMPLEMENT_DYNAMIC(EPlotter, CObject)

namespace {

constexpr const char* kSection = "Plotter";
constexpr const char* kHostTypeKey = "host type";

}  // namespace

EPlotter::StatusWindowMaker EPlotter::MakeStatusWindow;
EPlotter::SetupSheet EPlotter::RunSetupSheet;

EPlotter::EPlotter(const EPlotter* source) {
  if (!source) return;
  // The host type must be copied first, since InitHostType chooses the class by it.
  m_nHostType = source->m_nHostType;
  m_pPlotter = InitHostType(source->m_pPlotter);
}

EPlotter::~EPlotter() {
  if (!m_pPlotter) return;
  // A window still open would reach a plotter and a facade that are gone.
  m_pPlotter->WithStatus([](PlotStatus& s) {
    if (auto* w = dynamic_cast<PlotStatusWindow*>(&s)) w->Abandon();
  });
  m_pPlotter->SetStatusDlg(nullptr);
  delete m_pPlotter;
}

// Builds a plotter for the current host type; the caller owns it. The source may be of another
// class, which is how settings survive a change of type. A type with no class gives null, so
// callers must test for it.
Plotter* EPlotter::InitHostType(const Plotter* source) const {
  Plotter* p = nullptr;
  switch (m_nHostType) {
    case HOST_KALIX_DORVAN: p = new TvcKalixPlotter(source); break;
    case HOST_DORVAN_PLUS:
    case HOST_MICRO_VELTO: p = new TvcDorvanPlotter(source); break;
    case HOST_BRELLIS: p = new BrellisPlotter(source); break;
    case HOST_VELLMARK: p = new VellmarkPlotter(source); break;
    case HOST_HPGL: p = new HpglPlotter(source); break;
    case HOST_GERBER: p = new GerberPlotter(source); break;
    default: return nullptr;
  }
  // Set for each type after construction, so the handshake follows the new host type and not the
  // source plotter.
  p->SetKalixHandshake(m_nHostType == HOST_KALIX_DORVAN);
  if (m_nHostType == HOST_MICRO_VELTO) p->SetNoHandshake(true);
  return p;
}

void EPlotter::GetPrefs() {
  int type = GetProfileInt(kSection, kHostTypeKey, HOST_DORVAN_PLUS);
  // Out-of-range values are pulled to an end of the range, then "unknown" becomes the default. A
  // stored 2999 becomes 3000 and then 3004; 9999 becomes 3007; 3006 stays as it is.
  if (type < HOST_UNKNOWN) type = HOST_UNKNOWN;
  if (type > HOST_BRELLIS) type = HOST_VELLMARK;
  if (type == HOST_UNKNOWN) type = HOST_DORVAN_PLUS;
  m_nHostType = type;
  SetupHostType(m_pPlotter);
  CString section = kSection;
  if (m_pPlotter) m_pPlotter->GetPrefs(section);
}

void EPlotter::SavePrefs() {
  WriteProfileInt(kSection, kHostTypeKey, m_nHostType);
  CString section = kSection;
  if (m_pPlotter) m_pPlotter->SavePrefs(section);
}

// Pass the current plotter, or null when there is none: m_pPlotter is overwritten here and old is
// deleted. Deletion comes last because the new plotter is built from it.
void EPlotter::SetupHostType(Plotter* old) {
  m_pPlotter = InitHostType(old);
  CString section = kSection;
  if (m_pPlotter) {
    m_pPlotter->GetPrefs(section);
    // Comes after GetPrefs so that it overrides a stored step count, and before SavePrefs so that
    // the fixed value is what gets stored.
    if (m_nHostType == HOST_GERBER) m_pPlotter->SetStepsPerInch(100);
    if (m_nHostType == HOST_HPGL || m_nHostType == HOST_GERBER) m_pPlotter->SavePrefs(section);
  }
  delete old;
}

int EPlotter::PlotterSetupDialog(CWnd* parent) {
  // After a job its window may stay open on this plotter: it must not be replaced.
  if (m_pPlotter && (m_pPlotter->HasStatusDlg() || m_pPlotter->WorkerRunningEvent().IsSet())) {
    AfxMessageBox(kCloseStatusFirst, MB_OK | MB_ICONERROR);
    return IDCANCEL;
  }
  // With no sheet installed this counts as a cancel and nothing is saved. The sheet may replace
  // the plotter, so m_pPlotter is tested again afterwards.
  const int result = RunSetupSheet ? RunSetupSheet(*this, parent) : IDCANCEL;
  if (result != IDOK) return result;
  SavePrefs();
  if (!m_pPlotter) return result;
  const std::string& log = m_pPlotter->GetLogFileName().str();
  // The summary goes beside the log file: "/jobs/a.log" gives "/jobs/Plot.ini". A log name without
  // a folder falls back to the main directory.
  const std::size_t cut = log.find_last_of("/\\");
  CString folder = cut != std::string::npos ? CString(log.substr(0, cut).c_str())
                                            : GetProfileString("Settings", "MainDir", "");
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/' && folder[folder.GetLength() - 1] != '\\')
    folder += "/";
  m_pPlotter->SavePlotterSetup(folder + "Plot.ini");
  return result;
}

int EPlotter::Plot(MaterialList* materials, Material* material, CTable* table, unsigned mode) {
  if (!m_pPlotter) return -1;
  Plotter& p = *m_pPlotter;
  // A job's window, or without windows a job still running.
  if (p.HasStatusDlg() || p.WorkerRunningEvent().IsSet()) return 1;
  // Kept because the file prompt below may change the name for this one job; it is also the
  // prompt's suggestion.
  const CString savedLog = p.GetLogFileName();

  CWnd* parent = m_pHost ? m_pHost : AfxGetMainWnd();
  PlotStatusWindow* window = MakeStatusWindow ? MakeStatusWindow(parent, *this) : nullptr;
  p.SetStatusDlg(window);
  if (window) window->SetMaterial(material);
  p.SetJobTable(table);
  p.SetJobMaterial(material);
  if (material) p.SetMaterialWidth(material->m_Width);
  p.SetMaterialList(materials);
  p.SetPlotMode(static_cast<int>(mode));
  p.SetImageCounter(1);
  if (window && mode == PLOT_MULTIPLE_IMAGES) window->SetMultipleImages(true);
  // A window that cannot be made does not stop the job. It is detached from the plotter before
  // being abandoned, and the job runs without one.
  if (window && !window->CreateStatusWindow()) {
    p.SetStatusDlg(nullptr);
    window->Abandon();
    window = nullptr;
  }

  if (p.IsLogFilePort()) {
    if (window) window->HideStartButton();
    const char* ext = "log";
    const char* filter = "Generic Log File (*.log)|*.log|AllFiles (*.*|*.*|";
    if (m_nHostType == HOST_HPGL) {
      ext = "plt";
      filter = "HPGL Log File (*.plt)|*.plt|AllFiles (*.*|*.*|";
    } else if (m_nHostType == HOST_GERBER) {
      ext = "nc";
      filter = "Gerber Log File (*.nc)|*.nc|All Files (*.*)|*.*|";
    }
    CFileDialog dlg(FALSE, ext, savedLog, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, filter);
    // Cancelling is not an error: the window is asked to close, the plotter lets go of it, and the
    // log name has not been touched yet.
    if (dlg.DoModal() != IDOK) {
      if (window) window->RequestClose();
      p.SetStatusDlg(nullptr);
      return 0;
    }
    p.SetLogFileName(dlg.GetPathName());
  }

  if (window) {
    if (p.IsLogFilePort() && p.GetHideStatusDlgState())
      window->SetCloseAfterPlotting(true);
    else
      window->ShowStatusWindow();
  }
  StartThreads();
  // The chosen file is this job's only; it is open by now.
  p.SetLogFileName(savedLog);
  return 0;
}

int EPlotter::PlotCommand(CProject* project, CTable* table, unsigned command, CWnd* host) {
  if (!project) return -1;
  // The current material is only the starting choice: a given table replaces it with the material
  // that holds it. If no material of the project holds the table, the current one stays.
  Material* material = project->GetCurMaterial();
  if (table) {
    for (POSITION pos = project->m_Materials.GetHeadPosition(); pos;) {
      Material* m = project->m_Materials.GetNext(pos);
      for (int i = 0; i < m->m_Tables.GetSize(); ++i)
        if (m->m_Tables[i] == table) material = m;
    }
  } else {
    table = project->GetCurTable();
  }
  if (!material || !table) return -1;
  // Borrowed for the length of the Plot call and cleared straight after, so no later job opens
  // over a window that may have gone.
  m_pHost = host;
  const int result = Plot(&project->m_Materials, material, table, command);
  m_pHost = nullptr;
  if (result == -1) AfxMessageBox("No plotter is set up for this plotter type.", MB_OK | MB_ICONERROR);
  return result;
}

int EPlotter::PlotCommand(CKestromDocBase& doc, unsigned command, CWnd* host) {
  return PlotCommand(&doc.m_Project, nullptr, command, host);
}

void EPlotter::StopJobs() {
  if (!m_pPlotter) return;
  // The window is taken first: the worker's end lets go of it and asks it to close,
  // which this thread would only get to after the facade is gone.
  PlotStatusWindow* window = nullptr;
  m_pPlotter->WithStatus([&window](PlotStatus& s) { window = dynamic_cast<PlotStatusWindow*>(&s); });
  // The worker is stopped before the window and the communicator go, since it may be using both.
  m_pPlotter->StopWorker();
  m_pPlotter->SetStatusDlg(nullptr);
  if (window) window->Abandon();
  m_pPlotter->DestroyCommunicator();
}

void EPlotter::StartThreads() {
  Plotter& p = *m_pPlotter;
  // Events left set by the last job would act on this one, for example a cancel, so all four are
  // cleared before the output opens.
  p.CancelEvent().ResetEvent();
  p.FinishedEvent().ResetEvent();
  p.OnlineEvent().ResetEvent();
  p.StartEvent().ResetEvent();
  // Installed only when no maker is set, so one set earlier is kept.
  if (!Plotter::OpenSerial) InstallSerialOutput();
  // If the output does not open, no worker starts. Plot still answers 0, so its result does not
  // prove that a job is running.
  if (p.TVCOpenPlotter() != 0) return;
  // Without a handshake the online event is set by hand, after the reset above and before the
  // worker starts.
  if (p.GetNoHandshake()) p.OnlineEvent().SetEvent();
  StartProcessPlotListThread();
}

void EPlotter::StartProcessPlotListThread() {
  Plotter& p = *m_pPlotter;
  // The output is already open by now, so a worker that fails to start must have it closed here.
  if (!p.StartWorker()) {
    p.AddReason("The plot job could not be started.");
    p.ClosePlotter();
  }
}

Plotter* EPlotter::Digitize(CWnd*) {
  AfxMessageBox("Not yet implemented");
  return m_pPlotter;
}
