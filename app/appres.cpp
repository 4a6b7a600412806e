// The program's resources: its strings, menus, keys, tool bars with their pictures,
// dialog tables, version blocks and help text.
#include <string>
#include <vector>

#include "app/aboutdlg.h"
#include "app/appids.h"
#include "app/barfaces.h"
#include "app/views/stripids.h"
#include "plotfont_res.h"
#include "platform/document.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "platform/uires.h"
#include "platform/vkeys.h"

#ifndef QM_VERSION
// A build may define its own value, which has to be a string literal or something else that can be
// appended to a std::string. VersionBlock puts it into the block that all three built-in
// components share.
#define QM_VERSION "0.1"
#endif

namespace {

// Several of these strings have an inner format. The document strings (IDR_PATTYPE, IDR_NESTTYPE)
// hold seven fields separated by newlines and read by position, so the empty leading fields must
// stay: the filter name is the fourth and the extension the fifth. The file filters are pairs of
// description and pattern separated by "|", closed by "||"; one entry may hold several patterns,
// as "*.nc;*.cut" does. The 99 in the message about tables repeats kMaxTables, and the help text
// names it once more, so the three change together.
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

// The program's icon: a navy rounded square with a white Q.
const std::vector<std::string> kIcon = {
    "................", ".kkkkkkkkkkkkkk.", "knnnnnnnnnnnnnnk", "knnnnnwwwwnnnnnk", "knnnnwnnnnwnnnnk",
    "knnnwnnnnnnwnnnk", "knnnwnnnnnnwnnnk", "knnnwnnnnnnwnnnk", "knnnwnnnwnnwnnnk", "knnnnwnnnwwnnnnk",
    "knnnnnwwwwwnnnnk", "knnnnnnnnnnwnnnk", "knnnnnnnnnnnnnnk", ".kkkkkkkkkkkkkk.", "................"};

// A bar's resource: its buttons, each with the face of its command.
void AddBar(CUiResourceModule& module, UINT id, std::initializer_list<UINT> buttons) {
  // A 0 in the list is a separator: it takes a place among the buttons but adds no face, so the
  // two lists can differ in length and an index into one does not fit the other. The group bar
  // {ID_DUPLICATE, ID_COMBINE, 0, ID_GROUP, ID_UNGROUP} gives five buttons and four faces;
  // ID_GROUP is button 3 but face 2.
  ToolBarRes bar;
  for (UINT b : buttons) {
    bar.buttons.push_back(b);
    if (b != 0) bar.faces.push_back(barfaces::FaceOf(b));
  }
  module.AddToolBar(id, bar);
}

// Builds the File popup for both menu bars. MainMenu passes false and gets only what works without
// an open project; ProjectMenu passes true and also gets closing, saving, exporting and printing.
// Import stands in both branches, so a change to it has to be made twice.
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
  // A greyed placeholder under the first recent-file id. The ids from ID_FILE_MRU_FIRST to
  // ID_FILE_MRU_LAST, 57616 to 57631, leave room for 16 entries.
  items.push_back(MenuCommand("Recent File", ID_FILE_MRU_FIRST, MF_GRAYED));
  items.push_back(MenuSeparator());
  items.push_back(MenuCommand("E&xit", ID_APP_EXIT));
  return MenuPopup("&File", items);
}

