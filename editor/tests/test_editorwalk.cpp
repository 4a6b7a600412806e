// Every command of the pattern editor, walked as a user finds it: the table below lists
// each with its menu text in the main menu the editor merged into, its key, the bar
// that carries its button, and what it does. The walk finds each where the row says,
// runs its update handler, and runs the enabled ones (with their dialogs answered),
// checking their work; keys are pressed on the view as a person would. A command that
// loses its menu item, key, button, handler or effect fails here.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QToolBar>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/editorclip.h"
#include "editor/tests/editorwindow.h"
#include "entities/earc.h"
#include "platform/filedialog.h"
#include "platform/vkeys.h"

namespace test_editorwalk {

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
};

enum Bar : int { NONE = -1, MAIN = 0, CREATION, ACTIONS, DIGITIZE, EDIT, FULLNESS, TRIANGULATION, ATTRIBUTES };

struct Row {
  UINT id;
  const char* menu;  // the item's text in the merged main menu, or null
  const char* key;   // "Ctrl+Z", "F9", or null
  int bar;
  Effect effect;
  const char* what = nullptr;
  UINT tool = 0;     // for keys that make another tool than the row's id
};

using E = Effect;

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // File, Edit and View of the marker, with the editor's items merged in.
      {ID_EDITOR_SAVE, "&Save", nullptr, MAIN, E::saved},
      {ID_EDIT_CUT, "Cu&t\tCtrl+X", "Ctrl+X", MAIN, E::greyed},
      {ID_EDIT_COPY, "&Copy\tCtrl+C", "Ctrl+C", MAIN, E::clipboard},
      {ID_EDIT_PASTE, "&Paste\tCtrl+V", "Ctrl+V", MAIN, E::greyed},
      {ID_EDIT_CLEAR, "D&elete", "Delete", NONE, E::greyed},
      {ID_FILE_PRINT, nullptr, nullptr, MAIN, E::file},
      {ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Ctrl+Z", MAIN, E::greyed},
      {ID_EDIT_REDO, "&Redo\tCtrl+Y", "Ctrl+Y", MAIN, E::greyed},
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
      {32940, "&Open\tCtrl+Shift+O", "Ctrl+Shift+O", ATTRIBUTES, E::greyed},
      {32941, "&Closed\tCtrl+O", "Ctrl+O", ATTRIBUTES, E::greyed},
      {ID_SMOOTHING_OFF, "Smoothing O&ff\tAlt+Shift+S", "Alt+Shift+S", ATTRIBUTES, E::greyed},
      {ID_SMOOTHING_ON, "Smoothing &On\tCtrl+Shift+S", "Ctrl+Shift+S", ATTRIBUTES, E::greyed},
      {ID_ALIGN_CLEAR + 1, "Set Align Element", nullptr, ATTRIBUTES, E::model},
      {ID_ALIGN_SIDE2, "Set Align Side 2", nullptr, NONE, E::model},
      {ID_ALIGN_CLEAR, "&Clear Align Element", nullptr, ATTRIBUTES, E::model},
      {ID_USE_ELEMENTS, "Use &Elements", nullptr, NONE, E::model},
      {ID_USE_BOX, "Use &Box", nullptr, NONE, E::model},
      {ID_NO_REFERENCE_TYPES, "Do not use Reference Types", nullptr, NONE, E::check},
      {ID_START_OF_PERIMETER, "&Start of Perimeter", nullptr, NONE, E::model},
      // Seams and Modify: the tasks of these commands are not built into this editor.
      {32849, "Add .5 in\tCtrl+1", "Ctrl+1", ACTIONS, E::greyed},
      {32850, "Add 1.0 in\tCtrl+2", "Ctrl+2", ACTIONS, E::greyed},
      {32852, "&Remove Seams\tCtrl+0", "Ctrl+0", NONE, E::greyed},
      {32986, "&Seams to Element\tCtrl+Shift+E", "Ctrl+Shift+E", NONE, E::greyed},
      {32830, "&Join Lines/Polylines\tCtrl+J", "Ctrl+J", NONE, E::greyed},
      {32858, "Join Be&zier Curves\tCtrl+Alt+J", "Ctrl+Alt+J", NONE, E::greyed},
      {32812, nullptr, nullptr, ACTIONS, E::greyed},
      {32918, "Re&verse\tCtrl+Tab", "Ctrl+Tab", ACTIONS, E::greyed},
      {32922, "&Move Increment", nullptr, ACTIONS, E::greyed},
      {32897, "Incremental Rotate", "Ctrl+R", ACTIONS, E::greyed},
      {32899, "Flip &Horizontally\tCtrl+H", "Ctrl+H", ACTIONS, E::greyed},
      {32900, "Flip &Vertically\tCtrl+Alt+H", "Ctrl+Alt+H", ACTIONS, E::greyed},
      {32823, "&Scale All...\tCtrl+S", "Ctrl+S", NONE, E::greyed},
      {32980, "Scale Selec&tion\tCtrl+Alt+S", "Ctrl+Alt+S", NONE, E::greyed},
      {7000, "&Offset", nullptr, ACTIONS, E::greyed},
      {32905, "To &Arc\tCtrl+Alt+C", "Ctrl+Alt+C", NONE, E::greyed},
      {33067, "To Arc &Offset", nullptr, NONE, E::greyed},
      {32912, "To &Lines\tCtrl+Shift+L", "Ctrl+Shift+L", NONE, E::greyed},
      {32913, "To &Polyline\tCtrl+Alt+P", "Ctrl+Alt+P", NONE, E::greyed},
      {32915, "&Thin Points...\tCtrl+T", "Ctrl+T", ACTIONS, E::greyed},
      {32924, "Fi&llet\tCtrl+L", "Ctrl+L", ACTIONS, E::greyed},
      {32982, "Break at &Corners\tCtrl+B", "Ctrl+B", NONE, E::greyed},
      {32983, "Break &Notches...\tCtrl+Shift+N", "Ctrl+Shift+N", NONE, E::greyed},
      {32984, "&Break Notches/Corners\tCtrl+Alt+B", "Ctrl+Alt+B", NONE, E::greyed},
      {32995, "&Add Point At Distance\tShift+Alt+O", "Alt+Shift+O", NONE, E::greyed},
      {32987, nullptr, nullptr, ACTIONS, E::greyed},
      {32817, "&Duplicate\tCtrl+D", "Ctrl+D", ACTIONS, E::greyed},
      {40013, "&Drill Holes to Circles", nullptr, NONE, E::greyed},
      {40014, "&Circles to Points", nullptr, NONE, E::greyed},
      {40015, "&Font to Elements", nullptr, NONE, E::greyed},
      {32786, "Set as Symmetry Line", nullptr, NONE, E::greyed},
      {32789, "&Mirror Across Symmetry Line", nullptr, NONE, E::greyed},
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
      {32988, "Insert Point At Arc/Circle Center\tCtrl+I", "Ctrl+I", NONE, E::greyed},
      {32994, "Add Grid", nullptr, NONE, E::greyed},
      {ID_SET_ORIGIN, "Set Origin", nullptr, CREATION, E::greyed},
      // The tools of the modifying and guide families are not built: their buttons
      // stay greyed, and their keys leave the tool as it was.
      {ID_TOOL_BREAK, nullptr, "F5", EDIT, E::greyed},
      {ID_TOOL_ADD_DELETE, nullptr, "F4", EDIT, E::greyed},
      {ID_TOOL_ARC_FIT, nullptr, "F6", EDIT, E::greyed},
      {ID_TOOL_BEZIER_EDIT, nullptr, "F7", EDIT, E::greyed},
      {ID_TOOL_ARC_FIT_OFFSET, nullptr, "F3", NONE, E::greyed},
      {ID_TOOL_ALIGN, nullptr, "F8", EDIT, E::greyed},
      {33654, nullptr, nullptr, EDIT, E::greyed},
      {33655, nullptr, nullptr, EDIT, E::greyed},
      {33657, nullptr, nullptr, EDIT, E::greyed},
      {33658, nullptr, nullptr, CREATION, E::greyed},
      {33662, nullptr, nullptr, CREATION, E::greyed},
      {ID_TOOL_ANGLE_GUIDE, nullptr, nullptr, CREATION, E::greyed},
      {ID_TOOL_TANGENT_GUIDE, nullptr, nullptr, CREATION, E::greyed},
      {ID_TOOL_DISTANCE_GUIDE, nullptr, nullptr, CREATION, E::greyed},
      {33670, nullptr, nullptr, FULLNESS, E::greyed},
      {33672, nullptr, nullptr, FULLNESS, E::greyed},
      {33673, nullptr, nullptr, FULLNESS, E::greyed},
      // Tablet digitizing and triangulation are not built into this editor.
      {ID_DIGITIZE, nullptr, nullptr, DIGITIZE, E::greyed},
      {ID_DIGITIZE_UNDO_POINT, nullptr, nullptr, DIGITIZE, E::greyed},
      {33107, nullptr, nullptr, DIGITIZE, E::greyed},
      {33108, nullptr, nullptr, DIGITIZE, E::greyed},
      {32862, nullptr, nullptr, TRIANGULATION, E::greyed},
      {32863, nullptr, nullptr, TRIANGULATION, E::greyed},
      {32864, nullptr, nullptr, TRIANGULATION, E::greyed},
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
  void SetUp() override {
    EditorWindow::SetUp();
    settings->WriteInt("User", "confirm cancel", 0);
    Open(editorwin::Lines({{point2d(0, 0), point2d(6, 0)}, {point2d(6, 0), point2d(6, 4)},
                           {point2d(6, 4), point2d(0, 4)}, {point2d(0, 4), point2d(0, 0)}}));
    Elements().AddTail(new EArc(point2d(0, 0), 0.5));
    view->CompileStats();
  }

  // One element selected and current: the last line (not the first, which Start of
  // Perimeter would leave where it is).
  void SelectOne() {
    CEntityList& list = Elements();
    for (POSITION pos = list.GetHeadPosition(); pos;) list.GetNextEntity(pos)->SetSelected(false);
    entity* line = list.GetEntityAt(list.FindIndex(3));
    line->SetSelected(true);
    view->m_Pattern.SetCurEnt(line);
    view->CompileStats();
  }

  // What a change of the pattern shows: its records and settings.
  std::string Snapshot() {
    std::vector<BYTE> bytes = editorclip::WriteScrap(Elements());
    std::string s(bytes.begin(), bytes.end());
    EPattern& p = view->m_Pattern;
    s += p.IsClosed() ? 'c' : 'o';
    s += p.GetPerimOrderOption() ? 'r' : 'n';
    for (POSITION pos = Elements().GetHeadPosition(); pos;) {
      entity* e = Elements().GetNextEntity(pos);
      s += static_cast<char>('0' + e->GetAlign());
      s += static_cast<char>('0' + e->GetPlotType());
    }
    return s;
  }

  void Press(const KeyPress& k) {
    qttest::Key(ViewWidget(), k.qtKey, k.mods);
    qttest::Settle();
  }
};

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
    const int selected = view->m_Pattern.GetNumSel();
    const double zoom = view->m_Tfm.GetMatrix()[0];
    const int checked = ui.check;
    CEditorToolBar* bar = r.effect == E::bar ? frame->GetBar(static_cast<int>(r.id - ID_VIEW_BAR_FIRST)) : nullptr;
    const bool barShown = bar && bar->IsWindowVisible();
    std::filesystem::remove(folder / "EditorSave.dat");
    clipboard.Empty();
    std::string caption;
    if (r.effect == E::dialog)
      modals.Then([&](CWidgetWnd& d) {
        caption = d.GetWindowTextString().str();
        qt::ClickButton(d, IDCANCEL);
      });
    if (r.effect == E::file) files.Cancel();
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
      default: break;
    }
    view->DeleteAttrBar();
    if (bar && !bar->IsWindowVisible()) Command(r.id);
  }
  EXPECT_EQ(files.unexpected, 0);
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
