// Every command of the marker workspace, walked as a user finds it: the table below
// lists each with its menu text, key, pop-up item and tool-bar button, the pane it
// works in, what it needs selected, and what it does. The walk finds each where the
// row says, runs its update handler, and runs the enabled ones with the dialogs
// answered, checking they did their work; a command that loses its path, its handler
// or its effect fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QWidgetAction>

#include "app/neighbours.h"
#include "plot/eplotter.h"
#include "app/tests/materialviewfixture.h"
#include "app/views/kestromview.h"
#include "app/views/stripids.h"
#include "app/views/tableframe.h"
#include "app/filetree.h"
#include "controls/patpropsheet.h"
#include "platform/qt/propsheet.h"
#include "model/task.h"
#include "model/tool.h"
#include "platform/clipboard.h"
#include "platform/errorlog.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/printdlg.h"
#include "platform/vkeys.h"
#include "res/tvccore_res.h"
#include "model/dllfunclist.h"
#include "platform/qt/menu.h"
#include <filesystem>

namespace test_commandwalk {

namespace {

// The two views that share one marker window. Activate makes one of them the frame's active view,
// which decides where a command is routed first and so whether it acts on patterns or on copies.
enum class Pane { strip, table };

// What the walk arranges before the command runs.
enum class Before {
  // The freshly opened marker is used as it is.
  none,
  pattern,       // "Front" selected in the strip
  patterns,      // every pattern selected
  newPatterns,   // two patterns without copies, selected
  copy,          // the first copy clicked on the table, its pattern free to turn and short of its quota
  copies,        // every copy of the table selected
  aligned,       // the first copy clicked, turned, its pattern with alignment lines
  overlap,       // two copies on top of each other
  outside,       // a copy past the material's edge
  emptyTable,    // a new empty table current, "Front" selected
  copiedCopies,  // a copy on the clipboard, the copy clicked
  copiedPattern, // "Front" on the clipboard
  zoomed,        // the strip zoomed in
  zoomTool,      // the zoom tool current
  feet,          // lengths in feet
  twoWindows,    // a second marker window, the first active
  tenWindows,    // ten more windows
  closed,        // the marker closed again (it is the first recent file)
  grouped,       // every pattern selected and grouped
  nestle,        // the table in the Nestle mode
  twoMaterials,  // a second material, current
  white,         // the windows drawn on white
};

// What the command does, which the walk checks.
enum class Effect {
  model,      // the marker changes (what Save would write, the current material or table, marks)
  selection,  // what is selected changes
  view,       // a pane's picture, tool or mode changes
  bars,       // a bar, the ruler or the file tree shows or hides
  windows,    // the marker windows are arranged or another comes forward
  documents,  // a marker opens or closes
  check,      // its check mark turns over
  dialog,     // a dialog of the caption in `what` opens
  file,       // a file dialog opens
  message,    // a message box says `what`
  nesting,    // the automatic nesting window opens
  plot,       // the plot job's status window opens
  saved,      // the marker is written to its file
  clipboard,  // the selection is on the clipboard
  // The walk still requires an update handler, a command handler and an enabled state, and that no
  // dialog or box appears; it just compares no state afterwards.
  nothing,    // it has no action here
  // The walk checks the disabled state and goes on to the next row without sending the command.
  greyed,     // it stays disabled: the window it opens is not built in
};

// One command as both walks read it. The first test uses the texts, key, pop-up and button to find
// it; the second uses pane, setup, effect and what to run it. A new menu item, key, tool-bar
// button or pop-up item needs a row here, or the first test reports it as missing one.
struct Row {
  UINT id;
  const char* menu;    // the text in the menu bar, or null
  const char* key;     // the accelerator, or null
  UINT popup;          // 231 or 243 when a pop-up holds it, else 0
  const char* popupText;
  // Checked in both directions: a row with false fails as soon as one of the seven tool bars holds
  // the id.
  bool button;         // a button of a tool bar
  Pane pane;
  Before setup;
  Effect effect;
  // The expected caption for a dialog row and the expected box text for a message row. With
  // another effect it is the question or notice shown on the way, checked in addition to the
  // effect. Null means that no message box may appear.
  const char* what = nullptr;
};

// Short names that keep a row of the table readable on one or two lines.
constexpr Pane S = Pane::strip;
constexpr Pane T = Pane::table;
constexpr UINT P231 = IDR_PATTERN_POPUP;
constexpr UINT P243 = MaterialView::IDR_COPY_POPUP;

// The commands of the marker workspace.
const std::vector<Row>& Rows() {
  using E = Effect;
  using U = Before;
  // Built on the first call and shared afterwards. The order counts where state outlives a reopen:
  // the unit rows start from feet, choose inches, and then go on to meters, millimeters, feet and
  // yards, so that the chosen unit differs from the current one and its check mark turns over.
  static const std::vector<Row> rows = {
      // File.
      {ID_FILE_NEW, "&New\tCtrl+N", "Ctrl+N", 0, nullptr, true, T, U::none, E::documents},
      {ID_FILE_OPEN, "&Open...\tCtrl+O", "Ctrl+O", 0, nullptr, true, T, U::none, E::file},
      {ID_FILE_CLOSE, "&Close", nullptr, 0, nullptr, false, T, U::none, E::documents},
      {ID_FILE_SAVE, "&Save\tCtrl+S", "Ctrl+S", 0, nullptr, true, T, U::emptyTable, E::saved},
      {ID_FILE_SAVE_AS, "Save &As...", nullptr, 0, nullptr, false, T, U::none, E::file},
      {ID_FILE_IMPORT, "&Import...\tF9", "F9", 0, nullptr, true, T, U::none, E::file},
      {ID_FILE_EXPORT, "&Export...\tF8", "F8", 0, nullptr, false, S, U::pattern, E::file},
      {ID_TABLE_DXF_EXPORT, "Export &Table as DXF...", nullptr, 0, nullptr, false, T, U::none, E::file},
      {ID_FILE_PRINT, "&Print...\tCtrl+P", "Ctrl+P", 0, nullptr, true, T, U::none, E::dialog, "Print"},
      {ID_FILE_PRINT_SETUP, "P&rint Setup...", nullptr, 0, nullptr, false, T, U::none, E::message,
       "Printer set-up is chosen in the print dialog of File Print."},
      {ID_FILE_MRU_FIRST, "&1 a.pat", nullptr, 0, nullptr, false, T, U::closed, E::documents},
      // Edit: copies on the table, patterns in the strip.
      {ID_EDIT_UNDO, "&Undo\tCtrl-Z", "Ctrl+Z", P231, "&Undo\tCtrl+Z", true, T, U::none, E::greyed},
      {ID_EDIT_REDO, "&Redo\tCtrl-Y", "Ctrl+Y", P231, "&Redo\tCtrl+Y", true, T, U::none, E::greyed},
      {ID_EDIT_CUT, "Cu&t\tCtrl+X", "Ctrl+X", 0, nullptr, true, T, U::copy, E::model},
      {ID_EDIT_COPY, "&Copy\tCtrl+C", "Ctrl+C", 0, nullptr, true, S, U::pattern, E::clipboard},
      {ID_EDIT_PASTE, "&Paste\tCtrl+V", "Ctrl+V", 0, nullptr, true, S, U::copiedPattern, E::model},
      {ID_EDIT_DELETE, "D&elete", "Delete", 0, nullptr, false, T, U::copy, E::model},
      {ID_SELECT_ALL, "Select &All\tCtrl+A", "Ctrl+A", P243, "Select &All", false, S, U::none, E::selection},
      {ID_DUPLICATE, "&Duplicate\tCtrl+D", "Ctrl+D", P243, "&Duplicate", true, T, U::copy, E::model,
       "Warning: Copies will overflow the table or material dimensions!\n                   Do you wish to continue?"},
      {ID_GROUP, "&Group \tCtrl+Alt+G", "Ctrl+Alt+G", P243, "&Group Patterns", true, T, U::copies, E::model},
      {ID_UNGROUP, "U&ngroup\tCtrl+Alt+F", "Ctrl+Alt+F", P243, "U&ngroup Patterns", true, S, U::grouped,
       E::model},
      {ID_COMBINE, "C&ombine\tCtrl+J", "Ctrl+J", 0, nullptr, true, S, U::newPatterns, E::model},
      {ID_INSERT_BUMP_LINE, "&Insert Bump Line", nullptr, 0, nullptr, false, T, U::none, E::model},
      {ID_QUICK_NEST, "&Quick Nest Selection\tF3", "F3", 0, nullptr, false, T, U::emptyTable, E::model},
      {ID_ROTATE_ZERO, "0\xB0", nullptr, 0, nullptr, true, T, U::aligned, E::model},
      {ID_ROTATE_MINUS45, "-45\xB0", nullptr, 0, nullptr, true, S, U::pattern, E::model},
      {ID_ROTATE_PLUS45, "+45\xB0", nullptr, 0, nullptr, true, T, U::copy, E::model},
      {ID_ROTATE_PLUS90, "+90\xB0", nullptr, 0, nullptr, true, T, U::copy, E::model},
      {ID_ROTATE_MINUS90, "-90\xB0", nullptr, 0, nullptr, true, S, U::pattern, E::model},
      {ID_ROTATE_180, "Rotate 180\xB0", nullptr, 0, nullptr, true, T, U::copy, E::model},
      {ID_ROTATE_INC, "Incremental Rotate", nullptr, 0, nullptr, true, T, U::copy, E::model},
      {ID_MIRROR_HORZ, "Mirror Horizontal", nullptr, 0, nullptr, false, S, U::pattern, E::model},
      {ID_MIRROR_VERT, "Mirror Vertical", nullptr, 0, nullptr, false, T, U::copy, E::model},
      {ID_INVERT_HORZ, "Invert Horizontal", nullptr, 0, nullptr, true, T, U::copy, E::model},
      {ID_INVERT_VERT, "Invert Vertical", nullptr, 0, nullptr, true, S, U::pattern, E::model},
      {ID_ALIGN_BY_ENTITY_1, "A&lign Pattern/Copy", nullptr, 0, nullptr, true, T, U::aligned, E::model},
      {ID_ALIGN_BY_ENTITY_2, "Align Pattern/Copy &2", nullptr, 0, nullptr, false, T, U::aligned, E::model},
      {ID_MOVE_FREELY, "Move Freely", nullptr, 0, nullptr, true, T, U::nestle, E::view},
      {ID_NESTLE, "Nestle", nullptr, 0, nullptr, true, T, U::none, E::view},
      {ID_DIRECTED_NESTLE, "Directed Nestle", nullptr, 0, nullptr, false, T, U::none, E::view},
      {ID_CONSTRAIN, "Constrain", nullptr, 0, nullptr, false, T, U::none, E::view},
      {ID_SNAP_TO_SPOT, "Snap to Spot", nullptr, 0, nullptr, false, T, U::none, E::view},
      {ID_SNAP_HORZ_STRIPE, "Snap to Horz Stripe", nullptr, 0, nullptr, true, T, U::none, E::check},
      {ID_SNAP_VERT_STRIPE, "Snap to Vert Stripe", nullptr, 0, nullptr, true, T, U::none, E::check},
      {ID_SHOW_OVERLAP, "&Show Overlap Errors\tCtrl+Shift+O", "Ctrl+Shift+O", 0, nullptr, true, T, U::overlap,
       E::model},
      {ID_SHOW_OUT_OF_BOUNDS, "Show Out Of &Bounds Errors\tCtrl+Shift+B", "Ctrl+Shift+B", 0, nullptr, true, T,
       U::outside, E::model},
      // View.
      {ID_VIEW_TOOLBAR, "&Main ", nullptr, 0, nullptr, false, T, U::none, E::bars},
      {ID_VIEW_TOOLS, "&Tools", nullptr, 0, nullptr, false, T, U::none, E::bars},
      {ID_VIEW_NESTMODE, "&Nest Mode", nullptr, 0, nullptr, false, T, U::none, E::bars},
      {ID_VIEW_ROTATION, "&Rotation", nullptr, 0, nullptr, false, T, U::none, E::bars},
      {ID_VIEW_GROUP, "&Group", nullptr, 0, nullptr, false, T, U::none, E::bars},
      {ID_VIEW_OVERLAP, "&Overlap", nullptr, 0, nullptr, false, T, U::none, E::bars},
      {ID_VIEW_MATERIALS, "M&aterials", nullptr, 0, nullptr, false, T, U::none, E::bars},
      {ID_VIEW_MOVER, "Mo&ver", nullptr, 0, nullptr, false, T, U::none, E::bars},
      {ID_VIEW_FILE_TREE, "&File Tree", nullptr, 0, nullptr, false, T, U::none, E::bars},
      {59397, "R&uler", nullptr, 0, nullptr, false, T, U::none, E::bars},
      {ID_ZOOM_IN, "Zoom &In", nullptr, 0, nullptr, false, S, U::none, E::view},
      {ID_ZOOM_OUT, "Zoom &Out", nullptr, 0, nullptr, false, S, U::none, E::view},
      {ID_ZOOM_ALL, "Zoom &All", nullptr, 0, nullptr, true, S, U::zoomed, E::view},
      {ID_TOOL_MOVE_ROTATE, "Move/Rotate", nullptr, 0, nullptr, true, S, U::zoomTool, E::view},
      {ID_TOOL_ZOOM, "Zoom", nullptr, 0, nullptr, true, S, U::none, E::view},
      {ID_TOOL_PAN, "Pan", nullptr, 0, nullptr, false, S, U::none, E::view},
      {ID_TOOL_MEASURE, "&Measure", nullptr, 0, nullptr, false, S, U::none, E::view},
      {ID_SHOW_INFO, "Show Pattern &Info", nullptr, 0, nullptr, false, S, U::none, E::check},
      {ID_SHOW_TOOL_TIPS, "Show Pattern &Tool Tips", nullptr, 0, nullptr, false, S, U::none, E::check},
      {ID_COLOR_BLACK, "&Black", nullptr, 0, nullptr, false, S, U::white, E::view},
      {ID_COLOR_BLUE, "B&lue", nullptr, 0, nullptr, false, S, U::none, E::view},
      {ID_COLOR_WHITE, "&White", nullptr, 0, nullptr, false, T, U::none, E::view},
      // Pattern.
      {ID_EDIT_PATTERN_NAME, "Edit Pattern Name", nullptr, 0, nullptr, false, S, U::pattern, E::dialog,
       "Pattern Names"},
      {ID_PATTERN_PROPERTIES, "Pattern Properties...", nullptr, P231, "Properties...", false, S, U::pattern,
       E::dialog, "Pattern Properties"},
      {ID_SCALE, "&Scale...", nullptr, 0, nullptr, false, S, U::pattern, E::dialog, "Rescale Selected Patterns"},
      {ID_PATTERN_ARRAY, "Con&vert to Pattern Array...\tCtrl+Shift+T", "Ctrl+Shift+T", 0, nullptr, false, S,
       U::pattern, E::dialog, "Pattern Nest Array"},
      {ID_BLOCK_FUSE, "Block &Fuse Selected Copies", nullptr, 0, nullptr, false, T, U::copies, E::model},
      {ID_REMOVE_GRADE_INFO, "Re&move Grade Info", nullptr, 0, nullptr, false, S, U::pattern, E::nothing},
      {ID_BOX_PATTERN, "Create Box &Pattern...\tAlt+B", "Alt+B", 0, nullptr, false, S, U::none, E::dialog,
       "Create Box Pattern"},
      {ID_BOX_PATTERN_BARCODE, "Create Box Pattern from &Barcode...\tF2", "F2", 0, nullptr, false, S, U::none,
       E::dialog, "Create Box Pattern"},
      {ID_EDITOR, "&Editor...\tCtrl+E", "Ctrl+E", 0, nullptr, true, T, U::copy, E::windows},
      // The slicer opens on a pattern without copies; the revolver needs one of a single line.
      {ID_SLICER, "&Slicer...\tCtrl+L", "Ctrl+L", 0, nullptr, true, S, U::newPatterns, E::windows},
      {ID_REVOLVER, "&Revolver...\tCtrl+R", "Ctrl+R", 0, nullptr, true, S, U::pattern, E::message,
       "Pattern must contain 1 line"},
      // The editor opens on a new pattern; without a tablet (none offscreen) it says so.
      {ID_TABLET, "Tablet\tCtrl+Alt+D", "Ctrl+Alt+D", 0, nullptr, true, T, U::none, E::windows,
       "Could not find digitizer tablet"},
      {ID_DUPLICATE_OFFSET_PRESET, "Duplicate Offset &Preset...", nullptr, 0, nullptr, false, S, U::none,
       E::dialog, "Duplicate Offset Preset"},
      {ID_INC_ROTATE_PRESET, "Incremental Rotate Pr&eset...", nullptr, 0, nullptr, false, S, U::none, E::dialog,
       "Incremental Rotate Preset"},
      // Material and Table.
      {ID_MATERIAL_LIBRARY, "&Material Library...", nullptr, 0, nullptr, false, T, U::none, E::dialog,
       "Material Library"},
      {MaterialView::ID_MATERIAL_FIRST, "Shirting", nullptr, 0, nullptr, false, T, U::twoMaterials, E::model},
      {ID_NEW_MATERIAL, nullptr, nullptr, 0, nullptr, true, T, U::none, E::model},
      {ID_NEW_TABLE, "New &Table", nullptr, 0, nullptr, false, T, U::none, E::model},
      {ID_NEXT_TABLE, "&Next Table\tPage Up", "Page Up", P243, "&Next Table", false, T, U::none, E::model},
      {ID_NEXT_TABLE_BAR, nullptr, nullptr, 0, nullptr, true, S, U::none, E::model},
      {ID_PREV_TABLE, "&Previous Table\tPage Dn", "Page Down", P243, "&Previous Table", false, T, U::emptyTable,
       E::model},
      {ID_PREV_TABLE_BAR, nullptr, nullptr, 0, nullptr, true, S, U::emptyTable, E::model},
      {MaterialView::ID_TABLE_FIRST, "Table  1", nullptr, 0, nullptr, false, T, U::emptyTable, E::model},
      {ID_EFFICIENCY, "&Efficiency...", nullptr, 0, nullptr, false, T, U::none, E::dialog, "Table Efficiency"},
      {ID_FLIP_TABLE, "Flip &Over Table", nullptr, 0, nullptr, false, S, U::none, E::model},
      {ID_AUTO_NEST, "&Auto Nest Selection...", nullptr, 0, nullptr, false, S, U::emptyTable, E::nesting},
      {ID_CUTTING_TABLE, "Cutting Table\tCtrl+T", "Ctrl+T", 0, nullptr, false, T, U::none, E::nothing},
      // Plot.
      {33110, "Plot Selection at Table Origin", nullptr, P243, "Plot at &Local Origin", false, T, U::copy,
       E::plot},
      {33111, "Plot Selection at Actual Position", nullptr, P243, "Plot at &Position", false, T, U::copy, E::plot},
      {33112, "Plot Current Table", nullptr, 0, nullptr, false, T, U::none, E::plot},
      {33113, "Plot Table from Selected Copy", nullptr, 0, nullptr, false, T, U::copy, E::plot},
      {33114, "Cut Table from Selected Copy", nullptr, 0, nullptr, false, T, U::copy, E::greyed},
      {33115, "Plot Current Material", nullptr, 0, nullptr, false, T, U::none, E::plot},
      {33116, "Plot Material from Current Table", nullptr, 0, nullptr, false, T, U::none, E::plot},
      {ID_PLOT_MULTIPLE, "Plot Multiple Copies of Current Table", nullptr, 0, nullptr, false, T, U::none, E::plot},
      {33119, "Plot All Materials", nullptr, 0, nullptr, false, T, U::none, E::plot},
      {33120, "Plot All from Selected Copy", nullptr, 0, nullptr, false, T, U::copy, E::plot},
      {33121, "Cut All from Selected Copy", nullptr, 0, nullptr, false, T, U::copy, E::greyed},
      {33123, "Plot All from Current Material", nullptr, 0, nullptr, false, T, U::none, E::plot},
      {ID_PLOT_DERNWICK, "Dernwick Plotter", nullptr, 0, nullptr, false, T, U::none, E::dialog, "Plot to Dernwick Plotter"},
      // Options.
      {ID_UNITS_INCHES, "Inches", nullptr, 0, nullptr, false, T, U::feet, E::check},
      {ID_UNITS_INCHES + 1, "Meters", nullptr, 0, nullptr, false, T, U::none, E::check},
      {ID_UNITS_INCHES + 2, "Millimeters", nullptr, 0, nullptr, false, T, U::none, E::check},
      {ID_UNITS_INCHES + 3, "Feet", nullptr, 0, nullptr, false, T, U::none, E::check},
      {ID_UNITS_YARDS, "Yards", nullptr, 0, nullptr, false, T, U::none, E::check},
      {ID_NESTING_SETUP, "&Nesting Setup...", nullptr, 0, nullptr, false, T, U::none, E::dialog, "Nest Settings"},
      {ID_NOTCH_SETTINGS, "Notch &Settings...", nullptr, 0, nullptr, false, T, U::none, E::dialog,
       "Notch Settings"},
      {ID_FILE_TREE_SETUP, "&File Tree Setup...", nullptr, 0, nullptr, false, T, U::none, E::greyed},
      {ID_PLOTTER_SETUP, "&Plotter Setup...", nullptr, 0, nullptr, false, T, U::none, E::dialog, "Plotter Setup"},
      {ID_SERIAL_MACHINE_TOOLS, "&Machine Tools...", nullptr, 0, nullptr, false, T, U::none, E::dialog,
       "Currently Installed Machine Tools"},
      {ID_SERIAL_ABOUT, "&About NWCComX Control...", nullptr, 0, nullptr, false, T, U::none, E::dialog,
       "About NWCComX Control"},
      {ID_OPEN_LAST_FILE, "Open &Last File", nullptr, 0, nullptr, false, T, U::none, E::check},
      {ID_DUP_DLG_OPTION, "&Duplication Dialog Option", nullptr, 0, nullptr, false, T, U::none, E::check},
      {ID_ROT_DLG_OPTION, "&Rotation Dialog Option", nullptr, 0, nullptr, false, T, U::none, E::check},
      // Window and Help.
      {ID_WINDOW_CASCADE, "&Cascade", nullptr, 0, nullptr, false, T, U::twoWindows, E::windows},
      {ID_WINDOW_TILE, "&Tile", nullptr, 0, nullptr, false, T, U::twoWindows, E::windows},
      {AFX_IDM_FIRST_MDICHILD + 1, "&2 b.pat", nullptr, 0, nullptr, false, T, U::twoWindows, E::windows},
      {AFX_IDM_WINDOW_LIST, "&Windows...", nullptr, 0, nullptr, false, T, U::tenWindows, E::dialog,
       "Windows list"},
      {ID_HELP_FINDER, "&Help Topics\tF1", "F1", 0, nullptr, false, T, U::none, E::dialog, "Quillomar 2000 Help"},
      {ID_APP_ABOUT, "&About Quillomar 2000...", nullptr, 0, nullptr, false, T, U::none, E::dialog,
       "About Quillomar 2000"},
      {ID_APP_EXIT, "E&xit", nullptr, 0, nullptr, false, T, U::none, E::nothing},
  };
  return rows;
}

// An accelerator as the menus write it.
std::string KeyName(const AccelRes& a) {
  // The modifiers are added in the fixed order Ctrl, Alt, Shift, the order the rows use. Control
  // and Shift with the key T give "Ctrl+Shift+T"; another order would not match the row although
  // the key is the same.
  std::string name;
  if (a.flags & FCONTROL) name += "Ctrl+";
  if (a.flags & FALT) name += "Alt+";
  if (a.flags & FSHIFT) name += "Shift+";
  // Function keys have consecutive codes, so the number is the distance from VK_F1 plus one: VK_F1
  // + 8 gives "F9".
  if (a.key >= VK_F1 && a.key < VK_F1 + 24) return name + "F" + std::to_string(a.key - VK_F1 + 1);
  switch (a.key) {
    // These keys have no printable character of their own and need words. Letters and digits fall
    // through to the default, where the virtual key code equals the character's own code.
    case VK_DELETE: return name + "Delete";
    case VK_PRIOR: return name + "Page Up";
    case VK_NEXT: return name + "Page Down";
    default: return name + std::string(1, static_cast<char>(a.key));
  }
}

// What the program shows, so that a change of the kind a row names can be seen.
struct State {
  // The bytes and strings here are compared for equality and not parsed, so their format is free
  // as long as it stays the same between two snapshots. Keeping the kinds apart lets a row demand
  // a change in the kind it names, not just anywhere.
  std::vector<BYTE> model;
  std::string marks, selection, view, bars, windows, documents;
};

// Drives one running program through marker windows opened and closed again and again. The
// pointers doc, view and strip do not own what they point to: whoever closes the document must set
// them to null, and Reopen fills them again. The helpers build on each other: Reopen gives a fresh
// marker, Activate picks the pane, Arrange prepares the selection and Snapshot records the result.
class CommandWalk : public mviewtest::ViewTest {
 protected:
  void SetUp() override {
    apptest::Program::SetUp();
    // The settings are written before Start, so that they are in place when InitInstance runs. No
    // last file is opened by itself, and the two "show ... dlg" settings are off because the rows
    // for Duplicate and Incremental Rotate expect a changed marker and no dialog.
    settings->WriteInt("User", "OpenLastFile", 0);
    settings->WriteInt("WindowSettings", "MDIMax", 0);
    settings->WriteInt("User", "show inc rotate dlg", 0);
    settings->WriteInt("User", "show duplicate offset dlg", 0);
    // Done before the program object exists; TearDown undoes it before the base class destroys
    // that object.
    JoinNeighbours();
    ASSERT_TRUE(Start({}));
    clock = std::make_unique<platform::ManualClock>(1000);
    // An earlier test may have left something on the clipboard, and start-up may have logged
    // messages. Both are emptied so that they are not put down to the first command.
    platform::Clipboard().Empty();
    platform::TakeLoggedErrors();
    shirt = WriteShirt();
  }
  void TearDown() override {
    LeaveNeighbours();
    ViewTest::TearDown();
  }

