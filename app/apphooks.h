// Where the program's neighbours slot in: the command managers, the Import DXF
// options, the plot facade, the automatic nesting dialog and the marker workspace's
// dialogs are built beside the program and joined here, each through one function.
// Unset, the program goes on without them: the options come from the settings, the
// plot and nesting commands stay disabled.
#pragma once

#include <functional>

#include "geometry/point2d.h"
#include "platform/types.h"

class CECommandManager;
class CKestromDoc;
class CPCommandManager;
class CTable;
class CWnd;
class ImportDxfOptions;

struct QuillomarHooks {
  // The program's own managers; unset, the bases (which handle nothing) stand in.
  std::function<CPCommandManager*()> makeProjectManager;
  std::function<CECommandManager*()> makeEditorManager;

  // Loads one plug-in by its stored name; unset, the plug-in loader does.
  std::function<bool(const char* name)> loadPlugIn;

  // The Import DXF dialog: the options loaded from the settings come in, false means
  // cancelled. Unset: the stored options, no dialog.
  std::function<bool(CWnd* parent, ImportDxfOptions& options)> importDxfOptions;

  // The plot facade. plot answers 0 started, 1 refused while a status dialog is open.
  std::function<int(CKestromDoc& doc, UINT mode, CWnd* host)> plot;
  std::function<bool()> plotterOpen;         // the port is open (a job runs)
  std::function<int()> plotOrderState;
  std::function<point2d()> plotterTableSize;  // x length, y width, inches
  std::function<int(CWnd* parent)> plotterSetup;
  std::function<void()> readPlotterPrefs;     // once at start-up
  // Shutdown: waits for (or cancels) a running plot job before the facade goes.
  std::function<void()> stopPlotJobs;

  // The automatic nesting dialog, modeless, for the document's current table; null
  // when it could not be made. The document lists it until it calls RemoveNestDialog.
  std::function<CWnd*(CKestromDoc& doc, CTable& table, CWnd* parent)> openAutoNest;

  // Modal dialogs of the marker workspace; each answers IDOK or IDCANCEL.
  std::function<int(CWnd* parent)> nestingSetup;
  std::function<int(CWnd* parent)> notchSettings;
  std::function<int(CWnd* parent, CKestromDoc* doc)> efficiency;
  // The material library on the document's materials (none without a document).
  std::function<int(CWnd* parent, CKestromDoc* doc)> materialLibrary;
  // The Dernwick plot dialog (336) over the spool file the main frame has just written.
  std::function<void(CKestromDoc& doc)> dernwickPlot;

  // Context help: the help file's path and 1; false ends start-up. Unset: the
  // program's own help text is always there.
  std::function<bool(const char* helpPath, int flag)> initHelp;
};

// The one set of the process.
QuillomarHooks& Hooks();
