/*
 * Fills the table returned by Hooks() with lambdas that open dialogs, nesting and plotting, so
 * that code which sees only the hooks can reach them. JoinNeighbours makes the single EPlotter,
 * and the lambdas look it up through Facade() at each call instead of keeping a pointer of their
 * own. LeaveNeighbours takes this down again, stopping the plot jobs before the EPlotter is
 * destroyed and leaving a default hook table behind. JoinNeighbours has to run before
 * CQuillomarApp::InitInstance, which asks the hooks for its command managers.
 */
#include "app/neighbours.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/apphooks.h"
#include "app/kestromdoc.h"
#include "app/markerui/autonestdlg.h"
#include "app/markerui/efficiencydlg.h"
#include "app/markerui/nestsettingsdlg.h"
#include "app/views/patcmdmanager.h"
#include "controls/mtllibdlg.h"
#include "controls/notchdlgs.h"
#include "editor/editcmdmanager.h"
#include "exchange/gerberfile.h"
#include "exchange/qt/breaknotchesdlg.h"
#include "exchange/qt/dernwickplotdlg.h"
#include "exchange/qt/importdxfdlg.h"
#include "geometry/tfm2d.h"
#include "model/project.h"
#include "model/viewbase.h"
#include "platform/lumerindrivers.h"
#include "platform/winapp.h"
#include "plot/eplotter.h"
#include "plot/plotter.h"
#include "plot/qt/plotwindows.h"

namespace {

std::unique_ptr<EPlotter>& Facade() {
  static std::unique_ptr<EPlotter> facade;
  return facade;
}

// The table view the document shows, when it is one of ours.
CProjectView* TableView(CKestromDoc& doc) { return dynamic_cast<CProjectView*>(doc.GetVisibleKestromView()); }

}  // namespace

EPlotter* ThePlotter() { return Facade().get(); }

void JoinNeighbours() {
  InstallPlotWindows();
  Facade() = std::make_unique<EPlotter>();
  QuillomarHooks& h = Hooks();
  // InitInstance calls each factory once and makes the plain manager when the hook is empty. The
  // object then belongs to the application, whose destructor deletes it.
  h.makeProjectManager = []() -> CPCommandManager* { return new PatCommandManager; };
  h.makeEditorManager = []() -> CECommandManager* { return new EditCommandManager; };

  h.importDxfOptions = [](CWnd* parent, ImportDxfOptions& options) { return CImportDxfDlg::Ask(parent, options); };
  // A Gerber import asks which notches to break.
  static CBreakGerberNotchesWindow gerberNotches;
  // The window object is static because this pointer outlives the call; LeaveNeighbours sets it
  // back to null.
  CGerberFile::NotchesDialog = &gerberNotches;

  h.readPlotterPrefs = [] { Facade()->GetPrefs(); };
  h.plot = [](CKestromDoc& doc, UINT mode, CWnd* host) { return Facade()->PlotCommand(doc, mode, host); };
  h.plotterOpen = [] {
    // With no facade or no plotter, this query and the two after it answer false, 0 and a default
    // point.
    Plotter* p = Facade() ? Facade()->GetPlotter() : nullptr;
    return p && p->IsPlotting();
  };
  h.plotOrderState = [] {
    Plotter* p = Facade() ? Facade()->GetPlotter() : nullptr;
    return p ? p->GetPlotOrderState() : 0;
  };
  h.plotterTableSize = [] {
    Plotter* p = Facade() ? Facade()->GetPlotter() : nullptr;
    return p ? p->GetTableSize() : point2d();
  };
  h.plotterSetup = [](CWnd* parent) { return Facade()->PlotterSetupDialog(parent); };
  h.stopPlotJobs = [] {
    if (Facade()) Facade()->StopJobs();
  };

  // The callbacks hold doc by reference, so the document must outlive the nesting window. They
  // look the table view up on each call, because the document may be showing another view by then.
  h.openAutoNest = [](CKestromDoc& doc, CTable& table, CWnd* parent) -> CWnd* {
    AutoNestHooks nest;
    nest.taskManager = [&doc]() -> CTaskManager* {
      CProjectView* view = TableView(doc);
      return view ? &view->m_TaskManager : nullptr;
    };
    nest.viewBusy = [&doc] {
      CProjectView* view = TableView(doc);
      return view && view->m_TaskManager.IsInTask();
    };
    nest.applied = [&doc] { doc.InvalidateAllAttachedViews(); };
    // The window deletes itself after this; the document only forgets it.
    nest.closed = [&doc](CAutoNestDlg* dialog) { doc.RemoveNestDialog(dialog); };
    return OpenAutoNestDlg(&doc, &table, parent, std::move(nest));
  };

  h.nestingSetup = [](CWnd* parent) { return CNestSettingsDlg::EditNestSettings(parent) ? IDOK : IDCANCEL; };
  h.notchSettings = [](CWnd* parent) {
    NotchStyleDlg dialog(parent);
    return static_cast<int>(dialog.DoModal());
  };
  h.efficiency = [](CWnd* parent, CKestromDoc* doc) {
    // Without a document or a current material nothing is shown and the answer is IDCANCEL.
    Material* material = doc ? doc->m_Project.GetCurMaterial() : nullptr;
    if (!material) return IDCANCEL;
    tfm2d identity;
    CEfficiencyDlg::Show(parent, material, doc->m_pTfm ? *doc->m_pTfm : identity);
    return IDOK;
  };
  h.materialLibrary = [](CWnd* parent, CKestromDoc* doc) {
    CMaterialMoveDlg dialog(parent, doc ? &doc->m_Project.m_Materials : nullptr);
    return static_cast<int>(dialog.DoModal());
  };

  // The ink-jet device is the simulated one: QM_LUMERIN_CAPTURE names a file that
  // receives every byte it takes, QM_LUMERIN_BLOCK_US how many microseconds it is busy
  // with each block (a device marking at its own speed).
  LumerinSimDevice& device = InstallSimulatedLumerin();
  if (const char* capture = std::getenv("QM_LUMERIN_CAPTURE"); capture && *capture) device.SetCaptureFile(capture);
  // Text that is no number reads as 0, and larger values are cut to 100000: "250000" gives 100000
  // microseconds, a tenth of a second for each block.
  if (const char* busy = std::getenv("QM_LUMERIN_BLOCK_US"))
    device.SetBlockTime(std::chrono::microseconds(std::min(std::strtoul(busy, nullptr, 10), 100000ul)));
  h.dernwickPlot = [](CKestromDoc&) {
    CDernwickPlotDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
  };
}

void LeaveNeighbours() {
  CGerberFile::NotchesDialog = nullptr;
  if (Facade()) Facade()->StopJobs();
  Facade().reset();
  Hooks() = QuillomarHooks();
}