  // The sample marker opened afresh in one window.
  void Reopen() {
    // Clearing the modified flags first drops the edits of the row before, so that closing has no
    // unsaved change to deal with.
    for (CKestromDoc* d : Documents()) d->SetModifiedFlag(FALSE);
    app->CloseAllDocuments();
    qttest::Settle();
    // Closing has destroyed what these pointed to. They are null until OpenFile sets them for the
    // new document.
    doc = nullptr;
    view = nullptr;
    // Written again: a row may have saved over it.
    shirt = WriteShirt();
    OpenFile(shirt);
    strip = nullptr;
    // The document has several views, and the strip is the one of type CKestromView. The loop
    // stops at the first match.
    for (POSITION pos = doc->GetFirstViewPosition(); pos && !strip;)
      strip = dynamic_cast<CKestromView*>(doc->GetNextView(pos));
    // In a helper, a failing ASSERT returns from the helper only; the calling test goes on.
    ASSERT_NE(strip, nullptr);
  }
  // Reached through view, which therefore must not be null. The result is null when the parent is
  // another kind of frame, and Activate then leaves the active view alone.
  CTableChildFrame* Frame() const {
    return dynamic_cast<CTableChildFrame*>(view->GetWindow()->GetParentFrame());
  }
  void Activate(Pane pane) {
    // The cast gives both branches of the conditional one pointer type, since the two views are of
    // different classes.
    if (CTableChildFrame* f = Frame()) f->SetActiveView(pane == Pane::strip ? static_cast<CView*>(strip) : view);
    Dispatch();
  }
  // Gives null when no pattern has the name. The tests use the result directly, so they ask for
  // names the sample marker contains.
  EPattern* PatternNamed(const char* name) const {
    for (POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition(); pos;) {
      EPattern* p = doc->m_Project.m_Patterns.GetNextPattern(pos);
      if (p->GetName() == name) return p;
    }
    return nullptr;
  }
  // Selects the named pattern and deselects the others; a null name deselects them all, and the
  // test of name comes first so that null is not compared. It sets just the flags: a test that
  // depends on the project's selection counts calls CountSel afterwards.
  void SelectOnly(const char* name) {
    for (POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition(); pos;) {
      EPattern* p = doc->m_Project.m_Patterns.GetNextPattern(pos);
      p->SetSelected(name && p->GetName() == name);
    }
  }
  // Needs a current table with at least one copy on it. After the emptyTable setup there is none
  // to return.
  Copy* FirstCopy() const { return Table()->GetCopyList().GetCopyAt(Table()->GetCopyList().GetHeadPosition()); }
  // Selects the copy by mouse, as a user would, and not by its flag, so that whatever the view
  // does on a click happens too. The table is made active first, since the click is meant for it.
  void ClickFirstCopy() {
    Activate(Pane::table);
    point2d low, high;
    FirstCopy()->MinMaxPts(low, high);
    // The click goes to the middle of the copy's bounding box: corners (2, 4) and (6, 10) give (4,
    // 7).
    const QPoint at = At((low + high) / 2.0);
    Press(at);
    Release(at);
    Dispatch();
  }

