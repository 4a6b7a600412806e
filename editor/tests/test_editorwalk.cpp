// Every command of the pattern editor, walked as a user finds it: the table below lists
// each with its menu text in the main menu the editor merged into, its key, the bar
// that carries its button, and what it does. The walk finds each where the row says,
// runs its update handler, and runs the enabled ones (with their dialogs answered),
// checking their work; keys are pressed on the view as a person would. A command that
// loses its menu item, key, button, handler or effect fails here.
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/tests/editorwindow.h"
#include "controls/celldlgs2.h"
#include "controls/tests/controlsupport.h"
#include "editor/tests/editorsupport.h"
#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/efont.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "platform/filedialog.h"
#include "platform/hooks.h"
#include "platform/tablet.h"
#include "platform/vkeys.h"

namespace test_editorwalk {

class EditorWalk;
using editorwin::EditorWindow;
using namespace editorid;

namespace {

enum class Effect {
  tool,       // the row's tool (or `tool` of the row) becomes current
  selection,  // what is selected changes
  model,      // the pattern changes
  view,       // the zoom changes
  check,      // its check mark turns over
  bar,        // the bar of its number shows or hides
  dialog,     // a dialog opens (of the caption in `what`, when given)
  file,       // a file dialog opens
  saved,      // the recovery file is written
  clipboard,  // the selection is on the editor's clipboard
  attrbar,    // the attribute bar of the current element opens
  closes,     // it closes the editor: only its handler and enabling are checked
  greyed,     // it stays disabled: its task or window is not built into this editor
  task,       // it runs its task (see T below)
};

enum Bar : int { NONE = -1, MAIN = 0, CREATION, ACTIONS, DIGITIZE, EDIT, FULLNESS, TRIANGULATION, ATTRIBUTES };

// What a task command needs first (a selection, an element of a kind), made by the
// walk; its own undo steps are taken back after the row.
using Prep = void (*)(EditorWalk&);
// A dialog of the command, answered.
using Answer = void (*)(CWidgetWnd&);

struct Row {
  UINT id;
  const char* menu;  // the item's text in the merged main menu, or null
  const char* key;   // "Ctrl+Z", "F9", or null
  int bar;
  Effect effect;
  const char* what = nullptr;
  UINT tool = 0;     // for keys that make another tool than the row's id
  // E::task: the id the task manager shows, what the command needs, the dialogs it
  // opens (answered OK, or by answer) and the message boxes it shows.
  int task = 0;
  Prep prep = nullptr;
  int dialogs = 0;
  Answer answer = nullptr;
  int boxes = 0;
};

using E = Effect;

// A command that runs its task: the pattern changes, and one undo step takes it back.
Row T(UINT id, const char* menu, const char* key, int bar, int task, Prep prep = nullptr, int dialogs = 0,
      Answer answer = nullptr, int boxes = 0) {
  return Row{id, menu, key, bar, E::task, nullptr, 0, task, prep, dialogs, answer, boxes};
}

void PickAll(EditorWalk& w);
void PickBox(EditorWalk& w);
void PickCurves(EditorWalk& w);
void PickText(EditorWalk& w);
void PickCorner(EditorWalk& w);
void PickArc(EditorWalk& w);
void PickPoly(EditorWalk& w);
void PickSmoothPoly(EditorWalk& w);
void PickDrillHole(EditorWalk& w);
void PickSeamed(EditorWalk& w);
void PickSymmetry(EditorWalk& w);
void PickCopied(EditorWalk& w);
void ScaleByTwo(CWidgetWnd& d);
void Triangle(CWidgetWnd& d);
void Cell(CWidgetWnd& d);
void ABLine(CWidgetWnd& d);

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // File, Edit and View of the marker, with the editor's items merged in.
      {ID_EDITOR_SAVE, "&Save", nullptr, MAIN, E::saved},
      T(ID_EDIT_CUT, "Cu&t\tCtrl+X", "Ctrl+X", MAIN, 57635),
      {ID_EDIT_COPY, "&Copy\tCtrl+C", "Ctrl+C", MAIN, E::clipboard},
      T(ID_EDIT_PASTE, "&Paste\tCtrl+V", "Ctrl+V", MAIN, 57637, PickCopied),
      T(ID_EDIT_CLEAR, "D&elete", "Delete", NONE, 57632),
      {ID_FILE_PRINT, nullptr, nullptr, MAIN, E::dialog, "Print"},
      {ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Ctrl+Z", MAIN, E::greyed},
      // The rows before it left their steps undone.
      {ID_EDIT_REDO, "&Redo\tCtrl+Y", "Ctrl+Y", MAIN, E::model},
      {ID_SELECT_ALL, "Select &All\tCtrl+A", "Ctrl+A", NONE, E::selection},
      {ID_SELECT_BY_CRITERIA, "Select &by Criteria...\tCtrl+Alt+A", "Ctrl+Alt+A", NONE, E::dialog, "Select Elements By Criteria"},
      {ID_SELECT_INSIDE_PERIM, "Select Inside Perimeter", nullptr, NONE, E::selection},
      {32989, "Copy to &New Pattern\tCtrl+P", "Ctrl+P", NONE, E::dialog, "Break Selected Entities Into New Pattern"},
      {ID_CLEAR_ORIGINALS, "Clear &Originals Layer", nullptr, NONE, E::greyed},
      {ID_CLEAR_GUIDES, "&Clear Construction &Guides", nullptr, CREATION, E::greyed},
      {ID_EDIT_ATTRIBUTES, "Edit Attributes", nullptr, NONE, E::attrbar},
      {ID_EDIT_PATTERN_NAME, "Edit Pattern Name", nullptr, NONE, E::dialog, "Edit Name"},
      {32771, "Pattern Properties...", nullptr, NONE, E::dialog},
      {ID_DONE_EDIT, "&Done!", nullptr, NONE, E::closes},
      {ID_CANCEL_EDIT, "&Cancel!", nullptr, NONE, E::closes},
      {ID_ZOOM_IN, "Zoom &In", nullptr, NONE, E::view},
      {ID_ZOOM_OUT, "Zoom &Out", nullptr, NONE, E::view},
      {ID_ZOOM_ALL, "Zoom &All", nullptr, MAIN, E::view},
      {ID_VIEW_BAR_FIRST + 0, "Editor Main", nullptr, NONE, E::bar},
      {ID_VIEW_BAR_FIRST + 1, "Editor Creation", nullptr, NONE, E::bar},
      {ID_VIEW_BAR_FIRST + 2, "Editor Actions", nullptr, NONE, E::bar},
      {ID_VIEW_BAR_FIRST + 3, "Editor Digitize", nullptr, NONE, E::bar},
      {ID_VIEW_BAR_FIRST + 4, "Editor Edit", nullptr, NONE, E::bar},
      {ID_VIEW_BAR_FIRST + 5, "Editor Fullness", nullptr, NONE, E::bar},
      {ID_VIEW_BAR_FIRST + 6, "Editor Triangulation", nullptr, NONE, E::bar},
      {ID_VIEW_BAR_FIRST + 7, "Editor Attributes", nullptr, NONE, E::bar},
      {ID_SHOW_ORIGINALS, "&Originals Layer", nullptr, NONE, E::check},
      {ID_DASHED_PERIMETER, "&Dashed Perimeter", nullptr, NONE, E::check},
      // Options.
      {ID_CONFIRM_CANCEL, "Confir&m Cancel", nullptr, NONE, E::check},
      {ID_PROPERTIES_DIALOG, "&Properties Dialog", nullptr, NONE, E::check},
      {ID_REVISION_HISTORY, "Revision History", nullptr, NONE, E::check},
      {32777, "Confirm Notch &Location", nullptr, NONE, E::check},
      {33139, "&Arc Offset Dialog", nullptr, NONE, E::check},
      {ID_TOLERANCES, "Tole&rances...", nullptr, NONE, E::dialog, "Editor Tolerances"},
      {ID_SNAP_TO, "Snap To...", nullptr, NONE, E::dialog, "Snap To..."},
      {33063, "&Curve Deviation Settings...", nullptr, NONE, E::dialog},
      {32854, "&Set Seam Widths...", nullptr, NONE, E::dialog},
      {33923, "Notch &Settings...", nullptr, NONE, E::dialog},
      // Attributes.
      // Each row changes what the one before left.
      {ID_PLOT_TYPE_PLOT + 1, "Cut", nullptr, ATTRIBUTES, E::model},
      {ID_PLOT_TYPE_PLOT + 2, "Reference", nullptr, ATTRIBUTES, E::model},
      {ID_PLOT_TYPE_CUT2, "Cut 2", nullptr, ATTRIBUTES, E::model},
      {ID_PLOT_TYPE_PLOT, "&Plot", nullptr, ATTRIBUTES, E::model},
      T(32940, "&Open\tCtrl+Shift+O", "Ctrl+Shift+O", ATTRIBUTES, 32940, PickArc),
      T(32941, "&Closed\tCtrl+O", "Ctrl+O", ATTRIBUTES, 32941, PickPoly),
      T(ID_SMOOTHING_OFF, "Smoothing O&ff\tAlt+Shift+S", "Alt+Shift+S", ATTRIBUTES, 32942, PickSmoothPoly),
      T(ID_SMOOTHING_ON, "Smoothing &On\tCtrl+Shift+S", "Ctrl+Shift+S", ATTRIBUTES, 32943, PickPoly),
      {ID_ALIGN_CLEAR + 1, "Set Align Element", nullptr, ATTRIBUTES, E::model},
      {ID_ALIGN_SIDE2, "Set Align Side 2", nullptr, NONE, E::model},
      {ID_ALIGN_CLEAR, "&Clear Align Element", nullptr, ATTRIBUTES, E::model},
      {ID_USE_ELEMENTS, "Use &Elements", nullptr, NONE, E::model},
      {ID_USE_BOX, "Use &Box", nullptr, NONE, E::model},
      {ID_NO_REFERENCE_TYPES, "Do not use Reference Types", nullptr, NONE, E::check},
      {ID_START_OF_PERIMETER, "&Start of Perimeter", nullptr, NONE, E::model},
      // Seams and Modify.
      T(32849, "Add .5 in\tCtrl+1", "Ctrl+1", ACTIONS, 32849),
      T(32850, "Add 1.0 in\tCtrl+2", "Ctrl+2", ACTIONS, 32849),
      T(32852, "&Remove Seams\tCtrl+0", "Ctrl+0", NONE, 32849, PickSeamed),
      T(32986, "&Seams to Element\tCtrl+Shift+E", "Ctrl+Shift+E", NONE, 32912, PickSeamed),
      T(32830, "&Join Lines/Polylines\tCtrl+J", "Ctrl+J", NONE, 32830, PickBox, 0, nullptr, 1),
      T(32858, "Join Be&zier Curves\tCtrl+Alt+J", "Ctrl+Alt+J", NONE, 32830, PickCurves, 0, nullptr, 1),
      T(32812, nullptr, nullptr, ACTIONS, 32830, PickBox, 0, nullptr, 1),
      T(32918, "Re&verse\tCtrl+Tab", "Ctrl+Tab", ACTIONS, 32918),
      T(32922, "&Move Increment", nullptr, ACTIONS, 32922, nullptr, 1),
      T(32897, "Incremental Rotate", "Ctrl+R", ACTIONS, 32897, nullptr, 1),
      T(32899, "Flip &Horizontally\tCtrl+H", "Ctrl+H", ACTIONS, 32899, PickAll),
      T(32900, "Flip &Vertically\tCtrl+Alt+H", "Ctrl+Alt+H", ACTIONS, 32899, PickAll),
      T(32823, "&Scale All...\tCtrl+S", "Ctrl+S", NONE, 32823, nullptr, 1, ScaleByTwo),
      T(32980, "Scale Selec&tion\tCtrl+Alt+S", "Ctrl+Alt+S", NONE, 32980, nullptr, 1, ScaleByTwo),
      T(7000, "&Offset", nullptr, ACTIONS, 7000, nullptr, 1),
      T(32905, "To &Arc\tCtrl+Alt+C", "Ctrl+Alt+C", NONE, 32905),
      // The row of 33139 above turned its dialog off.
      T(33067, "To Arc &Offset", nullptr, NONE, 32906),
      T(32912, "To &Lines\tCtrl+Shift+L", "Ctrl+Shift+L", NONE, 32912, PickPoly),
      // An arc is converted after the curve deviation dialog.
      T(32913, "To &Polyline\tCtrl+Alt+P", "Ctrl+Alt+P", NONE, 32913, PickArc, 1),
      T(32915, "&Thin Points...\tCtrl+T", "Ctrl+T", ACTIONS, 32915, PickPoly, 1),
      T(32924, "Fi&llet\tCtrl+L", "Ctrl+L", ACTIONS, 32924, PickCorner, 1),
      // The corner and notch commands want a selected polyline (the walk selects a line);
      // their work is walked on polylines in test_notchcommands.
      {32982, "Break at &Corners\tCtrl+B", "Ctrl+B", NONE, E::greyed},
      {32983, "Break &Notches...\tCtrl+Shift+N", "Ctrl+Shift+N", NONE, E::greyed},
      {32984, "&Break Notches/Corners\tCtrl+Alt+B", "Ctrl+Alt+B", NONE, E::greyed},
      {32995, "&Add Point At Distance\tShift+Alt+O", "Alt+Shift+O", NONE, E::dialog},
      {32987, nullptr, nullptr, ACTIONS, E::dialog},
      T(32817, "&Duplicate\tCtrl+D", "Ctrl+D", ACTIONS, 32817, nullptr, 1),
      T(40013, "&Drill Holes to Circles", nullptr, NONE, 40013, PickDrillHole, 1),
      T(40014, "&Circles to Points", nullptr, NONE, 40014, PickArc),
      T(40015, "&Font to Elements", nullptr, NONE, 40015, PickText),
      T(32786, "Set as Symmetry Line", nullptr, NONE, 33023),
      T(32789, "&Mirror Across Symmetry Line", nullptr, NONE, 32856, PickSymmetry),
      // Create: the palette.
      {ID_TOOL_SELECT, "Move and Rotate\tF1", "F1", EDIT, E::tool},
      {ID_TOOL_SEAM_END, "Select seam ends", nullptr, EDIT, E::tool},
      {ID_TOOL_SELECT_PROP, "Alt selector", nullptr, EDIT, E::tool},
      {ID_TOOL_POINT, "Create Plotpoints\tF2", "F2", CREATION, E::tool},
      {ID_TOOL_LINE, "Create Lines", nullptr, CREATION, E::tool},
      {ID_TOOL_POLYLINE, "Create Polylines", nullptr, CREATION, E::tool},
      {ID_TOOL_ARC, "Create Arcs", nullptr, CREATION, E::tool},
      {ID_TOOL_CIRCLE, "Create Circles", nullptr, CREATION, E::tool},
      {ID_TOOL_ELLIPSE, "Create Ellipse", nullptr, CREATION, E::tool},
      {ID_TOOL_RECTANGLE, "Create Rectangles", nullptr, CREATION, E::tool},
      {ID_TOOL_BEZIER, "Create Bezier", nullptr, CREATION, E::greyed},
      {ID_TOOL_NOTCH, "Create Notches", nullptr, CREATION, E::tool},
      {ID_TOOL_BUTTONS, "Create Buttons", nullptr, CREATION, E::tool},
      {ID_TOOL_TEXT, "Create Text Labels", nullptr, CREATION, E::tool},
      {ID_TOOL_FONT, "Create Font Element", nullptr, CREATION, E::tool},
      {ID_TOOL_DART, "Create Dart", nullptr, FULLNESS, E::tool},
      {ID_TOOL_ZOOM, "Zoom in or out at a mouse point\tF9", "F9", MAIN, E::tool},
      {ID_TOOL_PAN, "Pan current view by dragging with the mouse", nullptr, MAIN, E::tool},
      T(32988, "Insert Point At Arc/Circle Center\tCtrl+I", "Ctrl+I", NONE, 32837, PickArc, 1),
      T(32994, "Add Grid", nullptr, NONE, 32838, nullptr, 1),
      T(ID_SET_ORIGIN, "Set Origin", nullptr, CREATION, 32979),
      // The modifying, shaping and guide tools.
      {ID_TOOL_BREAK, nullptr, "F5", EDIT, E::tool},
      {ID_TOOL_ADD_DELETE, nullptr, "F4", EDIT, E::tool},
      {ID_TOOL_ARC_FIT, nullptr, "F6", EDIT, E::tool},
      {ID_TOOL_BEZIER_EDIT, nullptr, "F7", EDIT, E::tool},
      {ID_TOOL_ARC_FIT_OFFSET, nullptr, "F3", NONE, E::tool},
      {ID_TOOL_ALIGN, nullptr, "F8", EDIT, E::tool},
      {33654, nullptr, nullptr, EDIT, E::tool},
      {33655, nullptr, nullptr, EDIT, E::tool},
      {33657, nullptr, nullptr, EDIT, E::tool},
      {33658, nullptr, nullptr, CREATION, E::tool},
      {33662, nullptr, nullptr, CREATION, E::tool},
      {ID_TOOL_ANGLE_GUIDE, nullptr, nullptr, CREATION, E::tool},
      {ID_TOOL_TANGENT_GUIDE, nullptr, nullptr, CREATION, E::tool},
      {ID_TOOL_DISTANCE_GUIDE, nullptr, nullptr, CREATION, E::tool},
      {33670, nullptr, nullptr, FULLNESS, E::tool},
      {33672, nullptr, nullptr, FULLNESS, E::tool},
      {33673, nullptr, nullptr, FULLNESS, E::tool},
      // Tablet digitizing, on the scripted tablet: Digitize turns the mode on for the
      // rows after it.
      {ID_DIGITIZE_UNDO_POINT, "Undo &Point", nullptr, DIGITIZE, E::greyed},
      {33126, "&Toggle Selection", nullptr, NONE, E::selection},
      {ID_DIGITIZE, nullptr, nullptr, DIGITIZE, E::check},
      {33107, nullptr, nullptr, DIGITIZE, E::view},
      {33108, "&Tablet Information", nullptr, DIGITIZE, E::dialog, "Digitizer Tablet Information"},
      T(32862, nullptr, nullptr, TRIANGULATION, 32862, nullptr, 1, Triangle),
      T(32863, nullptr, nullptr, TRIANGULATION, 32863, nullptr, 1, ABLine),
      T(32864, nullptr, nullptr, TRIANGULATION, 32864, nullptr, 1, Cell),
  };
  return rows;
}

// The item of this id anywhere in the menu, with its text; false when none.
bool FindItem(CMenu* menu, UINT id, std::string& text) {
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    if (CMenu* sub = menu->GetSubMenu(i)) {
      if (FindItem(sub, id, text)) return true;
    } else if (menu->GetMenuItemID(i) == id) {
      CString t;
      menu->GetMenuString(static_cast<UINT>(i), t, MF_BYPOSITION);
      text = t.str();
      return true;
    }
  }
  return false;
}

