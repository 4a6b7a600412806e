// The program's resources: its strings, menus, keys, tool bars with their pictures,
// dialog tables, version blocks and help text.
#include <map>
#include <string>
#include <vector>

#include "app/aboutdlg.h"
#include "app/appids.h"
#include "plotfont_res.h"
#include "platform/document.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "platform/uires.h"
#include "platform/vkeys.h"

#ifndef QM_VERSION
#define QM_VERSION "0.1"
#endif

namespace {

const CStringModule programStrings(
    "Quillomar",
    {
        {IDS_APP_TITLE, "Quillomar 2000"},
        {IDR_MAINFRAME, "Quillomar 2000"},
        {IDR_PATTYPE, "\n\nQM\nPattern Files (*.pat)\n.pat\nTvc.Quillomar2000Doc\nQuillomar 2000 Document"},
        {IDR_NESTTYPE, "\n\n\nNest Files (*.nst)\n.nst\nTvc.Quillomar2000NestDoc\nNest File"},
        {IDS_TOO_MANY_TABLES, "The number of tables may not exceed 99"},
        {IDS_UNKNOWN_EXCEPTION, "Unknown Exception Occured"},
        {IDS_FILE_ERROR, "File Error"},
        {IDS_UNEXPECTED_EOF, "Unexpected End of File"},
        {IDS_KEY_OPEN_LAST_FILE, "OpenLastFile"},
        {IDS_KEY_SHOW_DUP_DLG, "show duplicate offset dlg"},
        {IDS_KEY_SHOW_ROT_DLG, "show inc rotate dlg"},
        {IDS_EXPORT_FILTER, "Native (*.ntv)|*.ntv|DXF File (*.dxf)|*.dxf|AAMA File (*.aam)|*.aam||"},
        {IDS_IMPORT_FILTER,
         "Native (*.ntv)|*.ntv|Quillomar 2000(*.pat)|*.pat|Quillomar (*.put)|*.put|DXF File (*.dxf)|*.dxf|"
         "AAMA File (*.aam)|*.aam|Gerber (*.nc, *.cut)|*.nc;*.cut|HP-GL File (*.plt)|*.plt|"
         "AB Line Files (*.abl)|*.abl|All Files (*.*)|*.*||"},
        {IDS_KEY_SHOW_INFO_BOX, "ShowPatternInfoBox"},
        {IDS_KEY_IS_IN_EDITOR, "IsInEditor"},
        {IDS_RECOVER_QUESTION,
         "Quillomar 2000 was closed improperly while editing a Pattern.\n"
         "Would you like to recover the pattern from the last time it was saved?"},
        {IDS_KEY_SHOW_TOOL_TIPS, "ShowPatternToolTips"},
        {IDS_FAILED_TO_OPEN_DOC, "Failed to open document."},
        {IDS_FILETREE_SECTION, "FileTree"},
        {IDS_FILETREE_PATDIR, "PatDir"},
        {IDS_FILETREE_WINDOWPOS, "WindowPos"},
        {IDS_FILETREE_NESTDIR, "NestDir"},
    },
    true);

// A 3 by 5 pixel font for the buttons' labels.
const std::map<char, std::vector<const char*>>& Font() {
  static const std::map<char, std::vector<const char*>> font = {
      {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
      {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
      {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
      {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
      {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
      {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
      {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
      {'R', {"##.", "#.#", "##.", "#.#", "#.#"}}, {'S', {".##", "#..", ".#.", "..#", "##."}},
      {'T', {"###", ".#.", ".#.", ".#.", ".#."}}, {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
      {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
      {'Z', {"###", "..#", ".#.", "#..", "###"}}, {'0', {"###", "#.#", "#.#", "#.#", "###"}},
      {'1', {".#.", "##.", ".#.", ".#.", "###"}}, {'2', {"##.", "..#", ".#.", "#..", "###"}},
      {'3', {"##.", "..#", ".#.", "..#", "##."}}, {'4', {"#.#", "#.#", "###", "..#", "..#"}},
      {'5', {"###", "#..", "##.", "..#", "##."}}, {'6', {".##", "#..", "###", "#.#", "###"}},
      {'7', {"###", "..#", ".#.", ".#.", ".#."}}, {'8', {"###", "#.#", "###", "#.#", "###"}},
      {'9', {"###", "#.#", "###", "..#", "##."}}, {'+', {"...", ".#.", "###", ".#.", "..."}},
      {'-', {"...", "...", "###", "...", "..."}}, {'<', {"..#", ".#.", "#..", ".#.", "..#"}},
      {'>', {"#..", ".#.", "..#", ".#.", "#.."}}, {'?', {"##.", "..#", ".#.", "...", ".#."}},
  };
  return font;
}

// One button: a rounded square of the colour with the label in white.
std::vector<std::string> Button(const std::string& label, char colour) {
  std::vector<std::string> rows(15, std::string(16, '.'));
  for (int y = 1; y < 14; ++y)
    for (int x = 1; x < 15; ++x) {
      const bool corner = (y == 1 || y == 13) && (x == 1 || x == 14);
      if (!corner) rows[y][x] = (y == 1 || y == 13 || x == 1 || x == 14) ? 'k' : colour;
    }
  const int width = static_cast<int>(label.size()) * 4 - 1;
  int x0 = (16 - width) / 2;
  for (char c : label) {
    auto it = Font().find(c);
    if (it != Font().end())
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
          if (it->second[y][x] == '#') rows[5 + y][x0 + x] = 'w';
    x0 += 4;
  }
  return rows;
}

struct BarButton {
  UINT id;
  const char* label;
  char colour;
};

// A bar's resource: its buttons and their pictures side by side.
void AddBar(CUiResourceModule& module, UINT bitmapId, std::initializer_list<BarButton> buttons) {
  ToolBarRes bar;
  std::vector<std::string> picture(15);
  for (const BarButton& b : buttons) {
    bar.buttons.push_back(b.id);
    if (b.id == 0) continue;
    const std::vector<std::string> rows = Button(b.label, b.colour);
    for (int y = 0; y < 15; ++y) picture[y] += rows[y];
  }
  module.AddToolBar(bitmapId, bar);
  module.AddPicture(PictureKind::bitmap, bitmapId, PictureRes(picture));
}

MenuItemRes FileMenu(bool project) {
  std::vector<MenuItemRes> items = {MenuCommand("&New\tCtrl+N", ID_FILE_NEW),
                                    MenuCommand("&Open...\tCtrl+O", ID_FILE_OPEN)};
  if (project) {
    items.push_back(MenuCommand("&Close", ID_FILE_CLOSE));
    items.push_back(MenuCommand("&Save\tCtrl+S", ID_FILE_SAVE));
    items.push_back(MenuCommand("Save &As...", ID_FILE_SAVE_AS));
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand("&Import...\tF9", ID_FILE_IMPORT));
    items.push_back(MenuCommand("&Export...\tF8", ID_FILE_EXPORT));
    items.push_back(MenuCommand("Export &Table as DXF...", ID_TABLE_DXF_EXPORT));
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand("&Print...\tCtrl+P", ID_FILE_PRINT));
  } else {
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand("&Import...\tF9", ID_FILE_IMPORT));
  }
  items.push_back(MenuCommand("P&rint Setup...", ID_FILE_PRINT_SETUP));
  items.push_back(MenuSeparator());
  items.push_back(MenuCommand("Recent File", ID_FILE_MRU_FIRST, MF_GRAYED));
  items.push_back(MenuSeparator());
  items.push_back(MenuCommand("E&xit", ID_APP_EXIT));
  return MenuPopup("&File", items);
}

MenuItemRes ViewMenu(bool project) {
  std::vector<MenuItemRes> bars = {
      MenuCommand("&Main ", ID_VIEW_TOOLBAR), MenuCommand("&Tools", ID_VIEW_TOOLS),
      MenuCommand("&Nest Mode", ID_VIEW_NESTMODE), MenuCommand("&Rotation", ID_VIEW_ROTATION),
      MenuCommand("&Group", ID_VIEW_GROUP), MenuCommand("&Overlap", ID_VIEW_OVERLAP),
      MenuCommand("M&aterials", ID_VIEW_MATERIALS), MenuCommand("Mo&ver", ID_VIEW_MOVER)};
  std::vector<MenuItemRes> items = {MenuPopup("&Tool Bars", bars), MenuCommand("&File Tree", ID_VIEW_FILE_TREE)};
  if (project) {
    items.push_back(MenuCommand("R&uler", 59397));
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand("Show Pattern &Info", ID_SHOW_INFO));
    items.push_back(MenuCommand("Show Pattern &Tool Tips", ID_SHOW_TOOL_TIPS));
    items.push_back(MenuPopup("&Background", {MenuCommand("&Black", ID_COLOR_BLACK),
                                               MenuCommand("B&lue", ID_COLOR_BLUE),
                                               MenuCommand("&White", ID_COLOR_WHITE)}));
  }
  return MenuPopup("&View", items);
}

MenuItemRes OptionsMenu() {
  return MenuPopup("&Options",
                   {MenuPopup("&Units", {MenuCommand("Inches", 32795), MenuCommand("Meters", 32796),
                                         MenuCommand("Millimeters", 32797), MenuCommand("Feet", 32798),
                                         MenuCommand("Yards", 32799)}),
                    MenuSeparator(), MenuCommand("&Nesting Setup...", ID_NESTING_SETUP),
                    MenuCommand("Notch &Settings...", ID_NOTCH_SETTINGS),
                    MenuCommand("&File Tree Setup...", ID_FILE_TREE_SETUP),
                    MenuCommand("&Material Library...", ID_MATERIAL_LIBRARY),
                    MenuCommand("&Plotter Setup...", ID_PLOTTER_SETUP),
                    MenuPopup("Serial &Control", {MenuCommand("&Machine Tools...", ID_SERIAL_MACHINE_TOOLS),
                                                  MenuCommand("&About NWCComX Control...", ID_SERIAL_ABOUT)}),
                    MenuSeparator(), MenuCommand("Open &Last File", ID_OPEN_LAST_FILE),
                    MenuCommand("&Duplication Dialog Option", ID_DUP_DLG_OPTION),
                    MenuCommand("&Rotation Dialog Option", ID_ROT_DLG_OPTION)});
}

MenuItemRes HelpMenu() {
  return MenuPopup("&Help", {MenuCommand("&Help Topics\tF1", ID_HELP_FINDER), MenuSeparator(),
                             MenuCommand("&About Quillomar 2000...", ID_APP_ABOUT)});
}

MenuItemRes WindowMenu() {
  return MenuPopup("&Window", {MenuCommand("&Cascade", ID_WINDOW_CASCADE), MenuCommand("&Tile", ID_WINDOW_TILE),
                               MenuSeparator()});
}

MenuRes MainMenu() {
  return MenuRes{{FileMenu(false), ViewMenu(false), OptionsMenu(), WindowMenu(), HelpMenu()}};
}

MenuRes ProjectMenu() {
  MenuItemRes edit = MenuPopup("&Edit", {MenuCommand("&Undo\tCtrl+Z", ID_EDIT_UNDO),
                                         MenuCommand("&Redo\tCtrl+Y", ID_EDIT_REDO), MenuSeparator(),
                                         MenuCommand("Cu&t\tCtrl+X", ID_EDIT_CUT),
                                         MenuCommand("&Copy\tCtrl+C", ID_EDIT_COPY),
                                         MenuCommand("&Paste\tCtrl+V", ID_EDIT_PASTE)});
  MenuItemRes table = MenuPopup(
      "&Table", {MenuCommand("New &Table", ID_NEW_TABLE), MenuCommand("&Next Table\tPage Up", ID_NEXT_TABLE),
                 MenuCommand("&Previous Table\tPage Dn", ID_PREV_TABLE), MenuSeparator(),
                 MenuCommand("&Efficiency...", ID_EFFICIENCY), MenuCommand("Flip &Over Table", ID_FLIP_TABLE),
                 MenuSeparator(), MenuCommand("&Auto Nest Selection...", ID_AUTO_NEST), MenuSeparator(),
                 MenuCommand("&Editor...\tCtrl+E", ID_EDITOR), MenuCommand("&Revolver...\tCtrl+R", ID_REVOLVER),
                 MenuCommand("Tablet\tCtrl+Alt+D", ID_TABLET), MenuCommand("Cutting Table\tCtrl+T", ID_CUTTING_TABLE)});
  MenuItemRes plot = MenuPopup(
      "&Plot", {MenuCommand("Plot Selection at Table Origin", 33110),
                MenuCommand("Plot Selection at Actual Position", 33111), MenuSeparator(),
                MenuCommand("Plot Current Table", 33112), MenuCommand("Plot Table from Selected Copy", 33113),
                MenuCommand("Cut Table from Selected Copy", 33114), MenuSeparator(),
                MenuCommand("Plot Current Material", 33115), MenuCommand("Plot Material from Current Table", 33116),
                MenuCommand("Plot Multiple Copies of Current Table", 33132), MenuSeparator(),
                MenuCommand("Plot All Materials", 33119), MenuCommand("Plot All from Selected Copy", 33120),
                MenuCommand("Cut All from Selected Copy", 33121), MenuCommand("Plot All from Current Material", 33123),
                MenuSeparator(), MenuPopup("Special", {MenuCommand("Dernwick Plotter", ID_PLOT_DERNWICK)})});
  // The table view lists the project's materials below the library command.
  MenuItemRes material = MenuPopup("&Material", {MenuCommand("&Material Library...", ID_MATERIAL_LIBRARY), MenuSeparator()});
  return MenuRes{{FileMenu(true), edit, ViewMenu(true), material, table, plot, OptionsMenu(), WindowMenu(), HelpMenu()}};
}

std::vector<AccelRes> Keys() {
  return {{FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},     {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
          {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},    {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
          {FVIRTKEY, VK_F1 + 7, ID_FILE_EXPORT},           {FVIRTKEY, VK_F1 + 8, ID_FILE_IMPORT},
          {FVIRTKEY, VK_PRIOR, ID_NEXT_TABLE},         {FVIRTKEY, VK_NEXT, ID_PREV_TABLE},
          {FVIRTKEY | FCONTROL | FALT, 'D', ID_TABLET}, {FVIRTKEY | FCONTROL, 'T', ID_CUTTING_TABLE},
          {FVIRTKEY | FCONTROL, 'R', ID_REVOLVER},     {FVIRTKEY | FCONTROL, 'E', ID_EDITOR},
          {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},    {FVIRTKEY | FCONTROL, 'Y', ID_EDIT_REDO},
          {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},     {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
          {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},   {FVIRTKEY, VK_F1, ID_HELP_FINDER}};
}

const char kHelpText[] =
    "Quillomar 2000 lays the pattern pieces of a project out on the tables of each material.\n\n"
    "Files\n"
    "  File Open reads a project (.pat) or a nest file (.nst). A nest file opens as a new,\n"
    "  untitled project: Save asks for a name.\n"
    "  File Import (F9) adds the patterns of a native (.ntv), project (.pat), old pattern\n"
    "  (.put), DXF or AAMA (.dxf, .aam), Gerber (.nc, .cut), HP-GL (.plt) or AB Line (.abl)\n"
    "  file to the project; they arrive selected, to the left of the others.\n"
    "  File Export (F8) writes the selected patterns as native text, DXF or AAMA.\n"
    "  Saving writes a new file beside the old one and replaces it only when complete.\n\n"
    "Tables\n"
    "  New Table adds an empty table to the current material (99 at most).\n"
    "  Next Table (Page Up) and Previous Table (Page Down) move between the tables.\n\n"
    "Windows\n"
    "  The Files window (View > File Tree) lists the projects and nest files of the current\n"
    "  folder; a double click opens one.\n"
    "  The settings live in the config folder, under Tavelcor/Quillomar 2000.ini.\n";

std::string VersionBlock() { return std::string("Translation=040904E4\nProductVersion=") + QM_VERSION + "\n"; }
const std::string kVersion = VersionBlock();

const CResourceModule programData("Quillomar",
                                  {{"VERSIONINFO Quillomar.exe", kVersion.data(), kVersion.size()},
                                   {"VERSIONINFO TvcCoreDll.dll", kVersion.data(), kVersion.size()},
                                   {"VERSIONINFO TvcPlotDll.dll", kVersion.data(), kVersion.size()},
                                   {"PLOTFONT", kPlotFont, kPlotFontSize}},
                                  true);

struct ProgramUi {
  CUiResourceModule module{"Quillomar", true};
  ProgramUi() {
    module.AddMenu(IDR_MAINFRAME, MainMenu()).AddMenu(IDR_PATTYPE, ProjectMenu()).AddMenu(IDR_NESTTYPE, ProjectMenu());
    module.AddAccelerators(IDR_MAINFRAME, Keys());
    module.AddPicture(PictureKind::icon, IDR_MAINFRAME, PictureRes(Button("Q", 'n')));
    AddBar(module, IDB_BAR_MAIN,
           {{ID_FILE_NEW, "N", 'b'}, {ID_FILE_OPEN, "O", 'b'}, {ID_FILE_SAVE, "S", 'b'}, {ID_FILE_IMPORT, "IM", 'g'},
            {0, "", 0}, {ID_EDIT_CUT, "X", 'D'}, {ID_EDIT_COPY, "C", 'D'}, {ID_EDIT_PASTE, "P", 'D'},
            {ID_FILE_PRINT, "PR", 'D'}, {0, "", 0}, {33637, "SEL", 'n'}, {ID_EDIT_UNDO, "<", 'o'},
            {ID_EDIT_REDO, ">", 'o'}, {ID_ZOOM_ALL, "ZA", 'c'}, {33663, "?", 'm'}});
    AddBar(module, IDB_BAR_TOOLS,
           {{ID_EDITOR, "ED", 'r'}, {ID_SLICER, "SL", 'r'}, {ID_REVOLVER, "RV", 'r'}, {ID_TABLET, "TB", 'r'}});
    AddBar(module, IDB_BAR_NESTMODE,
           {{32875, "MF", 'g'}, {32876, "NS", 'g'}, {0, "", 0}, {32880, "V", 'c'}, {32879, "H", 'c'}});
    AddBar(module, IDB_BAR_ROTATION,
           {{32889, "R1", 'n'}, {32891, "R2", 'n'}, {32890, "R3", 'n'}, {32892, "R4", 'n'}, {32893, "R5", 'n'},
            {32894, "R6", 'n'}, {32897, "R7", 'n'}, {32899, "FH", 'm'}, {32900, "FV", 'm'}, {33035, "RA", 'n'},
            {0, "", 0}});
    AddBar(module, IDB_BAR_OVERLAP, {{32827, "OV", 'o'}, {32826, "OB", 'o'}});
    AddBar(module, IDB_BAR_GROUP, {{32817, "GR", 'b'}, {32920, "UG", 'b'}, {0, "", 0}, {32805, "AL", 'c'}, {32806, "AR", 'c'}});

    module.AddDialog(IDD_ABOUTBOX,
                     DialogRes{"About Quillomar 2000",
                               {DlgStatic("Quillomar 2000"), DlgStatic("Marker making for the cutting room"),
                                DlgList(1060).Width(340), DlgStatic("Visit us on the web:"),
                                DlgButton(1001, kWeb).SameRow(), DlgStatic("Email us at:"),
                                DlgButton(1002, kMail).SameRow(), DlgOK()}});
    module.AddDialog(IDD_WINDOWS_LIST, DialogRes{"Windows list", {DlgList(1000).Width(300), DlgOK(), DlgCancel()}});
    module.AddDialog(IDD_HELP_TEXT,
                     DialogRes{"Quillomar 2000 Help",
                               {DlgEdit(1000, kHelpText).Style(DLG_MULTILINE | DLG_READONLY).Width(620), DlgOK()}});
  }
  static constexpr const char* kWeb = kMakerWeb;
  static constexpr const char* kMail = kMakerMail;
};

const ProgramUi programUi;

}  // namespace

const char* QuillomarHelpText() { return kHelpText; }