  // Brings the marker into the state a row asks for. Some cases switch the active pane or send
  // commands of their own, so the caller activates the row's pane again afterwards. Except for
  // closed, the document is still open at the end.
  void Arrange(Before setup) {
    switch (setup) {
      case Before::none: break;
      case Before::pattern: SelectOnly("Front"); break;
      case Before::patterns:
        for (POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition(); pos;)
          doc->m_Project.m_Patterns.GetNextPattern(pos)->SetSelected(true);
        break;
      case Before::newPatterns: {
        // The sample's own patterns are deselected first, so that the selection is exactly the two
        // new rectangles. Those have no copies yet, which the slicer row needs.
        SelectOnly(nullptr);
        for (int i = 0; i < 2; ++i) {
          EPattern* p = markertest::RectPattern(4, 3);
          p->SetName(i ? "Plain B" : "Plain A");
          p->SetSelected(true);
          doc->m_Project.m_Patterns.AddTail(p);
        }
        break;
      }
      case Before::copy:
        // Both limits are lifted before the click: the rotation constraint would stand in the way
        // of the rotate rows, and a filled quota in the way of Duplicate.
        FirstCopy()->GetPattern()->SetRotConstraint(0);
        FirstCopy()->GetPattern()->SetCopiesRequired(9);
        ClickFirstCopy();
        break;
      case Before::copies:
        // Set by flag, since a plain click reaches a single copy.
        for (POSITION pos = Table()->GetCopyList().GetHeadPosition(); pos;)
          Table()->GetCopyList().GetNextCopy(pos)->SetSelected(true);
        break;
      case Before::aligned: {
        Copy* c = FirstCopy();
        EPattern* p = c->GetPattern();
        // Gives the pattern's first two entities the alignment marks 1 and 2, for the two Align
        // commands. The loop ends when side reaches 3, or earlier if the pattern has fewer
        // entities.
        int side = 1;
        for (POSITION pos = p->GetEntList().GetHeadPosition(); pos && side <= 2; ++side)
          p->GetEntList().GetNextEntity(pos)->SetAlign(static_cast<unsigned>(side));
        p->SetRotConstraint(0);
        // The copy is turned a little so that there is something to straighten: on a copy already
        // at zero, rotating to zero would change nothing and the row would fail.
        angle turn(0.3);
        c->Rotate(turn);
        // Follows the change of angle and comes before the click, which reads the copy's bounding
        // box.
        c->UpdateData();
        ClickFirstCopy();
        break;
      }
      case Before::overlap: {
        CCopyList& list = Table()->GetCopyList();
        // GetNextCopy moves pos on, so the two calls give the first and the second copy; the table
        // must hold at least two.
        POSITION pos = list.GetHeadPosition();
        Copy* a = list.GetNextCopy(pos);
        Copy* b = list.GetNextCopy(pos);
        // Both copies now have the same position. It is set directly and not by dragging, so the
        // overlap does not depend on the nesting mode.
        b->SetPosition(a->GetPosition());
        b->UpdateData();
        break;
      }
      case Before::outside: {
        Copy* c = FirstCopy();
        // Keeps x and moves only y, far enough to leave the material.
        c->SetPosition(point2d(c->GetPosition().x, 30.0));
        c->UpdateData();
        break;
      }
      case Before::emptyTable:
        // The new table is current and empty, so the nesting rows have room to place the selected
        // "Front", and the rows for the previous table have one to go back to.
        doc->NewTable();
        SelectOnly("Front");
        break;
      case Before::copiedCopies:
        ClickFirstCopy();
        Command(ID_EDIT_COPY);
        break;
      case Before::copiedPattern:
        SelectOnly("Front");
        // Copy acts on the active pane: with the strip active it takes the pattern, with the table
        // active it would be asked about copies.
        Activate(Pane::strip);
        Command(ID_EDIT_COPY);
        break;
      case Before::zoomed:
        Activate(Pane::strip);
        // Sent as a command and not set on the view, so that Zoom All has a real zoom to undo.
        Command(ID_ZOOM_IN);
        break;
      case Before::zoomTool:
        Activate(Pane::strip);
        Command(ID_TOOL_ZOOM);
        break;
      // Set directly, so that the row for inches finds another unit current and its check mark can
      // turn. The value fits the row for feet, whose id is ID_UNITS_INCHES + 3.
      case Before::feet: CTaskManager::Units.m_nType = 3; break;
      case Before::twoWindows: {
        // Opening a document brings its window to the front. The first window is remembered and
        // activated again, so that choosing "&2 b.pat" has a window to bring forward.
        CMDIChildWnd* first = Main()->MDIGetActive();
        ASSERT_NE(app->OpenDocumentFile(WriteShirt("b.pat").c_str()), nullptr);
        Main()->MDIActivate(first);
        qttest::Settle();
        break;
      }
      case Before::tenWindows:
        // Together with the marker this makes eleven windows, enough for the Window menu to show
        // its "&Windows..." entry.
        for (int i = 0; i < 10; ++i) app->OnFileNew();
        break;
      case Before::grouped:
        // Reuses the patterns setup and then groups through the command itself, so Ungroup meets a
        // group made the way a user makes it.
        Arrange(Before::patterns);
        Activate(Pane::strip);
        Command(ID_GROUP);
        break;
      case Before::nestle:
        Activate(Pane::table);
        Command(ID_NESTLE);
        break;
      // The new material becomes the current one, so choosing "Shirting", the first, changes the
      // current material.
      case Before::twoMaterials: Command(ID_NEW_MATERIAL); break;
      case Before::white: Command(ID_COLOR_WHITE); break;
      case Before::closed:
        // As in Reopen, the flag is cleared before closing and the pointers afterwards. The walk
        // sees the null doc and does not try to activate a pane.
        doc->SetModifiedFlag(FALSE);
        app->CloseAllDocuments();
        qttest::Settle();
        doc = nullptr;
        view = nullptr;
        strip = nullptr;
        break;
    }
    Dispatch();
  }