// "Ctrl+Alt+A" as the key and modifiers a person presses.
struct KeyPress {
  int qtKey = 0;
  Qt::KeyboardModifiers mods;
  UINT vk = 0;
  BYTE flags = FVIRTKEY;
};

KeyPress ParseKey(const std::string& text) {
  KeyPress k;
  std::string rest = text;
  for (const auto& [name, mod, flag] : {std::tuple{"Ctrl+", Qt::ControlModifier, FCONTROL},
                                        std::tuple{"Alt+", Qt::AltModifier, FALT},
                                        std::tuple{"Shift+", Qt::ShiftModifier, FSHIFT}})
    for (std::size_t at; (at = rest.find(name)) != std::string::npos;) {
      rest.erase(at, std::string(name).size());
      k.mods |= mod;
      k.flags |= flag;
    }
  if (rest.size() == 1) {
    const char c = rest[0];
    k.vk = static_cast<UINT>(c);
    k.qtKey = c >= 'A' && c <= 'Z' ? Qt::Key_A + (c - 'A') : Qt::Key_0 + (c - '0');
  } else if (rest[0] == 'F') {
    const int n = std::stoi(rest.substr(1));
    k.vk = VK_F1 + static_cast<UINT>(n - 1);
    k.qtKey = Qt::Key_F1 + n - 1;
  } else if (rest == "Tab") {
    k.vk = VK_TAB;
    k.qtKey = Qt::Key_Tab;
  } else if (rest == "Delete") {
    k.vk = VK_DELETE;
    k.qtKey = Qt::Key_Delete;
  }
  return k;
}

}  // namespace