// The command ids of the bars are not always the bars' window ids. Tools, Nest Mode, Group,
// Overlap and Materials use the same number for both, but Main is command 59392 for bar 139 and
// Rotation is command 283 for bar 187, so a command id cannot simply be taken as a bar id.
MenuItemRes ViewMenu(bool project) {
  std::vector<MenuItemRes> bars = {
      MenuCommand("&Main ", ID_VIEW_TOOLBAR), MenuCommand("&Tools", ID_VIEW_TOOLS),
      MenuCommand("&Nest Mode", ID_VIEW_NESTMODE), MenuCommand("&Rotation", ID_VIEW_ROTATION),
      MenuCommand("&Group", ID_VIEW_GROUP), MenuCommand("&Overlap", ID_VIEW_OVERLAP),
      MenuCommand("M&aterials", ID_VIEW_MATERIALS), MenuCommand("Mo&ver", ID_VIEW_MOVER)};
  // ProjectViewMenu inserts its zoom entries by position, counting on Tool Bars, File Tree and the
  // ruler being items 0, 1 and 2. An entry added among them shifts the place where the zoom group
  // lands.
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

// Both menu bars use this popup, so a change here shows with and without a project. Only the ends
// of the unit range have names, ID_UNITS_INCHES (32795) and ID_UNITS_YARDS (32799); the entries
// follow the ids in order, which makes Feet, the fourth, 32798.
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

// The popup ends in a separator, so an entry appended later begins a group of its own.
MenuItemRes WindowMenu() {
  return MenuPopup("&Window", {MenuCommand("&Cascade", ID_WINDOW_CASCADE), MenuCommand("&Tile", ID_WINDOW_TILE),
                               MenuSeparator()});
}

// The menu bar registered for the main frame. It has five popups against ten in ProjectMenu, so
// positions differ between the two: Window is at index 3 here and at index 8 there.
MenuRes MainMenu() {
  return MenuRes{{FileMenu(false), ViewMenu(false), OptionsMenu(), WindowMenu(), HelpMenu()}};
}

// The table window's own menus: what works on copies when the table has the focus
// works on patterns when the strip has it.
MenuItemRes EditMenu() {
  // The text after a tab is only a label; the key itself works through Keys(), and the two must be
  // changed together. "\xB0" is the degree sign as a single Latin-1 byte, not UTF-8. It stands at
  // the end of each literal, and has to, because a hex escape also swallows any hex digits that
  // follow it.
  return MenuPopup(
      "&Edit",
      {MenuCommand("&Undo\tCtrl+Z", ID_EDIT_UNDO), MenuCommand("&Redo\tCtrl+Y", ID_EDIT_REDO), MenuSeparator(),
       MenuCommand("Cu&t\tCtrl+X", ID_EDIT_CUT), MenuCommand("&Copy\tCtrl+C", ID_EDIT_COPY),
       MenuCommand("&Paste\tCtrl+V", ID_EDIT_PASTE), MenuCommand("D&elete", ID_EDIT_DELETE),
       MenuCommand("Select &All\tCtrl+A", ID_SELECT_ALL), MenuSeparator(),
       MenuCommand("&Duplicate\tCtrl+D", ID_DUPLICATE), MenuCommand("&Group \tCtrl+Alt+G", ID_GROUP),
       MenuCommand("U&ngroup\tCtrl+Alt+F", ID_UNGROUP), MenuCommand("C&ombine\tCtrl+J", ID_COMBINE),
       MenuSeparator(), MenuCommand("&Insert Bump Line", ID_INSERT_BUMP_LINE),
       MenuCommand("&Quick Nest Selection\tF3", ID_QUICK_NEST), MenuSeparator(),
       MenuPopup("&Rotate", {MenuCommand("0\xB0", ID_ROTATE_ZERO), MenuCommand("-45\xB0", ID_ROTATE_MINUS45),
                            MenuCommand("+45\xB0", ID_ROTATE_PLUS45), MenuCommand("+90\xB0", ID_ROTATE_PLUS90),
                            MenuCommand("-90\xB0", ID_ROTATE_MINUS90), MenuCommand("Rotate 180\xB0", ID_ROTATE_180),
                            MenuCommand("Incremental Rotate", ID_ROTATE_INC)}),
       MenuPopup("&Mirror", {MenuCommand("Mirror Horizontal", ID_MIRROR_HORZ),
                            MenuCommand("Mirror Vertical", ID_MIRROR_VERT),
                            MenuCommand("Invert Horizontal", ID_INVERT_HORZ),
                            MenuCommand("Invert Vertical", ID_INVERT_VERT)}),
       MenuCommand("A&lign Pattern/Copy", ID_ALIGN_BY_ENTITY_1),
       MenuCommand("Align Pattern/Copy &2", ID_ALIGN_BY_ENTITY_2),
       MenuPopup("Move &Mode", {MenuCommand("Move Freely", ID_MOVE_FREELY), MenuCommand("Nestle", ID_NESTLE),
                               MenuCommand("Directed Nestle", ID_DIRECTED_NESTLE),
                               MenuCommand("Constrain", ID_CONSTRAIN), MenuCommand("Snap to Spot", ID_SNAP_TO_SPOT),
                               MenuSeparator(), MenuCommand("Snap to Horz Stripe", ID_SNAP_HORZ_STRIPE),
                               MenuCommand("Snap to Vert Stripe", ID_SNAP_VERT_STRIPE)}),
       MenuSeparator(), MenuCommand("&Show Overlap Errors\tCtrl+Shift+O", ID_SHOW_OVERLAP),
       MenuCommand("Show Out Of &Bounds Errors\tCtrl+Shift+B", ID_SHOW_OUT_OF_BOUNDS)});
}

// Editor, Slicer, Revolver and Tablet carry the same ids as the four buttons of the Tools bar, so
// menu, bar and key all send the same command.
MenuItemRes PatternMenu() {
  return MenuPopup(
      "Pa&ttern",
      {MenuCommand("Edit Pattern Name", ID_EDIT_PATTERN_NAME),
       MenuCommand("Pattern Properties...", ID_PATTERN_PROPERTIES), MenuCommand("&Scale...", ID_SCALE),
       MenuCommand("Con&vert to Pattern Array...\tCtrl+Shift+T", ID_PATTERN_ARRAY),
       MenuCommand("Block &Fuse Selected Copies", ID_BLOCK_FUSE),
       MenuCommand("Re&move Grade Info", ID_REMOVE_GRADE_INFO), MenuSeparator(),
       MenuCommand("Create Box &Pattern...\tAlt+B", ID_BOX_PATTERN),
       MenuCommand("Create Box Pattern from &Barcode...\tF2", ID_BOX_PATTERN_BARCODE), MenuSeparator(),
       MenuCommand("&Editor...\tCtrl+E", ID_EDITOR), MenuCommand("&Slicer...\tCtrl+L", ID_SLICER),
       MenuCommand("&Revolver...\tCtrl+R", ID_REVOLVER), MenuCommand("Tablet\tCtrl+Alt+D", ID_TABLET),
       MenuSeparator(), MenuCommand("Duplicate Offset &Preset...", ID_DUPLICATE_OFFSET_PRESET),
       MenuCommand("Incremental Rotate Pr&eset...", ID_INC_ROTATE_PRESET)});
}

// Starts from the project form of the View menu and puts five items in at position 3. The
// separator that stood there moves to position 8 and closes the zoom group, with the pattern
// display options after it. This needs ViewMenu(true): the short form has two items, so position 3
// would lie past its end.
MenuItemRes ProjectViewMenu() {
  MenuItemRes view = ViewMenu(true);
  std::vector<MenuItemRes> zoom = {
      MenuSeparator(), MenuCommand("Zoom &In", ID_ZOOM_IN), MenuCommand("Zoom &Out", ID_ZOOM_OUT),
      MenuCommand("Zoom &All", ID_ZOOM_ALL),
      MenuPopup("T&ools", {MenuCommand("Move/Rotate", ID_TOOL_MOVE_ROTATE), MenuCommand("Zoom", ID_TOOL_ZOOM),
                          MenuCommand("Pan", ID_TOOL_PAN), MenuCommand("&Measure", ID_TOOL_MEASURE)})};
  // After the ruler, before the pattern display options.
  view.items.insert(view.items.begin() + 3, zoom.begin(), zoom.end());
  return view;
}

// The ten popups have ten different mnemonics: F, E, V, T, M, A, P, O, W and H. That is why
// Pattern is reached by its t and Table by its a; a further popup needs a letter that is still
// free.
MenuRes ProjectMenu() {
  MenuItemRes table = MenuPopup(
      "T&able", {MenuCommand("New &Table", ID_NEW_TABLE), MenuCommand("&Next Table\tPage Up", ID_NEXT_TABLE),
                 MenuCommand("&Previous Table\tPage Dn", ID_PREV_TABLE), MenuSeparator(),
                 MenuCommand("&Efficiency...", ID_EFFICIENCY), MenuCommand("Flip &Over Table", ID_FLIP_TABLE),
                 MenuSeparator(), MenuCommand("&Auto Nest Selection...", ID_AUTO_NEST),
                 MenuCommand("Cutting Table\tCtrl+T", ID_CUTTING_TABLE), MenuSeparator()});
  // The plot modes are raw ids between ID_PLOT_FIRST (33110) and ID_PLOT_LAST (33125), with one
  // exception: the command for multiple copies is 33132 (ID_PLOT_MULTIPLE), which a check of that
  // range alone does not catch. The menu offers no entry for 33117, 33118, 33122 and 33125.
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
  // The order here is the order on screen, and Options, Window and Help are built by the same
  // functions that MainMenu uses.
  return MenuRes{{FileMenu(true), EditMenu(), ProjectViewMenu(), PatternMenu(), material, table, plot, OptionsMenu(),
                  WindowMenu(), HelpMenu()}};
}

// The flags are part of the match, so one letter can serve several commands: Ctrl+D duplicates
// while Ctrl+Alt+D is the tablet, and Ctrl+T is the cutting table while Ctrl+Shift+T makes a
// pattern array. With FVIRTKEY a letter must be upper case, as only those character codes equal
// the virtual key codes. Function keys count from VK_F1, so VK_F1 + 7 is F8. Beware of VK_PRIOR
// and VK_NEXT: they are Page Up and Page Down, and Page Up goes to the next table, Page Down to
// the previous one.
std::vector<AccelRes> Keys() {
  return {{FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
          {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
          {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
          {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
          {FVIRTKEY, VK_F1 + 7, ID_FILE_EXPORT},
          {FVIRTKEY, VK_F1 + 8, ID_FILE_IMPORT},
          {FVIRTKEY, VK_PRIOR, ID_NEXT_TABLE},
          {FVIRTKEY, VK_NEXT, ID_PREV_TABLE},
          {FVIRTKEY | FCONTROL | FALT, 'D', ID_TABLET},
          {FVIRTKEY | FCONTROL, 'T', ID_CUTTING_TABLE},
          {FVIRTKEY | FCONTROL, 'R', ID_REVOLVER},
          {FVIRTKEY | FCONTROL, 'E', ID_EDITOR},
          {FVIRTKEY | FCONTROL, 'L', ID_SLICER},
          {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
          {FVIRTKEY | FCONTROL, 'Y', ID_EDIT_REDO},
          {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
          {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
          {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
          {FVIRTKEY, VK_DELETE, ID_EDIT_DELETE},
          {FVIRTKEY | FCONTROL, 'A', ID_SELECT_ALL},
          {FVIRTKEY | FCONTROL, 'D', ID_DUPLICATE},
          {FVIRTKEY | FCONTROL | FALT, 'G', ID_GROUP},
          {FVIRTKEY | FCONTROL | FALT, 'F', ID_UNGROUP},
          {FVIRTKEY | FCONTROL, 'J', ID_COMBINE},
          {FVIRTKEY | FCONTROL | FSHIFT, 'T', ID_PATTERN_ARRAY},
          {FVIRTKEY | FCONTROL | FSHIFT, 'O', ID_SHOW_OVERLAP},
          {FVIRTKEY | FCONTROL | FSHIFT, 'B', ID_SHOW_OUT_OF_BOUNDS},
          {FVIRTKEY, VK_F1 + 2, ID_QUICK_NEST},
          {FVIRTKEY | FALT, 'B', ID_BOX_PATTERN},
          {FVIRTKEY, VK_F1 + 1, ID_BOX_PATTERN_BARCODE},
          {FVIRTKEY, VK_F1, ID_HELP_FINDER}};
}

// The text repeats facts set elsewhere: the file types of the import filter, the keys F8, F9, Page
// Up and Page Down, and the limit of 99 tables. A change to one of those needs a change here too.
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

// Writes the form that CVersionInfo::GetValue reads: one "key=value" per line, with no space
// before the "=". The Translation line is required, since Load rejects a block without it. With
// the default version the block is "Translation=040904E4" and "ProductVersion=0.1", each ended by
// a newline.
std::string VersionBlock() { return std::string("Translation=040904E4\nProductVersion=") + QM_VERSION + "\n"; }
// Has to stay above programData, which is given this string's data pointer and size. Objects in
// one source file are initialised from top to bottom, so in the other order the string would not
// exist yet. Being const, it also keeps its buffer in place.
const std::string kVersion = VersionBlock();

// The names must be "VERSIONINFO ", with the one space, and then the file name, because
// CVersionInfo::Load builds its lookup that way: Load("TvcPlotDll.dll") asks for "VERSIONINFO
// TvcPlotDll.dll". The three components share one block and so show the same version.
// ComponentLines leaves out a component whose block is not found.
const CResourceModule programData("Quillomar",
                                  {{"VERSIONINFO Quillomar.exe", kVersion.data(), kVersion.size()},
                                   {"VERSIONINFO TvcCoreDll.dll", kVersion.data(), kVersion.size()},
                                   {"VERSIONINFO TvcPlotDll.dll", kVersion.data(), kVersion.size()},
                                   {"PLOTFONT", kPlotFont, kPlotFontSize}},
                                  true);

// Gives the module a constructor body in which it can be filled step by step. The member is
// constructed before that body runs, so the calls below find it ready.
struct ProgramUi {
  CUiResourceModule module{"Quillomar", true};
  ProgramUi() {
    // Project and nest files get the same menu, built twice so that each id has its own. The one
    // key table goes in under the main frame's id, and it also holds keys for commands that appear
    // only in the project menu, such as Ctrl+E.
    module.AddMenu(IDR_MAINFRAME, MainMenu()).AddMenu(IDR_PATTYPE, ProjectMenu()).AddMenu(IDR_NESTTYPE, ProjectMenu());
    module.AddAccelerators(IDR_MAINFRAME, Keys());
    module.AddPicture(PictureKind::icon, IDR_MAINFRAME, PictureRes(kIcon));
    // The order of the ids is the order of the buttons. These 15 entries include two separators,
    // which leaves 13 faces.
    AddBar(module, IDB_BAR_MAIN,
           {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_IMPORT, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
            ID_FILE_PRINT, 0, ID_TOOL_MOVE_ROTATE, ID_EDIT_UNDO, ID_EDIT_REDO, ID_ZOOM_ALL, ID_TOOL_ZOOM});
    AddBar(module, IDB_BAR_TOOLS, {ID_EDITOR, ID_SLICER, ID_REVOLVER, ID_TABLET});
    AddBar(module, IDB_BAR_NESTMODE, {ID_MOVE_FREELY, ID_NESTLE, 0, ID_SNAP_VERT_STRIPE, ID_SNAP_HORZ_STRIPE});
    // The trailing 0 puts a separator after the last button. The bar carries the two Invert
    // commands but not the two Mirror commands, which are reached through the Edit menu.
    AddBar(module, IDB_BAR_ROTATION,
           {ID_ROTATE_ZERO, ID_ROTATE_PLUS45, ID_ROTATE_MINUS45, ID_ROTATE_PLUS90, ID_ROTATE_MINUS90, ID_ROTATE_180,
            ID_ROTATE_INC, ID_INVERT_HORZ, ID_INVERT_VERT, ID_ALIGN_BY_ENTITY_1, 0});
    AddBar(module, IDB_BAR_OVERLAP, {ID_SHOW_OUT_OF_BOUNDS, ID_SHOW_OVERLAP});
    AddBar(module, IDB_BAR_GROUP, {ID_DUPLICATE, ID_COMBINE, 0, ID_GROUP, ID_UNGROUP});

    // CAboutDlg finds these controls by number: it fills list 1060 and treats buttons 1001 and
    // 1002 as links, so the ids must agree with its code. The text of button 1001 is also the
    // address it opens, so rewording that button changes the target. The mail link has its target
    // set separately in OnInitDialog.
    module.AddDialog(IDD_ABOUTBOX,
                     DialogRes{"About Quillomar 2000",
                               {DlgStatic("Quillomar 2000"), DlgStatic("Marker making for the cutting room"),
                                DlgList(1060).Width(340), DlgStatic("Visit us on the web:"),
                                DlgButton(1001, kWeb).SameRow(), DlgStatic("Email us at:"),
                                DlgButton(1002, kMail).SameRow(), DlgOK()}});
    // IDD_WINDOWS_LIST and IDR_PATTYPE are both 130. That works because one names a dialog and the
    // other a menu and a string; an id has to be unique only among resources of its own kind.
    module.AddDialog(IDD_WINDOWS_LIST, DialogRes{"Windows list", {DlgList(1000).Width(300), DlgOK(), DlgCancel()}});
    // ShowHelpText runs this as a bare CDialog with no code of its own, so the text has to be in
    // the resource already. Control 1000 is also the list of the windows dialog; control ids
    // matter only within one dialog.
    module.AddDialog(IDD_HELP_TEXT,
                     DialogRes{"Quillomar 2000 Help",
                               {DlgEdit(1000, kHelpText).Style(DLG_MULTILINE | DLG_READONLY).Width(620), DlgOK()}});
  }
  static constexpr const char* kWeb = kMakerWeb;
  static constexpr const char* kMail = kMakerMail;
};

// Constructing this one object registers the menus, keys, icon, bars and dialogs during static
// initialisation. It must come after kIcon, which is itself filled at run time and is read by the
// constructor.
const ProgramUi programUi;

}  // namespace

// Returns the static array itself: it stays valid as long as the program runs, and the caller must
// not free it.
const char* QuillomarHelpText() { return kHelpText; }