  State Snapshot() {
    // A command may have closed the marker.
    const std::vector<CKestromDoc*> open = Documents();
    // The old pointer is looked up by value among the open documents and not followed, which is
    // allowed even when the document has already been destroyed.
    if (std::find(open.begin(), open.end(), doc) == open.end()) {
      doc = nullptr;
      view = nullptr;
      strip = nullptr;
    }
    State s;
    std::ostringstream marks, selection, views, bars, windows, documents;
    // An untitled document has an empty path but still adds its semicolon, so File New shows as a
    // change: "a.pat;" becomes "a.pat;;" with the folder left out.
    for (CKestromDoc* d : Documents()) documents << d->GetPathName().c_str() << ";";
    if (doc && view) {
      // What Save would write, through the document (the editor may hold a pattern).
      CMemFile mem;
      mem.SetFilePath("project.pat");
      {
        // The inner block ends the archive before Detach takes the buffer from the file. Taken
        // earlier, the buffer could lack bytes the archive still held.
        CArchive ar(&mem, CArchive::store, doc);
        doc->Serialize(ar);
        ar.Flush();
      }
      s.model = mem.Detach();
      CProject& p = doc->m_Project;
      // Which material and table are current is recorded apart from the saved bytes, so that a
      // command which only switches between them counts as a change. The slashes keep neighbours
      // apart: 1 and 12 must not read like 11 and 2.
      marks << p.GetCurMaterialIndex() << "/" << p.m_Materials.GetCount() << "/" << p.GetCurTableIndex();
      if (Material* m = p.GetCurMaterial()) marks << "/" << m->GetNumTables();
      // One digit for each pattern, a bar, then one digit for each copy on the current table:
      // "10|01" means the first of two patterns and the second of two copies.
      for (POSITION pos = p.m_Patterns.GetHeadPosition(); pos;)
        selection << p.m_Patterns.GetNextPattern(pos)->IsSelected();
      selection << "|";
      if (CTable* t = Table())
        for (POSITION pos = t->GetCopyList().GetHeadPosition(); pos;) {
          Copy* c = t->GetCopyList().GetNextCopy(pos);
          selection << c->IsSelected();
          // The error flags go into marks, since the two commands that show errors are rows with
          // the model effect and may leave the saved bytes as they were.
          marks << c->IsOverlapping() << c->IsOutOfBounds();
        }
      if (CTable* t = Table()) marks << "/" << t->GetBumpLineSize();
      // Zooming shows in the transform's entries or the origin, a change of tool in the tool's id
      // and class name, and a change of colour or nest mode in the values after them. The view
      // rows compare the whole string, so any of these is enough.
      const double* m = strip->m_pTfm->GetMatrix();
      views << m[0] << "," << m[4] << "," << strip->m_DC.GetOrigin().x << "," << strip->m_DC.GetOrigin().y << ",";
      // The strip may have no current tool; 99999 and "none" then hold the place, so that the
      // fields after them stay in line.
      views << (strip->GetTool() ? strip->GetTool()->m_nID : 99999) << ","
            << (strip->GetTool() ? strip->GetTool()->GetRuntimeClass()->m_lpszClassName : "none") << ",";
      views << strip->m_DC.GetBkColor() << "," << view->m_DC.GetBkColor() << "," << view->GetCurrentMode() << ","
            << view->GetShownMode();
      // The ruler belongs to the marker's frame, so it is recorded only while a marker is open;
      // the bars of the main frame below are recorded in either case.
      if (CTableChildFrame* f = Frame()) bars << f->IsRulerVisible();
    }
    CMainFrame* main = Main();
    // The casts give the list one element type, as the bars are of different classes. This list
    // has eight bars: the seven that Buttons reads and m_wndNestBar. A bar without a window counts
    // as hidden.
    for (CControlBar* b : {static_cast<CControlBar*>(&main->m_wndMainBar), static_cast<CControlBar*>(&main->m_wndToolsBar),
                           static_cast<CControlBar*>(&main->m_wndNestModeBar),
                           static_cast<CControlBar*>(&main->m_wndRotationBar),
                           static_cast<CControlBar*>(&main->m_wndGroupBar),
                           static_cast<CControlBar*>(&main->m_wndOverlapBar),
                           static_cast<CControlBar*>(&main->m_wndMaterialBar),
                           static_cast<CControlBar*>(&main->m_wndNestBar)})
      bars << (b->GetSafeHwnd() && b->IsVisible());
    bars << (main->GetFileTree() && main->GetFileTree()->IsWindowVisible());
    for (CMDIChildWnd* c : main->GetMDIChildren()) {
      const QRect r = c->GetSubWindow() ? c->GetSubWindow()->geometry() : QRect();
      // The last digit says whether the window is the active one, so bringing another forward
      // shows even if no window moves: "0,0,400,3001;" is a window 300 high that is active.
      windows << r.x() << "," << r.y() << "," << r.width() << "," << r.height() << (c == main->MDIGetActive())
              << ";";
    }
    s.marks = marks.str();
    s.selection = selection.str();
    s.view = views.str();
    s.bars = bars.str();
    s.windows = windows.str();
    s.documents = documents.str();
    return s;
  }