class EditorWalk : public EditorWindow {
 protected:
  platform::ScriptedTablet tablet;
  void SetUp() override {
    EditorWindow::SetUp();
    settings->WriteInt("User", "confirm cancel", 0);
    Open(editorwin::Lines({{point2d(0, 0), point2d(6, 0)}, {point2d(6, 0), point2d(6, 4)},
                           {point2d(6, 4), point2d(0, 4)}, {point2d(0, 4), point2d(0, 0)}}));
    Elements().AddTail(new EArc(point2d(0, 0), 0.5));
    // A polyline with points in one line (thinning takes them), and a drill hole.
    CPoly pts;
    for (int x = 0; x <= 4; ++x) pts.Add(point2d(x, 6));
    Elements().AddTail(new EPoly(pts));
    auto* hole = new EPoint(point2d(3, 2));
    hole->SetPlotType(1, false);
    Elements().AddTail(hole);
    // Two curves that meet, and an outline text.
    Elements().AddTail(editortest::CurveAlong(point2d(8, 0), point2d(9, 1)));
    Elements().AddTail(editortest::CurveAlong(point2d(9, 1), point2d(10, 0)));
    auto* text = new EFont("Qm", 1.0, editortest::OutlineFont(), &view->m_DC);
    point2d away(8, 3);
    text->Move(away, 0);
    Elements().AddTail(text);
    view->CompileStats();
  }

