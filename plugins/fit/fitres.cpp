// The fit library's resources: menu 539 of the fit window, its tool bar 331 with the
// button pictures, the Save View and label dialogs, the text tool's pop-ups and the
// prompts of its commands.
#include <string>
#include <vector>

#include "platform/strings.h"
#include "platform/uires.h"
#include "plugins/fit/fitids.h"

namespace {

using namespace fitid;

// The ids tie this menu to FitView, whose message map sends Undo, Redo, Save as a Pattern, Confirm
// Cancel, Done and Cancel to their handlers. Done and Cancel sit on the bar itself, so one click
// runs them without a pop-up. The texts of Undo and Redo are starting values: OnUpdateEditUndo and
// OnUpdateEditRedo replace them with the description of the step. Within File the marked letters
// S, P, V, R and C all differ, so a new item there needs another one.
MenuRes FitMenu() {
  return MenuRes{{MenuPopup("&File", {MenuCommand("&Save as a Pattern", ID_SAVE_AS_PATTERN), MenuSeparator(),
                                      MenuCommand("&Print...\tCtrl+P", ID_FILE_PRINT),
                                      MenuCommand("Print Pre&view", ID_FILE_PRINT_PREVIEW),
                                      MenuCommand("P&rint Setup...", ID_FILE_PRINT_SETUP), MenuSeparator(),
                                      MenuCommand("&Confirm Cancel", ID_CONFIRM_CANCEL)}),
                  MenuPopup("&Edit", {MenuCommand("&Undo\tCtrl+Z", ID_EDIT_UNDO),
                                      MenuCommand("&Redo\tCtrl+Y", ID_EDIT_REDO), MenuSeparator()}),
                  MenuPopup("&View", {MenuCommand("&Status Bar", ID_VIEW_STATUS_BAR),
                                      MenuCommand("&Tool Bar", ID_VIEW_TOOLBAR), MenuCommand("&Ruler", ID_VIEW_RULER)}),
                  MenuCommand("&Done", ID_FIT_DONE), MenuCommand("&Cancel", ID_FIT_CANCEL)}};
}

// The edit and delete items act on FitView's current pattern, and those for labels do nothing when
// it is not a label, so that pattern has to be set before a pop-up is shown. The four Cancel ids
// differ from each other and have no entry in FitView's message map.
MenuRes TextPopups() {
  return MenuRes{{MenuPopup("no label", {MenuCommand("New Label", ID_NEW_LABEL), MenuCommand("Cancel", 32786)}),
                  MenuPopup("label", {MenuCommand("Edit Label", ID_EDIT_LABEL),
                                      MenuCommand("Delete Label", ID_DELETE_LABEL), MenuCommand("Cancel", 32787)}),
                  MenuPopup("pat text", {MenuCommand("Edit Text", ID_EDIT_TEXT),
                                         MenuCommand("Delete Text", ID_DELETE_TEXT), MenuCommand("Cancel", 32788)}),
                  MenuPopup("pat no text", {MenuCommand("Add Text", ID_ADD_TEXT), MenuCommand("Cancel", 32785)})}};
}

// FitSelectTool opens this on a right click over a selected element, after storing the pattern and
// the element in the view as current. Undo and Redo carry the ids of the Edit menu, so the same
// handlers run and the same update handlers grey them.
MenuRes NotchMenu() {
  return MenuRes{{MenuPopup("Notches", {MenuCommand("&Undo", ID_EDIT_UNDO), MenuCommand("&Redo", ID_EDIT_REDO),
                                        MenuSeparator(), MenuCommand("&Add Notch", ID_ADD_NOTCH),
                                        MenuCommand("&Delete Notch", ID_DELETE_NOTCH),
                                        MenuCommand("&Copy Notches", ID_COPY_NOTCHES),
                                        MenuCommand("&Paste Notches", ID_PASTE_NOTCHES),
                                        MenuCommand("Rever&se Notches", ID_REVERSE_NOTCHES),
                                        MenuCommand("P&roperties...", ID_NOTCH_PROPERTIES)})}};
}

// A 16 by 15 button picture: a frame with a glyph of a few strokes.
std::vector<std::string> Glyph(std::initializer_list<const char*> rows) {
  // Pixels start as '.', so a glyph may have fewer or shorter rows than the picture. Each string
  // keeps its full 16 characters, which lets FitUi join pictures row by row.
  std::vector<std::string> out(15, std::string(16, '.'));
  // Drawing starts two rows down and two columns in: nine rows of twelve characters cover rows 2
  // to 10 and columns 2 to 13.
  int y = 2;
  for (const char* r : rows) {
    // There is room for 13 rows; a further one would write past the 15 strings.
    if (y >= 15) break;
    const std::string row(r);
    // Characters from the fifteenth on are dropped, as x + 2 would reach 16.
    for (size_t x = 0; x < row.size() && x + 2 < 16; ++x) out[y][x + 2] = row[x];
    ++y;
  }
  return out;
}

// The strings are rows for Glyph, one letter to a pixel. A new tool bar button needs a case here
// as well as a place in the list in FitUi.
std::vector<std::string> Picture(UINT id) {
  switch (id) {
    case ID_TOOL_MOVE:
      return Glyph({"......k.....", ".....kkk....", "......k.....", "..k...k...k.", ".kkkkkkkkkkk", "..k...k...k.",
                    "......k.....", ".....kkk....", "......k....."});
    case ID_FILE_PRINT:
      return Glyph({"...kkkkkk...", "...k....k...", ".kkkkkkkkkk.", ".k........k.", ".k.....gg.k.", ".kkkkkkkkkk.",
                    "...k....k...", "...kkkkkk..."});
    case ID_SAVE_AS_PATTERN:
      return Glyph({".kkkkkkkkkk.", ".k.bbbbbb.k.", ".k.bbbbbb.k.", ".k........k.", ".k.kkkkkk.k.", ".k.k..k.k.k.",
                    ".kkkkkkkkkk."});
    case ID_ZOOM_ALL:
      return Glyph({"kkkk....kkkk", "k..........k", "k...kkkk...k", "....k..k....", "....k..k....", "k...kkkk...k",
                    "k..........k", "kkkk....kkkk"});
    case ID_TOOL_ZOOM:
      return Glyph({"..kkkk......", ".k....k.....", "k..kk..k....", "k..kk..k....", ".k....k.....", "..kkkkkk....",
                    "......kkk...", ".......kkk..", "........kk.."});
    case ID_TOOL_PAN:
      return Glyph({"...k.k.k....", "...k.k.k.k..", "...k.k.k.k..", ".k.kkkkkkk..", ".kkkkkkkkk..", "..kkkkkkkk..",
                    "...kkkkkk...", "....kkkk...."});
    case ID_EDIT_UNDO:
      return Glyph({"...k........", "..kk........", ".kkkkkkkk...", "..kk.....k..", "...k......k.", "..........k.",
                    ".........k..", "......kkk..."});
    case ID_EDIT_REDO:
      return Glyph({"........k...", "........kk..", "...kkkkkkkk.", "..k.....kk..", ".k......k...", ".k..........",
                    "..k.........", "...kkk......"});
    case ID_EDIT_PATTERN:
      return Glyph({"kkkkkkk.....", "k.....k.....", "k.....k...r.", "k.....k..r..", "k.....k.r...", "kkkkkkkr....",
                    "......r....."});
    case ID_SHOW_SEAMS:
      return Glyph({"bbbbbbbbbb..", "b........b..", "b.kkkkkk.b..", "b.k....k.b..", "b.k....k.b..", "b.kkkkkk.b..",
                    "b........b..", "bbbbbbbbbb.."});
    case ID_HOME_PATTERNS:
      return Glyph({".....k......", "....kkk.....", "...kk.kk....", "..kk...kk...", ".kk.....kk..", "..k.kkk.k...",
                    "..k.k.k.k...", "..kkkkkkk..."});
    case ID_LENGTHEN_INC:
      return Glyph({"k..........k", "k..k....k..k", "k.kk....kk.k", "kkkkkkkkkkkk", "k.kk....kk.k", "k..k....k..k",
                    "k..........k"});
    case ID_TOOL_MEASURE:
      return Glyph({"kkkkkkkkkkkk", "k.k.k.k.k.kk", "k.k.k.k.k.kk", "k...k...k..k", "kkkkkkkkkkkk"});
    case ID_TEXT_LABEL:
      return Glyph({"kkkkkkkkk...", "k...k...k...", "....k.......", "....k.......", "....k.......", "....k.......",
                    "...kkk......"});
    default:
      // An id without a case still yields a full 16 by 15 picture, with one pixel set at column 2,
      // row 2, so the strip keeps its width and later buttons keep their own pictures.
      return Glyph({"k"});
  }
}

// Registers everything from its constructor. The module is a member, so it exists before the
// constructor body uses it and lives as long as the object.
struct FitUi {
  CUiResourceModule module{"TvcFitDll"};
  FitUi() {
    module.AddMenu(IDR_FIT_FRAME, FitMenu()).AddMenu(IDR_TEXT_POPUP, TextPopups()).AddMenu(IDR_NOTCH_MENU, NotchMenu());
    // The order on the bar from left to right, with 0 for a gap between groups. The picture strip
    // follows the same order.
    const std::vector<UINT> buttons = {ID_TOOL_MOVE, ID_FILE_PRINT, ID_SAVE_AS_PATTERN, 0, ID_ZOOM_ALL,
                                       ID_TOOL_ZOOM, ID_TOOL_PAN, 0, ID_EDIT_UNDO, ID_EDIT_REDO, 0,
                                       ID_EDIT_PATTERN, ID_SHOW_SEAMS, ID_HOME_PATTERNS, ID_LENGTHEN_INC,
                                       ID_TOOL_MEASURE, ID_TEXT_LABEL};
    ToolBarRes bar;
    std::vector<std::string> picture(15);
    for (UINT id : buttons) {
      bar.buttons.push_back(id);
      // A gap takes a place in the bar but has no picture. Undo is the ninth entry of the list yet
      // the seventh picture, at columns 96 to 111 of the strip.
      if (id == 0) continue;
      const std::vector<std::string> p = Picture(id);
      // Each picture is joined to the right end of the strip; 14 buttons of 16 pixels give rows of
      // 224 characters.
      for (int y = 0; y < 15; ++y) picture[y] += p[y];
    }
    module.AddToolBar(IDR_FIT_TOOLBAR, bar);
    module.AddPicture(PictureKind::bitmap, IDR_FIT_TOOLBAR, PictureRes(picture));
    // The unit beside the height has an id of its own, 1033, unlike the word "Height", so code can
    // reach it to change the text.
    module.AddDialog(IDD_FIT_LABEL,
                     DialogRes{"New Label",
                               {DlgEdit(941).Style(DLG_MULTILINE).Width(280), DlgStatic("Height"),
                                DlgEdit(943).SameRow().Width(80), DlgStatic("in", 1033).SameRow(), DlgOK(),
                                DlgCancel()}});
    // CSaveViewDlg::OnOK reads the name from control 941, so the number must stay the same in both
    // places. The label dialog uses 941 too, which is no clash because control ids count within
    // one dialog.
    module.AddDialog(IDD_SAVE_VIEW, DialogRes{"Save View as a Pattern",
                                              {DlgStatic("Pattern Name:"), DlgEdit(941).Width(220), DlgOK(), DlgCancel()}});
  }
};

// Nothing refers to this object by name; its construction when the library's static objects are
// built is what registers the resources.
const FitUi fitUi;

// The prompts of the fit window's buttons: status line, then tool tip. Where the
// program has its own for a shared command, the program's is shown.
const CStringModule fitStrings(
    "TvcFitDll",
    {{ID_FILE_PRINT, "Print the fit view\nPrint"},
     {ID_ZOOM_ALL, "Show all the patterns\nZoom All"},
     {ID_EDIT_UNDO, "Undo the last change\nUndo"},
     {ID_EDIT_REDO, "Redo the change last undone\nRedo"},
     {ID_TOOL_MEASURE, "Drag to measure a distance and its angle\nMeasure"},
     {ID_HOME_PATTERNS, "Move Seleced Patterns to Home Position\nHome Patterns"},
     {ID_LENGTHEN_INC, "Lengthen Patterns Incrementally\nLengthen Incremental"},
     {ID_TEXT_LABEL, "Create text label\nText Label"},
     {ID_SAVE_AS_PATTERN, "Save the whole view as one new pattern\nSave as a Pattern"},
     {ID_EDIT_PATTERN, "Edit the current pattern in the pattern editor\nEdit Pattern"},
     {ID_SHOW_SEAMS, "Show or hide the seam allowances\nShow Seams"},
     {ID_FIT_DONE, "Put the edited patterns back into the marker\nDone"},
     {ID_FIT_CANCEL, "Close the fit editor without changing the marker\nCancel"},
     {ID_CONFIRM_CANCEL, "Ask before Cancel drops the changes\nConfirm Cancel"}});

}  // namespace