  // Every command id the menus (with their pop-ups opened), keys, bars and pop-ups hold.
  void WalkMenu(CMenu* menu, std::map<UINT, std::set<std::string>>& texts) {
    // Comes before the items are counted, because opening a pop-up can fill in or reword its
    // entries.
    Items(menu);
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
      // A submenu has no command of its own, so the walk goes into it and moves on.
      if (CMenu* sub = menu->GetSubMenu(i)) {
        WalkMenu(sub, texts);
        continue;
      }
      const UINT id = menu->GetMenuItemID(i);
      // Separators have the id 0.
      if (id == 0) continue;
      CString text;
      menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      // A set, because one id can stand in several menus under different texts; a row matches if
      // its text is among them.
      texts[id].insert(text.c_str());
    }
  }
  std::map<UINT, std::set<std::string>> MenuTexts() {
    std::map<UINT, std::set<std::string>> texts;
    CMenu* bar = Main()->GetMenu();
    // Without a menu bar the loop does not run and the map stays empty, which the test reports as
    // commands missing from the menus.
    for (int i = 0; bar && i < bar->GetMenuItemCount(); ++i)
      if (CMenu* sub = bar->GetSubMenu(i)) WalkMenu(sub, texts);
    return texts;
  }
  std::map<UINT, std::set<std::string>> Keys() {
    std::map<UINT, std::set<std::string>> keys;
    if (const std::vector<AccelRes>* table = FindAcceleratorRes(IDR_MAINFRAME))
      for (const AccelRes& a : *table) keys[a.cmd].insert(KeyName(a));
    return keys;
  }
  std::set<UINT> Buttons() {
    std::set<UINT> ids;
    CMainFrame* m = Main();
    for (CToolBar* bar : {static_cast<CToolBar*>(&m->m_wndMainBar), static_cast<CToolBar*>(&m->m_wndToolsBar),
                          static_cast<CToolBar*>(&m->m_wndNestModeBar), static_cast<CToolBar*>(&m->m_wndRotationBar),
                          static_cast<CToolBar*>(&m->m_wndGroupBar), static_cast<CToolBar*>(&m->m_wndOverlapBar),
                          static_cast<CToolBar*>(&m->m_wndMaterialBar)})
      for (int i = 0; i < bar->GetCount(); ++i) {
        UINT id = 0, style = 0;
        int image = 0;
        bar->GetButtonInfo(i, id, style, image);
        // Separators are part of the bar's count and are recognised by their style, not by their
        // id.
        if (!(style & TBBS_SEPARATOR)) ids.insert(id);
      }
    return ids;
  }
  static std::map<UINT, std::string> PopupTexts(UINT menuId) {
    std::map<UINT, std::string> texts;
    CMenu menu;
    // The pop-up is the first submenu of the loaded menu. Its texts come straight from the
    // resource, before an update handler rewords them, which is why a row keeps popupText apart
    // from menu: Undo reads "Ctrl+Z" here and "Ctrl-Z" in the menu bar. A menu that cannot be
    // loaded gives an empty map.
    if (!menu.LoadMenu(menuId) || !menu.GetSubMenu(0)) return texts;
    CMenu* popup = menu.GetSubMenu(0);
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
      CString text;
      popup->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      if (popup->GetMenuItemID(i) != 0) texts[popup->GetMenuItemID(i)] = text.c_str();
    }
    return texts;
  }

  std::string shirt;
  CKestromView* strip = nullptr;
};

// The label that SCOPED_TRACE adds to a failure. It uses the menu text, else the pop-up text, else
// "(button)" for a row that has neither.
std::string Name(const Row& r) {
  return std::to_string(r.id) + " " + (r.menu ? r.menu : r.popupText ? r.popupText : "(button)");
}

}  // namespace

// Compares the table and the program in both directions: first each row is looked up where it says
// it is, then the ids found in menus, keys, bars and pop-ups are looked up in the table. No listed
// command is run, apart from those that Arrange sends to prepare a row.
TEST_F(CommandWalk, EveryCommandIsWhereItsRowSaysWithItsTextAndKey) {
  Reopen();
  // Collected once for the plain marker. Rows whose menu entry depends on open windows or recent
  // files collect the menus again after their setup.
  const auto texts = MenuTexts();
  const auto keys = Keys();
  const std::set<UINT> buttons = Buttons();
  const auto popup231 = PopupTexts(P231), popup243 = PopupTexts(P243);
  std::set<UINT> listed;
  for (const Row& r : Rows()) {
    SCOPED_TRACE(Name(r));
    listed.insert(r.id);
    EXPECT_TRUE(r.menu || r.key || r.button || r.popup) << "a command no one reaches";
    if (r.menu) {
      // The lists of windows and recent files show what the row's setup leaves.
      const bool listed = r.setup == Before::closed || r.setup == Before::twoWindows || r.setup == Before::tenWindows;
      // Inside this block the name listed means the flag, not the set of ids outside it. The
      // marker is opened afresh first, so that windows left by the row before do not shift the
      // numbering in the lists.
      if (listed) {
        Reopen();
        Arrange(r.setup);
      }
      const auto shown = listed ? MenuTexts() : texts;
      auto it = shown.find(r.id);
      // An ASSERT and not an EXPECT, because the next line follows the iterator.
      ASSERT_NE(it, shown.end()) << "not in the menus";
      EXPECT_TRUE(it->second.count(r.menu)) << "menu text " << *it->second.begin();
    }
    if (r.key) {
      auto it = keys.find(r.id);
      ASSERT_NE(it, keys.end()) << "no key";
      EXPECT_TRUE(it->second.count(r.key)) << "key " << *it->second.begin();
    }
    // Also catches a button that appeared on a bar while its row still says false.
    EXPECT_EQ(buttons.count(r.id) != 0, r.button);
    if (r.popup) {
      const auto& popup = r.popup == P231 ? popup231 : popup243;
      auto it = popup.find(r.id);
      ASSERT_NE(it, popup.end()) << "not in pop-up " << r.popup;
      EXPECT_EQ(it->second, r.popupText);
    }
  }
  // Every item the workspace offers has its row; the lists of materials, tables,
  // windows and recent files have one for their first entry.
  auto dynamic = [](UINT id) {
    // The first material, table and recent file lie outside these ranges and so need a row; the
    // entries after them are exempt. The numbered window entries are exempt from the first on, but
    // AFX_IDM_WINDOW_LIST itself is not.
    return (id > MaterialView::ID_MATERIAL_FIRST && id <= MaterialView::ID_MATERIAL_LAST) || (id > MaterialView::ID_TABLE_FIRST && id <= MaterialView::ID_TABLE_LAST) ||
           (id >= AFX_IDM_FIRST_MDICHILD && id < AFX_IDM_WINDOW_LIST) || (id > ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST);
  };
  // The way back, from the program to the table. It uses the menus collected at the start, so the
  // lists that a row's setup made longer play no part.
  for (const auto& [id, text] : texts)
    if (!dynamic(id)) { EXPECT_TRUE(listed.count(id)) << "menu item without a row: " << id << " " << *text.begin(); }
  for (const auto& [id, key] : keys) EXPECT_TRUE(listed.count(id)) << "key without a row: " << *key.begin();
  for (UINT id : buttons) EXPECT_TRUE(listed.count(id)) << "button without a row: " << id;
  for (const auto& [id, text] : popup231) EXPECT_TRUE(listed.count(id)) << "pop-up 231 item without a row: " << text;
  for (const auto& [id, text] : popup243) EXPECT_TRUE(listed.count(id)) << "pop-up 243 item without a row: " << text;
  EXPECT_TRUE(platform::TakeLoggedErrors().empty());
}