 public:
  // Only the first count elements of a kind selected, the last of them current. (Undo
  // gives the elements back, not always in their order: they are found by kind.)
  template <class Kind>
  void SelectFirst(int count = 1) {
    CEntityList& list = Elements();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      entity* e = list.GetNextEntity(pos);
      const bool pick = count > 0 && dynamic_cast<Kind*>(e);
      e->SetSelected(pick);
      if (pick) {
        view->m_Pattern.SetCurEnt(e);
        --count;
      }
    }
    view->CompileStats();
  }
  using EditorWindow::Command;
  using EditorWindow::modals;
  using EditorWindow::view;

  // One element selected and current: the last line (not the first, which Start of
  // Perimeter would leave where it is).
  void SelectOne() {
    CEntityList& list = Elements();
    entity* line = nullptr;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      entity* e = list.GetNextEntity(pos);
      e->SetSelected(false);
      if (dynamic_cast<ELine*>(e)) line = e;
    }
    ASSERT_NE(line, nullptr);
    line->SetSelected(true);
    view->m_Pattern.SetCurEnt(line);
    view->CompileStats();
  }

  // What a change of the pattern shows: its records and settings.
  // The elements' kinds, settings and points (to 1e-5 inch, so that a turn and its
  // undo compare equal), and the pattern's settings.
  // In any order, the elements compare as a set: adding or removing seams settles the
  // perimeter's order again, and an undo gives the elements back, not the order.
  std::string Snapshot(bool anyOrder = false) {
    auto num = [](double v) { return std::to_string(std::llround(v * 1e5)) + ' '; };
    EPattern& p = view->m_Pattern;
    std::string s;
    s += p.IsClosed() ? 'c' : 'o';
    s += p.HasSymmetry() ? 's' : '-';
    s += p.GetPerimOrderOption() ? 'r' : 'n';
    const point2d origin = view->m_DC.GetUsrOrigin();
    s += num(origin.x) + num(origin.y);
    std::vector<std::string> elements;
    for (POSITION pos = Elements().GetHeadPosition(); pos;) {
      entity* e = Elements().GetNextEntity(pos);
      std::string& s = elements.emplace_back();
      s += "|" + std::to_string(e->GetEntType()) + " " + std::to_string(e->GetPlotType()) + " " +
           std::to_string(e->GetAlign()) + (e->IsClosed() ? "c" : "o") + (e->IsCurve() ? "s" : "p") +
           (e->HasSeam() ? "+" + num(e->GetSeamWidth()) : "-");
      // An arc by its circle and ends: its points follow the curve deviation setting.
      if (auto* a = dynamic_cast<EArc*>(e)) {
        s += num(a->center.x) + num(a->center.y) + num(a->radius);
        for (const point2d& q : {a->GetStartPt(), a->GetEndPt()}) s += num(q.x) + num(q.y);
        continue;
      }
      CPoly pts;
      e->GetPoly(pts, false);
      for (int i = 0; i < pts.GetSize(); ++i) s += num(pts[i].x) + num(pts[i].y);
    }
    if (anyOrder) std::sort(elements.begin(), elements.end());
    for (const std::string& e : elements) s += e;
    return s;
  }

  void Press(const KeyPress& k) {
    qttest::Key(ViewWidget(), k.qtKey, k.mods);
    qttest::Settle();
  }
};

namespace {

// The walk's pattern: four lines round a box, a circle, a polyline, a drill hole, two
// Bezier curves and an outline text.
void PickAll(EditorWalk& w) { w.Command(ID_SELECT_ALL); }
void PickBox(EditorWalk& w) { w.SelectFirst<ELine>(4); }
void PickCurves(EditorWalk& w) { w.SelectFirst<EBezier>(2); }
void PickText(EditorWalk& w) { w.SelectFirst<EFont>(); }
// Two lines that meet at a corner (the box's lines stay in their round).
void PickCorner(EditorWalk& w) { w.SelectFirst<ELine>(2); }
void PickArc(EditorWalk& w) { w.SelectFirst<EArc>(); }
void PickPoly(EditorWalk& w) { w.SelectFirst<EPoly>(); }
void PickSmoothPoly(EditorWalk& w) {
  PickPoly(w);
  w.Command(ID_SMOOTHING_ON);
}
void PickDrillHole(EditorWalk& w) { w.SelectFirst<EPoint>(); }
void PickSeamed(EditorWalk& w) { w.Command(32849); }
void PickSymmetry(EditorWalk& w) {
  w.Command(32786);
  w.SelectFirst<EArc>();
}
void PickCopied(EditorWalk& w) { w.Command(ID_EDIT_COPY); }

void ScaleByTwo(CWidgetWnd& d) {
  controltest::Set(d, 941, "2");
  qt::ClickButton(d, IDOK);
}
// The walk's current line is 4 long: a triangle, an AB line and a cell on it.
void Triangle(CWidgetWnd& d) {
  controltest::Set(d, 941, "3");
  controltest::Set(d, 942, "3");
  qt::ClickButton(d, IDOK);
}
void ABLine(CWidgetWnd& d) {
  controltest::Set(d, 941, "3");
  controltest::Set(d, 942, "3");
  qt::ClickButton(d, CTriTriDlg::IDC_NEXT);
  qt::ClickButton(d, IDOK);
}
void Cell(CWidgetWnd& d) {
  const char* lengths[6] = {"3", "4", "5", "5", "4", "3"};
  for (int i = 0; i < 6; ++i) controltest::Set(d, 941 + i, lengths[i]);
  qt::ClickButton(d, IDOK);
}

}  // namespace