// Takes each row through the same steps: fresh marker, setup, update handler, handler lookup,
// snapshot, command, second snapshot and comparison. Starting afresh keeps one command's edits out
// of the next row; settings and the current unit are not reset between rows.
TEST_F(CommandWalk, EveryCommandHasAHandlerItsUpdateAndDoesItsWork) {
  for (const Row& r : Rows()) {
    if (r.id == ID_APP_EXIT) continue;  // the last row of its own
    SCOPED_TRACE(Name(r));
    Reopen();
    // Activated before the setup, which may send commands, and again after it, since clicks and
    // commands there can move to the other pane. The second call is skipped when the setup closed
    // the marker.
    Activate(r.pane);
    Arrange(r.setup);
    if (doc) Activate(r.pane);
    // Recorded before the command as the reference for check marks, which are compared with a
    // second record taken after it.
    CRecordCmdUI before = Update(r.id);
    EXPECT_FALSE(before.Untouched()) << "no update handler";
    if (r.effect == Effect::greyed) {
      EXPECT_EQ(before.enabled, 0);
      continue;
    }
    AFX_CMDHANDLERINFO info;
    // With a handler-info argument OnCmdMsg only looks for a handler on the command route and does
    // not run it. The command itself is sent further down.
    EXPECT_TRUE(Main()->OnCmdMsg(r.id, CN_COMMAND, nullptr, &info)) << "no handler on the route";
    EXPECT_NE(before.enabled, 0) << "disabled";
    const State was = Snapshot();
    std::vector<std::string> dialogs;
    qt::ScriptedModals modals;
    // Up to three dialogs in a row are cancelled, and their captions kept. Cancelling stops a
    // dialog from changing the marker, so a dialog row proves that it opens with the right caption
    // and nothing more.
    for (int i = 0; i < 3; ++i)
      modals.Then([&](CWidgetWnd& d) {
        dialogs.push_back(d.GetWindowTextString().str());
        qttest::Picture(d.GetWidget(), QString::fromStdString(dialogs.back()));
        qt::ClickButton(d, IDCANCEL);
      });
    platform::ScriptedMessageBoxes boxes;
    // Questions are answered with Yes so that the command carries on to its effect; Duplicate, for
    // instance, warns of an overflow first. File dialogs are cancelled, so the file rows show that
    // one opens and write nothing.
    boxes.Answer(IDYES).Answer(IDYES);
    platform::ScriptedFileDialogs files;
    files.Cancel().Cancel();
    Command(r.id);
    Dispatch();
    const State now = Snapshot();
    const CRecordCmdUI after = Update(r.id);
    switch (r.effect) {
      // Either is enough: a switch of table may show in marks alone, an edit of a copy in the
      // saved bytes alone.
      case Effect::model: EXPECT_TRUE(was.model != now.model || was.marks != now.marks); break;
      case Effect::selection: EXPECT_NE(was.selection, now.selection); break;
      case Effect::view: EXPECT_NE(was.view, now.view); break;
      case Effect::bars: EXPECT_NE(was.bars, now.bars); break;
      case Effect::windows: EXPECT_NE(was.windows, now.windows); break;
      case Effect::documents: EXPECT_NE(was.documents, now.documents); break;
      case Effect::check: EXPECT_NE(before.check, after.check); break;
      // Comparing the whole list demands exactly one dialog, not just that the caption was among
      // several.
      case Effect::dialog: EXPECT_EQ(dialogs, std::vector<std::string>{r.what}); break;
      case Effect::file: EXPECT_EQ(files.shown.size(), 1u); break;
      case Effect::message: EXPECT_EQ(boxes.LastText(), r.what); break;
      case Effect::nesting:
        ASSERT_NE(doc, nullptr);
        // The nesting window is not modal, so the scripts above do not see it and it is still open
        // here. It is found through the document and cancelled, and its count must return to zero
        // before the next row closes the marker.
        ASSERT_EQ(doc->GetNestDialogCount(), 1);
        if (auto* window = dynamic_cast<CWidgetWnd*>(doc->GetNestDialogs().front())) qt::ClickButton(*window, IDCANCEL);
        Dispatch();
        EXPECT_EQ(doc->GetNestDialogCount(), 0);
        break;
      case Effect::plot: {
        bool shown = false;
        // The status window is not modal either and is found by its title among the visible
        // top-level windows. The jobs are then stopped so that they do not run on into the next
        // row.
        for (QWidget* w : QApplication::topLevelWidgets()) shown = shown || (w->isVisible() && w->windowTitle() == "Plot");
        EXPECT_TRUE(shown) << "no status window";
        ThePlotter()->StopJobs();
        Dispatch();
        break;
      }
      case Effect::saved: {
        ASSERT_NE(doc, nullptr);
        EXPECT_FALSE(doc->IsModified());
        CProject reread;
        CString error;
        // Read back from disk into a separate project. Two tables are the sample's one and the
        // empty one the setup added, so the count shows that the change reached the file.
        ASSERT_TRUE(OpenProject(shirt.c_str(), reread, false, error)) << error.c_str();
        EXPECT_EQ(reread.GetCurMaterial()->GetNumTables(), 2);
        break;
      }
      case Effect::clipboard:
        EXPECT_TRUE(platform::Clipboard().IsFormatAvailable(::RegisterClipboardFormat("Patterns")));
        break;
      case Effect::nothing: break;
      case Effect::greyed: break;
    }
    // The text after the check is evaluated only on failure, when the list has an element for
    // front to return.
    if (r.effect != Effect::dialog) { EXPECT_TRUE(dialogs.empty()) << "dialog " << dialogs.front(); }
    // A row's text besides a change is the question the command asks on its way.
    const bool asks = r.effect == Effect::message || (r.what && r.effect != Effect::dialog);
    // For Duplicate, a model row with a text, this checks the question in addition to the changed
    // marker. Message rows were already compared in the switch.
    if (asks && r.effect != Effect::message) { EXPECT_EQ(boxes.LastText(), r.what); }
    // A row without a text must run without any box, even one that Yes would have dismissed.
    if (!asks) { EXPECT_EQ(boxes.shown.size(), 0u) << "box " << boxes.LastText(); }
    if (r.effect != Effect::file) { EXPECT_TRUE(files.shown.empty()); }
    EXPECT_EQ(modals.unexpected + boxes.unexpected + files.unexpected, 0);
    // Taking the errors also empties the log, so an error is reported with the row that caused it.
    EXPECT_EQ(platform::TakeLoggedErrors(), std::vector<std::string>{});
  }
  // File Exit last: it ends the program.
  Reopen();
  // Run after the loop because it destroys the main window, which the other rows need.
  Command(ID_APP_EXIT);
  qttest::Settle();
  EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(CommandWalk, EveryToolBarButtonSaysWhatItDoesInItsTipAndInTheStatusBar) {
  Reopen();
  CMainFrame* m = Main();
  QStatusBar* status = m->GetMainWindow()->statusBar();
  ASSERT_NE(status, nullptr);
  int buttons = 0;
  for (CToolBar* bar : {static_cast<CToolBar*>(&m->m_wndMainBar), static_cast<CToolBar*>(&m->m_wndToolsBar),
                        static_cast<CToolBar*>(&m->m_wndNestModeBar), static_cast<CToolBar*>(&m->m_wndRotationBar),
                        static_cast<CToolBar*>(&m->m_wndGroupBar), static_cast<CToolBar*>(&m->m_wndOverlapBar),
                        static_cast<CToolBar*>(&m->m_wndMaterialBar)}) {
    QToolBar* tb = bar->GetToolBar();
    ASSERT_NE(tb, nullptr);
    for (QAction* a : tb->actions()) {
      // Separators and embedded widgets are not command buttons and are not held to the rules for
      // tips and icons.
      if (a->isSeparator() || qobject_cast<QWidgetAction*>(a)) continue;
      ++buttons;
      SCOPED_TRACE(a->data().toUInt());
      bool number = false;
      // A tip that reads as a whole number would be a bare id standing where the text belongs.
      a->toolTip().toInt(&number);
      EXPECT_FALSE(number) << a->toolTip().toStdString();
      EXPECT_GT(a->toolTip().size(), 2);
      // Each button has a face of its own.
      EXPECT_FALSE(a->icon().isNull());
      // Under the mouse the status bar tells what the command does.
      a->showStatusText(tb);
      EXPECT_EQ(status->currentMessage(), a->statusTip());
      // The status bar has to say more than the tip, so the same text used for both fails.
      EXPECT_GT(a->statusTip().size(), a->toolTip().size()) << a->statusTip().toStdString();
    }
  }
  // Keeps the test from passing on empty or half-filled bars, where the loop would have little to
  // check.
  EXPECT_GE(buttons, 40);
  EXPECT_TRUE(platform::TakeLoggedErrors().empty());
}

TEST_F(CommandWalk, CascadeLeavesEachMarkerWindowAUsableSize) {
  Reopen();
  Arrange(Before::twoWindows);
  Command(ID_WINDOW_CASCADE);
  Dispatch();
  const QSize area = Main()->GetMdiArea()->viewport()->size();
  const std::vector<CMDIChildWnd*> children = Main()->GetMDIChildren();
  ASSERT_EQ(children.size(), 2u);
  for (CMDIChildWnd* c : children) {
    const QRect r = c->GetSubWindow()->geometry();
    // Two thirds of the area in both directions: in an area 900 wide a window must be at least 600
    // wide.
    EXPECT_GE(r.width(), area.width() * 2 / 3);
    EXPECT_GE(r.height(), area.height() * 2 / 3);
    EXPECT_LE(r.right(), area.width());
  }
  // Stepped: the one in front below and right of the one behind.
  EXPECT_GT(children[0]->GetSubWindow()->geometry().top(), children[1]->GetSubWindow()->geometry().top());
}

TEST_F(CommandWalk, TheStatusBarNamesTheTablesSelectionWhileTheTableHasTheFocus) {
  Reopen();
  Activate(Pane::table);
  CKRStatusBar& bar = Main()->m_wndStatusBar;
  auto name = [&] {
    // The pane is read right after this update, because the selection changes made directly on the
    // copies below do not refresh the bar by themselves.
    Update(MaterialView::ID_PANE_ROTATION);
    return bar.GetPaneText(bar.CommandToIndex(ID_PANE_PATTERN)).str();
  };
  EXPECT_EQ(name(), "No Selection");
  Arrange(Before::copies);
  Activate(Pane::table);
  EXPECT_EQ(name(), "Multiple Selection");
  // Back to a single copy by flag. With exactly one selected, the pane shows the name of that
  // copy's pattern.
  for (POSITION pos = Table()->GetCopyList().GetHeadPosition(); pos;) Table()->GetCopyList().GetNextCopy(pos)->SetSelected(false);
  FirstCopy()->SetSelected(true);
  EXPECT_EQ(name(), FirstCopy()->GetPattern()->GetName().str());
}

TEST_F(CommandWalk, SaveAsJoinsTheRecentFilesAndCloseTakesTheMarkersMenusAndMaterialAlong) {
  Reopen();
  const std::string renamed = Path("renamed.pat");
  platform::ScriptedFileDialogs files;
  // One path is queued for the file dialog that Save As opens.
  files.Choose(renamed.c_str());
  Command(ID_FILE_SAVE_AS);
  // Guards the access to entry 0 on the next line.
  ASSERT_GT(app->RecentFiles().GetSize(), 0);
  EXPECT_EQ(app->RecentFiles()[0].str(), renamed);
  EXPECT_NE(Main()->m_wndMaterialBar.GetMaterialList().GetCount(), 0);
  // The marker has just been saved under its new name, so closing has no unsaved change to ask
  // about.
  Command(ID_FILE_CLOSE);
  Dispatch();
  EXPECT_TRUE(Documents().empty());
  std::vector<std::string> titles;
  CMenu* bar = Main()->GetMenu();
  ASSERT_NE(bar, nullptr);
  for (int i = 0; i < bar->GetMenuItemCount(); ++i) {
    CString t;
    bar->GetMenuString(static_cast<UINT>(i), t, MF_BYPOSITION);
    titles.push_back(t.str());
  }
  // The menus that belong to a marker window are gone, and the main frame's own five remain in
  // this order.
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&View", "&Options", "&Window", "&Help"}));
  EXPECT_EQ(Main()->m_wndMaterialBar.GetMaterialList().GetCount(), 0);
  // Without a marker the command must still be answered, and answered as disabled.
  EXPECT_EQ(Update(ID_AUTO_NEST).enabled, 0);
  doc = nullptr;
  view = nullptr;
}

// The main frame lets the strip's pattern manager decide while a marker window is open.
TEST_F(CommandWalk, ThePatternCommandsEnablingIsTheManagersNotTheMainFrames) {
  Reopen();
  Activate(Pane::strip);
  SelectOnly("Front");
  // SelectOnly changes flags only; the counts are refreshed here, before the update handlers are
  // asked.
  doc->m_Project.CountSel();
  // Combine needs more than one pattern, while Duplicate is content with one. With every pattern
  // selected Combine is enabled too.
  EXPECT_EQ(Update(ID_COMBINE).enabled, 0);
  EXPECT_EQ(Update(ID_DUPLICATE).enabled, 1);
  Arrange(Before::patterns);
  doc->m_Project.CountSel();
  EXPECT_EQ(Update(ID_COMBINE).enabled, 1);
  SelectOnly(nullptr);
  doc->m_Project.CountSel();
  // With nothing selected, these commands must be switched off explicitly: a handler that left the
  // state unset would not give 0.
  for (UINT id : {ID_DUPLICATE, ID_ROTATE_ZERO, ID_ROTATE_PLUS90, ID_ROTATE_INC}) EXPECT_EQ(Update(id).enabled, 0) << id;
}

// A mouse event on the strip's window, as the event loop delivers it.
TEST_F(CommandWalk, ARightClickOnAPatternOffersItsPopupWhosePropertiesKeepAQuotaThroughSaveAndReopen) {
  Reopen();
  Activate(Pane::strip);
  QWidget* w = strip->GetViewWnd() ? dynamic_cast<CWidgetWnd*>(strip->GetViewWnd())->GetWidget() : nullptr;
  ASSERT_NE(w, nullptr);
  // P2P turns the pattern's position into device units and the origin of the strip's drawing area
  // is added: an origin of (20, 30) and a result of (100, 40) give the point (120, 70).
  const CPoint device = strip->m_DC.GetOrigin() + strip->m_pTfm->P2P(PatternNamed("Front")->GetPosition());
  const QPoint at(device.x, device.y);
  auto mouse = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
    // The last button argument is what is held after the event, as Qt defines it: the right button
    // for the press, none for the release. sendEvent delivers at once, so the event may live on
    // the stack.
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  std::vector<std::string> offered;
  // The hook takes the place of the pop-up's own mouse tracking. It notes the items, with "-" for
  // separators, and returns the id that counts as chosen. It is static, so it is removed after the
  // click, before later menus could meet it.
  CMenu::SetTrackHook([&](CMenu& menu, CPoint) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      CString text;
      menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      offered.push_back(menu.GetMenuItemID(i) ? text.str() : "-");
    }
    return ID_PATTERN_PROPERTIES;
  });
  std::string caption;
  qt::ScriptedModals modals;
  modals.Then([&](CWidgetWnd& d) {
    caption = d.GetWindowTextString().str();
    // A dialog that is not a property sheet makes this reference cast throw, which fails the test.
    auto& sheet = dynamic_cast<CPropertySheet&>(d);
    for (int i = 0; i < sheet.GetPageCount(); ++i)
      if (auto* quotas = dynamic_cast<PatPropQuotaMult*>(sheet.GetPage(i))) {
        // The quota page is found by its type, wherever it stands in the sheet, and made active
        // before its field is used, since a page's controls are created when it is first shown.
        sheet.SetActivePage(i);
        quotas->GetDlgItem(1015)->SetWindowText("7");
      }
    qt::ClickButton(d, IDOK);
  });
  // A move without buttons comes first, as with a real mouse, before the press and the release at
  // the same point.
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
  mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
  mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
  Dispatch();
  CMenu::SetTrackHook(nullptr);
  // Undo and Redo as their update handlers show them, with nothing to undo.
  EXPECT_EQ(offered, (std::vector<std::string>{"&Undo\tCtrl-Z", "&Redo\tCtrl-Y", "-", "Properties..."}));
  EXPECT_EQ(caption, "Pattern Properties");
  // The same value is checked three steps apart: in memory after OK here, and once more after the
  // file has been saved, closed and read again.
  EXPECT_EQ(PatternNamed("Front")->GetCopiesRequired(), 7);
  Command(ID_FILE_SAVE);
  EXPECT_FALSE(doc->IsModified());
  app->CloseAllDocuments();
  qttest::Settle();
  // The closed document took these with it; OpenFile sets them for the reopened one.
  doc = nullptr;
  view = nullptr;
  OpenFile(shirt);
  EXPECT_EQ(PatternNamed("Front")->GetCopiesRequired(), 7);
  EXPECT_EQ(modals.unexpected, 0);
  EXPECT_TRUE(platform::TakeLoggedErrors().empty());
}

// The fit plug-in: without it in the settings the marker has no fit window; with it,
// the pattern editor's command on several selected patterns opens the fit window,
// whose Done hands the edited patterns back as one marker step.
class FitCommandWalk : public CommandWalk {
 protected:
  void SetUp() override {
    CommandWalk::SetUp();
    // The base class has already started a program without the plug-in. It is taken down and a
    // second one started after the setting is written, because the plug-in list is read at
    // start-up.
    app.reset();
    qttest::Settle();
    settings->WriteString("PlugIns", "Files", "TvcFitDll.dll");
    settings->WriteInt("User", "confirm cancel", 0);
    ASSERT_TRUE(Start({}));
    // Messages logged during the second start are dropped, so the tests see just those of the fit
    // window.
    platform::TakeLoggedErrors();
  }
  bool HasFitTemplate() const {
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;) {
      const CRuntimeClass* frame = app->GetNextDocTemplate(pos)->GetFrameClass();
      // Compared by class name, because the class belongs to the plug-in and its declaration is
      // not included here.
      if (frame && std::string(frame->m_lpszClassName) == "FitFrame") return true;
    }
    return false;
  }
  CView* FitViewOf(CKestromDoc* d) const {
    for (POSITION pos = d->GetFirstViewPosition(); pos;) {
      CView* v = d->GetNextView(pos);
      // Null when the document has no such view, which is also how the tests recognise that the
      // fit window has closed.
      if (std::string(v->GetRuntimeClass()->m_lpszClassName) == "FitView") return v;
    }
    return nullptr;
  }
  std::vector<std::string> TopLevelItems() {
    std::vector<std::string> items;
    CMenu* bar = Main()->GetMenu();
    for (int i = 0; bar && i < bar->GetMenuItemCount(); ++i) {
      CString text;
      bar->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      items.push_back(text.str());
    }
    return items;
  }
  // File Print's dialog, cancelled: 1 when it offers "Selection", 0 when not, -1 when
  // no dialog opened.
  int PrintOffersSelection() {
    qt::ScriptedModals modals;
    // Stays -1 if the callback does not run, so a dialog that failed to open is not mistaken for
    // one with the choice disabled.
    int offered = -1;
    modals.Then([&](CWidgetWnd& d) {
      offered = d.GetDlgItem(CPrintDialog::IDC_PRINT_SELECTION)->IsWindowEnabled() ? 1 : 0;
      qt::ClickButton(d, IDCANCEL);
    });
    Command(ID_FILE_PRINT);
    return offered;
  }
  void SelectTwo() {
    SelectOnly("Front");
    PatternNamed("Back")->SetSelected(true);
    // The counts are refreshed because the editor command depends on how many patterns are
    // selected.
    doc->m_Project.CountSel();
  }
};