TEST_F(EditorWalk, EveryCommandIsWhereItsRowSaysAndDoesItsWork) {
  CMenu* menu = main->GetMenu();
  ASSERT_NE(menu, nullptr);
  const std::vector<AccelRes>* keys = FindAcceleratorRes(IDR_EDITOR_FRAME);
  ASSERT_NE(keys, nullptr);
  platform::ScriptedFileDialogs files;
  for (const Row& r : Rows()) {
    SCOPED_TRACE("command " + std::to_string(r.id));
    // Where a person finds it.
    if (r.menu) {
      std::string text;
      ASSERT_TRUE(FindItem(menu, r.id, text));
      EXPECT_EQ(text, r.menu);
    }
    if (r.bar != NONE) {
      EXPECT_GE(frame->GetBar(r.bar)->CommandToIndex(r.id), 0);
    }
    const KeyPress key = r.key ? ParseKey(r.key) : KeyPress{};
    const bool functionKey = key.vk >= VK_F1 && key.vk <= VK_F1 + 8;
    if (r.key && !functionKey) {
      bool bound = false;
      for (const AccelRes& a : *keys)
        if (a.cmd == r.id && a.key == key.vk && (a.flags | FVIRTKEY) == key.flags) bound = true;
      EXPECT_TRUE(bound) << r.key;
    }

    // Its enabling, its handler and its work.
    SelectOne();
    Command(ID_TOOL_SELECT);
    clipboard.Empty();
    const std::string start = Snapshot(true);
    if (r.prep) r.prep(*this);
    CRecordCmdUI ui = Update(r.id);
    EXPECT_FALSE(ui.Untouched()) << "no update handler";
    if (r.effect == E::greyed) {
      EXPECT_EQ(ui.enabled, 0);
      if (functionKey) {
        Press(key);
        EXPECT_EQ(view->GetTool()->m_nID, ID_TOOL_SELECT);
      }
      continue;
    }
    EXPECT_EQ(ui.enabled, 1);
    if (r.effect == E::closes) continue;
    const std::string before = Snapshot();
    const std::string beforeSet = Snapshot(true);
    const int selected = view->m_Pattern.GetNumSel();
    const double zoom = view->m_Tfm.GetMatrix()[0];
    const int checked = ui.check;
    CEditorToolBar* bar = r.effect == E::bar ? frame->GetBar(static_cast<int>(r.id - ID_VIEW_BAR_FIRST)) : nullptr;
    const bool barShown = bar && bar->IsWindowVisible();
    std::filesystem::remove(folder / "EditorSave.dat");
    std::string caption;
    if (r.effect == E::dialog)
      modals.Then([&](CWidgetWnd& d) {
        caption = d.GetWindowTextString().str();
        qttest::Picture(d.GetWidget(), QString::fromStdString(caption));
        qt::ClickButton(d, IDCANCEL);
      });
    if (r.effect == E::file) files.Cancel();
    for (int i = 0; i < r.dialogs; ++i)
      modals.Then([&r](CWidgetWnd& d) {
        if (r.answer)
          r.answer(d);
        else
          qt::ClickButton(d, IDOK);
      });
    for (int i = 0; i < r.boxes; ++i) boxes.Answer(IDOK);
    // By the key when it has one, else as the menu or the button sends it.
    if (r.key)
      Press(key);
    else
      Command(r.id);
    switch (r.effect) {
      case E::tool: EXPECT_EQ(view->GetTool()->m_nID, r.tool ? r.tool : r.id); break;
      case E::selection: EXPECT_NE(view->m_Pattern.GetNumSel(), selected); break;
      case E::model: EXPECT_NE(Snapshot(), before); break;
      case E::view: EXPECT_NE(view->m_Tfm.GetMatrix()[0], zoom); break;
      case E::check: EXPECT_NE(Update(r.id).check, checked); break;
      case E::bar: EXPECT_NE(bar->IsWindowVisible(), barShown); break;
      case E::dialog:
        EXPECT_EQ(modals.Pending(), 0u);
        if (r.what) {
          EXPECT_EQ(caption, r.what);
        }
        break;
      case E::file: EXPECT_FALSE(files.shown.empty()); break;
      case E::saved: EXPECT_TRUE(std::filesystem::exists(folder / "EditorSave.dat")); break;
      case E::clipboard: EXPECT_TRUE(clipboard.IsFormatAvailable(view->m_nClipFormat)); break;
      case E::attrbar: EXPECT_NE(view->GetAttrBar(), nullptr); break;
      case E::task: {
        CTaskManager& tm = view->m_TaskManager;
        EXPECT_EQ(tm.GetTaskID(), r.task);
        // A drag the command began (the origin) ends with the mouse.
        if (tm.IsInTask()) {
          MoveTo(point2d(2, 1), MK_LBUTTON);
          LUp(point2d(2, 1));
        }
        EXPECT_FALSE(tm.IsInTask());
        EXPECT_EQ(modals.Pending(), 0u);
        EXPECT_EQ(boxes.Pending(), 0u);
        EXPECT_TRUE(Snapshot() != before) << "the pattern is as it was";
        EXPECT_TRUE(tm.CanUndo());
        Command(ID_EDIT_UNDO);
        EXPECT_TRUE(Snapshot(true) == beforeSet) << "undo left it changed";
        break;
      }
      default: break;
    }
    view->DeleteAttrBar();
    if (bar && !bar->IsWindowVisible()) Command(r.id);
    // What the row's preparation did is taken back too.
    for (int i = 0; i < 4 && Snapshot(true) != start && view->m_TaskManager.CanUndo(); ++i) Command(ID_EDIT_UNDO);
    if (r.effect == E::task) {
      EXPECT_TRUE(Snapshot(true) == start) << "the preparation was not undone";
    }
  }
  EXPECT_EQ(files.unexpected, 0);
}