TEST_F(CommandWalk, WithoutTheFitPlugInTheMarkerHasNoFitWindowAndNoError) {
  Reopen();
  Activate(Pane::strip);
  for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;) {
    const CRuntimeClass* frame = app->GetNextDocTemplate(pos)->GetFrameClass();
    // The counterpart of HasFitTemplate: this program was started without the plug-in in its
    // settings, so no template may have its frame.
    EXPECT_FALSE(frame && std::string(frame->m_lpszClassName) == "FitFrame");
  }
  EXPECT_TRUE(platform::TakeLoggedErrors().empty());
}

TEST_F(FitCommandWalk, TheEditorCommandOnTwoPatternsOpensTheFitWindowAndDoneIsOneMarkerStep) {
  ASSERT_TRUE(HasFitTemplate());
  Reopen();
  Activate(Pane::strip);
  SelectTwo();
  Command(ID_EDITOR);
  qttest::Settle();
  CView* fit = FitViewOf(doc);
  ASSERT_NE(fit, nullptr);
  CWnd* fitFrame = fit->GetViewWnd()->GetParentFrame();
  EXPECT_TRUE(fitFrame->IsWindowVisible());
  // The fit window takes the place of the table window, which is hidden and not closed, and has to
  // come back when the fit window ends.
  EXPECT_FALSE(Frame()->IsWindowVisible());
  const std::vector<std::string> items = TopLevelItems();
  EXPECT_NE(std::find(items.begin(), items.end(), "&Done"), items.end());
  EXPECT_NE(std::find(items.begin(), items.end(), "&Cancel"), items.end());
  // The fit window's own commands answer while it is active.
  EXPECT_EQ(Update(32772).check, 1);
  // Sending the command turns its check mark from 1 to 0, which shows that commands reach the fit
  // window and not just the marker's handlers.
  Command(32772);
  EXPECT_EQ(Update(32772).check, 0);
  Command(32917);
  // 33160 is the command sent further down to finish the fit window; it has to be available before
  // that.
  EXPECT_EQ(Update(33160).enabled, 1);
  EXPECT_EQ(Update(ID_EDIT_UNDO).enabled, 0);
  // The fit window opens with no working copy selected: nothing to print as a selection.
  EXPECT_EQ(PrintOffersSelection(), 0);

  platform::ScriptedMessageBoxes boxes;
  // Declines the question about saving the view as a pattern, so the step recorded below holds the
  // edited patterns alone.
  boxes.Answer(IDNO);
  Command(33160);
  qttest::Settle();
  EXPECT_EQ(FitViewOf(doc), nullptr);
  EXPECT_EQ(boxes.LastText(), "Do you want to save current view as a pattern?");
  EXPECT_TRUE(Frame()->IsWindowVisible());
  Activate(Pane::strip);
  // The Undo text names a single step for both patterns together.
  EXPECT_EQ(Update(ID_EDIT_UNDO).text, "&Undo Edit Multiple Patterns\tCtrl-Z");
  EXPECT_EQ(PrintOffersSelection(), 0);
  EXPECT_EQ(doc->m_nFlags, 0);
  EXPECT_EQ(boxes.unexpected, 0);
  EXPECT_TRUE(platform::TakeLoggedErrors().empty());
}

TEST_F(FitCommandWalk, CancelOfTheFitWindowLeavesTheMarkerAsItWas) {
  Reopen();
  Activate(Pane::strip);
  SelectTwo();
  // The address is kept to show that Cancel leaves the very same pattern object in the marker, not
  // an equal copy put in its place.
  EPattern* front = PatternNamed("Front");
  Command(ID_EDITOR);
  qttest::Settle();
  ASSERT_NE(FitViewOf(doc), nullptr);
  // This command leaves the fit window without handing anything back, so no undo step may exist
  // afterwards.
  Command(33632);
  qttest::Settle();
  EXPECT_EQ(FitViewOf(doc), nullptr);
  EXPECT_EQ(PatternNamed("Front"), front);
  Activate(Pane::strip);
  EXPECT_EQ(Update(ID_EDIT_UNDO).enabled, 0);
  EXPECT_TRUE(platform::TakeLoggedErrors().empty());
}

// The grader plug-in, loaded as the program loads it from its plug-in folder:
// "&Grader..." lands after "&Digitize with..." in the Tools menu, and its window opens
// from there on the selected pattern and closes with Cancel, the marker as it was.
TEST_F(CommandWalk, TheGraderOpensFromTheToolsMenuOnceItsPlugInIsLoaded) {
  // The environment has to name the program file; the plug-ins are looked for in a "plugins"
  // folder beside it. Without the variable the test fails here, before anything is loaded.
  const char* program = std::getenv("QM_PROGRAM");
  ASSERT_NE(program, nullptr);
  DllFuncList::SetPlugInFolder((std::filesystem::path(program).parent_path() / "plugins").string().c_str());
  // Loading comes first, as the document templates added on the next line come from the loaded
  // plug-in. On failure the list's own error text is reported.
  ASSERT_TRUE(app->m_DllFuncs.AddDll("TvcGradeDll.dll", &app->m_CmdManagers)) << app->m_DllFuncs.GetLastError().c_str();
  app->m_DllFuncs.AddDocTemplates(app.get(), RUNTIME_CLASS(CKestromDoc));
  // Turned off so that leaving the grader window below brings up no question, for which no answer
  // is scripted.
  settings->WriteInt("User", "confirm cancel", 0);
  // A table window made now merges the plug-in's items into the menu.
  Reopen();
  CMenu* tools = nullptr;
  for (int i = 0; i < Main()->GetMenu()->GetMenuItemCount(); ++i) {
    CString text;
    Main()->GetMenu()->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    // The menu is found by its title, because its place in the bar depends on which menus have
    // been merged.
    if (text == "&Tools") tools = Main()->GetMenu()->GetSubMenu(i);
  }
  ASSERT_NE(tools, nullptr);
  std::vector<std::string> items;
  for (int i = 0; i < tools->GetMenuItemCount(); ++i) {
    CString text;
    tools->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    items.push_back(text.str());
  }
  EXPECT_EQ(items, (std::vector<std::string>{"&Digitize with...", "&Grader...\tCtrl+G"}));
  Activate(Pane::strip);
  SelectOnly("Front");
  // Looked up by name, since the class lives in the plug-in. The lookup succeeds only once that
  // has been loaded.
  const CRuntimeClass* graderView = CRuntimeClass::FromName("GraderView");
  ASSERT_NE(graderView, nullptr);
  auto graderOpen = [&] {
    // The runtime-class pointers are compared directly, since a class has one such object.
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (doc->GetNextView(pos)->GetRuntimeClass() == graderView) return true;
    return false;
  };
  qt::ScriptedModals modals;
  // The dialog that appears on the way is cancelled, and the grader window must open all the same.
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });  // Grade Without A Library
  EPattern* front = PatternNamed("Front");
  EXPECT_EQ(Update(32811).enabled, 1);
  Command(32811);
  Dispatch();
  EXPECT_TRUE(graderOpen());
  Command(33632);
  Dispatch();
  EXPECT_FALSE(graderOpen());
  // The same object as before, so leaving the grader did not replace the pattern.
  EXPECT_EQ(PatternNamed("Front"), front);
  EXPECT_EQ(modals.unexpected, 0);
  // The folder is static state and is reset so that later tests do not look for plug-ins there.
  DllFuncList::SetPlugInFolder(nullptr);
}

}  // namespace test_commandwalk