// The tool gestures that start a task, done with the mouse as a person would: each
// task is seen on the manager (inside its dialog, for the ones that ask), changes the
// pattern and is one undo step.
TEST_F(EditorWalk, EachToolGestureRunsItsTask) {
  DWORD now = 5000;
  platform::ScopedHooks ticks(platform::Hooks{nullptr, nullptr, nullptr, [&] { return now; }, nullptr});
  CTaskManager& tm = view->m_TaskManager;
  // A drag of the line at 3/4 of its length (its middle is a handle), past the start
  // delay; the right button turns.
  entity* line = nullptr;
  auto drag = [&](UINT tool, bool right, const point2d& by) {
    SelectOne();
    Command(tool);
    line = view->m_Pattern.GetCurEnt();
    const point2d at = line->GetStartPt() + (line->GetEndPt() - line->GetStartPt()) * 0.75;
    const UINT button = right ? MK_RBUTTON : MK_LBUTTON;
    right ? RDown(at) : LDown(at);
    now += 400;
    MoveTo(at + by * 0.5, button);
    MoveTo(at + by, button);
    right ? RUp(at + by) : LUp(at + by);
  };
  struct Gesture {
    const char* what;
    UINT tool;
    bool right;
    int task;
    bool follows;  // the line moves with the mouse
  };
  for (const Gesture& g : {Gesture{"select tool, left drag", ID_TOOL_SELECT, false, 32801, true},
                           Gesture{"select tool, right drag", ID_TOOL_SELECT, true, 32802, false},
                           Gesture{"alternative selector, left drag", ID_TOOL_SELECT_PROP, false, 33666, true}}) {
    SCOPED_TRACE(g.what);
    const std::string before = Snapshot(true);
    SelectOne();
    const point2d start = view->m_Pattern.GetCurEnt()->GetStartPt();
    const POSITION at = view->m_Pattern.GetCurPos();
    const point2d by(1, 0.5);
    drag(g.tool, g.right, by);
    // The proportional move puts a copy in the line's place.
    line = Elements().GetEntityAt(at);
    EXPECT_FALSE(tm.IsInTask());
    EXPECT_EQ(tm.GetTaskID(), g.task);
    EXPECT_NE(Snapshot(true), before);
    // A pixel is a hundredth of an inch or less at the walk's zoom.
    if (g.follows) {
      EXPECT_NEAR(line->GetStartPt().x - start.x, by.x, 0.02);
      EXPECT_NEAR(line->GetStartPt().y - start.y, by.y, 0.02);
    }
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Snapshot(true), before);
  }

  // The dialog tasks: the seam-end tool's right click on an end, the notch tool's
  // double click, a font element's double click.
  int seen = 0;
  auto expectTask = [&](int id) {
    modals.Then([&, id](CWidgetWnd& d) {
      EXPECT_TRUE(tm.IsInTask());
      EXPECT_EQ(tm.GetTaskID(), id);
      ++seen;
      qt::ClickButton(d, IDCANCEL);
    });
  };
  SelectOne();
  Command(ID_TOOL_SEAM_END);
  const point2d end = Elements().GetHeadEntity()->GetEndPt();
  MoveTo(end);
  expectTask(33667);
  RDown(end);
  RUp(end);
  Command(ID_TOOL_NOTCH);
  SelectOne();
  expectTask(33023);
  LDouble(view->m_Pattern.GetCurEnt()->GetMidPt());
  Command(ID_TOOL_SELECT);
  SelectFirst<EFont>();
  entity* font = view->m_Pattern.GetCurEnt();
  expectTask(33677);
  LDouble(font->GetStartPt());
  EXPECT_EQ(seen, 3);
  // Cancelled in their dialogs, they leave no step.
  EXPECT_FALSE(tm.CanUndo());
}

// The font tool's handle drag resizes the outline text: the right middle handle dragged
// by the text's width doubles it and keeps the left side.
TEST_F(EditorWalk, TheFontToolsHandleDragResizesTheText) {
  DWORD now = 5000;
  platform::ScopedHooks ticks(platform::Hooks{nullptr, nullptr, nullptr, [&] { return now; }, nullptr});
  Command(ID_TOOL_FONT);
  SelectFirst<EFont>();
  auto* font = dynamic_cast<EFont*>(view->m_Pattern.GetCurEnt());
  ASSERT_NE(font, nullptr);
  const double w = font->GetWidth();
  const point2d left = font->GetLeftBottomPt();
  const point2d grip = font->GetHandlePt(EFont::RIGHT_MIDDLE);
  // The cursor over the handle: the view asks the tool for its cursor there.
  QCursor::setPos(ViewWidget()->mapToGlobal(QPoint(Dev(grip).x, Dev(grip).y)));
  view->OnSetCursor(Dev(grip));
  LDown(grip);
  now += 400;
  MoveTo(grip + point2d(w / 2, 0), MK_LBUTTON);
  MoveTo(grip + point2d(w, 0), MK_LBUTTON);
  LUp(grip + point2d(w, 0));
  EXPECT_FALSE(view->m_TaskManager.IsInTask());
  EXPECT_EQ(view->m_TaskManager.GetTaskID(), 33677);
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription().str(), "Resize Font Element");
  // The resized copy stands in for the text.
  EFont* resized = nullptr;
  for (POSITION pos = Elements().GetHeadPosition(); pos;)
    if (auto* f = dynamic_cast<EFont*>(Elements().GetNextEntity(pos))) resized = f;
  ASSERT_NE(resized, nullptr);
  EXPECT_NE(resized, font);
  EXPECT_NEAR(resized->GetWidth(), 2 * w, 0.05);
  EXPECT_LT(resized->GetLeftBottomPt().DistanceTo(left), 0.01);
  Command(ID_EDIT_UNDO);
  EXPECT_NE(Elements().Find(static_cast<const CObject*>(static_cast<const entity*>(font))), nullptr);
}

TEST_F(EditorWalk, EveryKeyAndEveryBarButtonHasItsRow) {
  std::set<UINT> rows;
  for (const Row& r : Rows()) rows.insert(r.id);
  for (const AccelRes& a : *FindAcceleratorRes(IDR_EDITOR_FRAME)) {
    EXPECT_TRUE(rows.count(a.cmd)) << a.cmd;
  }
  for (int n = 0; n < 8; ++n) {
    CEditorToolBar* bar = frame->GetBar(n);
    for (int i = 0; i < bar->GetCount(); ++i)
      if (UINT id = bar->GetItemID(i)) {
        EXPECT_TRUE(rows.count(id)) << bar->GetWindowTextString().c_str() << " " << id;
      }
  }
  // Every item the editor merged into the main menu.
  std::function<void(CMenu*)> walk = [&](CMenu* m) {
    for (int i = 0; i < m->GetMenuItemCount(); ++i) {
      if (CMenu* sub = m->GetSubMenu(i)) walk(sub);
      else if (UINT id = m->GetMenuItemID(i); id && id != ID_MERGE_ANCHOR) {
        std::string text;
        CMenu source;
        source.LoadMenu(IDR_EDITOR_MENU);
        if (FindItem(&source, id, text)) {
          EXPECT_TRUE(rows.count(id)) << text;
        }
      }
    }
  };
  walk(main->GetMenu());
}

}  // namespace test_editorwalk
