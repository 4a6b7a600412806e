// The grader's resources: its strings, menus, keys, tool bar with its pictures and its
// dialog tables. They join the chain after the program's, so where the program has the
// same id its text is the one shown.
#include "platform/strings.h"
#include "platform/uires.h"
#include "platform/vkeys.h"
#include "plugins/grade/gradeids.h"

using namespace gradeid;

namespace {

// The text before the newline is the long prompt and the text after it the short name.
// AddToolsButton cuts at the newline, so ID_GRADER labels its button "Grade"; an entry without a
// newline would be used whole.
const CStringModule gradeStrings(
    "TvcGradeDll",
    {
        {ID_GRADER, "Open a Grading window\nGrade"},
        {ID_FLIP_X, "Flip X values\nFlip X"},
        {ID_FLIP_Y, "Flip Y values\nFlip Y"},
        {ID_ZERO_GRADE, "Zero all Grade Point Data\nZero Grade Points"},
        {ID_COMPARISON_TABLE, "Show or hide the Comparison Table  (F2)\nComparison Table (F2)"},
        {ID_TOOL_MOVE, "Move\nMove"},
        {ID_TOOL_ZOOM, "Zoom in or out at a mouse point\nZoom"},
        {ID_TOOL_PAN, "Pan current view by dragging with the mouse (Space)\nPan (Space)"},
        {ID_TOOL_MEASURE, "Measure\nMeasure"},
        {ID_EDIT_SIZES, "Edit Library Sizes"},
        {ID_COPY_GRADE, "Copy Grade Point\nCopy"},
        {ID_PASTE_GRADE, "Paste Grade Point\nPaste"},
        {ID_GRADE_PROPERTIES, "Show Grade Point Properties\nProperties"},
        {ID_PASTE_FLIP_X, "Paste and fip X values\nPaste Flip X"},
        {ID_PASTE_FLIP_Y, "Paste and fip Y values\nPaste Flip Y"},
        {ID_ZOOM_ALL, "Fit all objects into current view\nZoom All"},
        {ID_EDIT_UNDO, "Undo the last action (Ctrl+Z)\nUndo (Ctrl+Z)"},
        {ID_EDIT_REDO, "Redo the previously undone action (Ctrl+Y)\nRedo (Ctrl+Y)"},
        {ID_LIB_NEW, "Create a new Grade Rule Library\nNew Library"},
        {ID_LIB_OPEN, "Open a Grade Rule Library\nOpen Library"},
        {ID_LIB_SAVE_AS, "Save the Grade Rule Library under a new name\nSave Library As"},
        {ID_GRADER_DONE, "Keep the grading and close the Grader\nDone"},
        {ID_GRADER_CANCEL, "Discard the grading and close the Grader\nCancel"},
    });

// Button faces on the 16 by 15 grid, drawn from shapes.
FaceShape Shape(FaceShape::Kind kind, std::vector<float> values, char pen = 'k', char fill = 0, float width = 1.0f) {
  // The meaning of the values depends on the kind. A line takes its two end points, a rectangle
  // its left, top, width and height, a polygon its corners as x, y pairs. The default fill of 0 is
  // the one used for lines and bare outlines.
  FaceShape f;
  f.kind = kind;
  // The vector arrived by value, so moving it avoids a second copy.
  f.values = std::move(values);
  f.pen = pen;
  f.fill = fill;
  f.width = width;
  return f;
}

// Gives the shapes of one button's picture. Filled shapes come before the lines and boxes that lie
// on them, so keep that order when adding to a face. Many coordinates end in .5: a line one unit
// wide at y 4.5 covers exactly the row from 4 to 5.
ButtonFace FaceOf(UINT id) {
  using F = FaceShape;
  switch (id) {
    case ID_TOOL_MOVE:  // a four-way arrow
      // The two triangles put their tips at y 0.5 and 14.5, one unit beyond the ends of the
      // upright line, so the line does not stick out of them.
      return {Shape(F::line, {8, 1.5, 8, 13.5}), Shape(F::line, {1.5, 7.5, 14.5, 7.5}),
              Shape(F::polygon, {8, 0.5, 5.5, 3.5, 10.5, 3.5}, 'k', 'k'),
              Shape(F::polygon, {8, 14.5, 5.5, 11.5, 10.5, 11.5}, 'k', 'k')};
    case ID_TOOL_MEASURE:  // a ruler
      // The marks hang from the ruler's top edge at 4.5, three units apart, and are three and four
      // units long in turn.
      return {Shape(F::rect, {0.5, 4.5, 15, 6}, 'k', 'y'), Shape(F::line, {3.5, 4.5, 3.5, 7.5}),
              Shape(F::line, {6.5, 4.5, 6.5, 8.5}), Shape(F::line, {9.5, 4.5, 9.5, 7.5}),
              Shape(F::line, {12.5, 4.5, 12.5, 8.5})};
    case ID_COMPARISON_TABLE:  // a table of rows
      // The box is 12 high, from 1.5 to 13.5, so the lines at 4.5, 7.5 and 10.5 cut it into four
      // rows of 3. The upright at 5.5 sets off a narrower first column.
      return {Shape(F::rect, {0.5, 1.5, 15, 12}, 'k', 'w'), Shape(F::line, {0.5, 4.5, 15.5, 4.5}),
              Shape(F::line, {0.5, 7.5, 15.5, 7.5}), Shape(F::line, {0.5, 10.5, 15.5, 10.5}),
              Shape(F::line, {5.5, 1.5, 5.5, 13.5})};
    case ID_ZOOM_ALL:  // a frame round a piece
      // The inner box spans 4.5 to 11.5 across and 3.5 to 11.5 down, which leaves 4 units at each
      // side and 3 above and below.
      return {Shape(F::rect, {0.5, 0.5, 15, 14}, 'n'), Shape(F::rect, {4.5, 3.5, 7, 8}, 'g', 'L')};
    case ID_TOOL_ZOOM:  // a magnifier
      // The lens is centred on 6, 6 with a radius of 4.5, so its rim crosses the diagonal near
      // 9.2; the handle starts just outside it at 9.5.
      return {Shape(F::ellipse, {6, 6, 4.5, 4.5}, 'k', 'w', 1.5f), Shape(F::line, {9.5, 9.5, 14.5, 14}, 'k', 0, 2.5f)};
    case ID_TOOL_PAN:  // a hand's palm and fingers
      // Three fingers rise from the palm's top edge at 7.5 to different heights. The slanting line
      // starts on the palm's right edge, at 4.5 + 8 = 12.5.
      return {Shape(F::rect, {4.5, 7.5, 8, 6}, 'k', 'o'), Shape(F::line, {5.5, 7.5, 5.5, 3}),
              Shape(F::line, {8, 7.5, 8, 1.5}), Shape(F::line, {10.5, 7.5, 10.5, 2.5}),
              Shape(F::line, {12.5, 9.5, 14.5, 6.5})};
    case ID_COPY_GRADE:  // two points, one over the other
      // The second box covers the first one's corner, from 6.5 to 9.5 across and 5.5 to 9.5 down.
      return {Shape(F::rect, {1.5, 1.5, 8, 8}, 'k', 'w'), Shape(F::rect, {6.5, 5.5, 8, 8}, 'k', 'c')};
    case ID_PASTE_GRADE:  // a clipboard with a point
      // Board, clip and point share the centre line x = 8, and the clip overlaps the board's top
      // edge by one unit.
      return {Shape(F::rect, {2.5, 2.5, 11, 12}, 'k', 'o'), Shape(F::rect, {5.5, 0.5, 5, 3}, 'k', 'G'),
              Shape(F::rect, {6, 7, 4, 4}, 'k', 'w')};
    case ID_EDIT_UNDO:  // an arrow turning back
      // The arc's ends lie at x 8 - 5 = 3 and 8 + 5 = 13, at height 9; the arrow head hangs from
      // the left end with its tip at 3, 13.
      return {Shape(F::arc, {8, 9, 5, 0, 180}, 'n', 0, 1.5f), Shape(F::polygon, {0.5, 9, 6, 9, 3, 13}, 'n', 'n')};
    case ID_EDIT_REDO:
      // The undo head mirrored about x = 8: 0.5, 6 and 3 become 15.5, 10 and 13. The arc is
      // symmetric and stays the same.
      return {Shape(F::arc, {8, 9, 5, 0, 180}, 'n', 0, 1.5f), Shape(F::polygon, {15.5, 9, 10, 9, 13, 13}, 'n', 'n')};
    case ID_ZERO_GRADE: {  // a point marked 0
      // Filled in by hand because Shape has no parameter for the text.
      FaceShape zero;
      zero.kind = FaceShape::label;
      zero.values = {9, 5};
      zero.pen = 'r';
      zero.text = "0";
      return {Shape(F::rect, {1.5, 4.5, 5, 5}, 'k', 'w'), zero};
    }
    default:
      // An id without a case still gets a face, a plain box, so a button newly added to the bar
      // does not shift the pictures of those after it.
      return {Shape(F::rect, {0.5, 0.5, 15, 14}, 'D', 'L')};
  }
}

// The host Tools bar's grader button: one piece at three sizes, nested as graded.
const std::vector<std::string> kGraderButton = {
    "kkkkkkkkkk......",
    "kwwwwwwwwwk.....",
    "kwwwwwwwwwwk....",
    "kwbbbbbbbwwwk...",
    "kwbwwwwwwbwwwk..",
    "kwbwwwwwwwbwwwk.",
    "kwbwrrrrwwwbwwwk",
    "kwbwrwwwrwwwbwwk",
    "kwbwrwwwwrwwbwwk",
    "kwbwrwwwwrwwbwwk",
    "kwbwrrrrrrwwbwwk",
    "kwbwwwwwwwwwbwwk",
    "kwbbbbbbbbbbbwwk",
    "kwwwwwwwwwwwwwwk",
    "kkkkkkkkkkkkkkkk",
};

// A 0 in the list is a separator and gets no face, so the faces are counted over the real buttons
// only: ID_COPY_GRADE is entry 8 of the buttons but face 6. The pictures follow the order of the
// buttons, so rearranging the list needs no other change.
ToolBarRes GraderBar() {
  ToolBarRes bar;
  bar.buttons = {ID_TOOL_MOVE, ID_TOOL_MEASURE, ID_COMPARISON_TABLE, 0, ID_ZOOM_ALL, ID_TOOL_ZOOM, ID_TOOL_PAN, 0,
                 ID_COPY_GRADE, ID_PASTE_GRADE, 0, ID_EDIT_UNDO, ID_EDIT_REDO, ID_ZERO_GRADE};
  for (UINT id : bar.buttons)
    if (id) bar.faces.push_back(FaceOf(id));
  return bar;
}

// Built on the first call, so it exists whenever a static initialiser asks for it. It is finished
// before the registration object below, and is therefore destroyed after it.
CUiResourceModule& Module() {
  static CUiResourceModule module{"TvcGradeDll"};
  return module;
}

// The constructor runs during static initialisation, when the library is loaded. It reads
// kGraderButton, which must stay defined above it in this file: objects are initialised in order
// of definition, and a later one would still be empty here.
struct Registration {
  Registration() {
    CUiResourceModule& m = Module();
    // ID_GRADER is also the marker by which MergePatMenu sees that a host menu has been merged
    // already. Without it in this menu, each call would merge the menu again.
    m.AddMenu(IDR_TOOLS_MENU, MenuRes{{MenuPopup("&Tools", {MenuCommand("&Digitize with...", ID_DIGITIZE_ANCHOR),
                                                            MenuCommand("&Grader...\tCtrl+G", ID_GRADER)})}});
    // MergePopupMenu looks for ID_REMOVE_GRADE_INFO in the same way, so the command must stay in
    // this pop-up.
    m.AddMenu(IDR_GRADE_PATTERN_MENU,
              MenuRes{{MenuPopup("&Pattern", {MenuCommand("Re&move Grade Info", ID_REMOVE_GRADE_INFO)})}});
    // DLLAddDocTemplates gives its template this same id, which is how the grader's windows come
    // to their menu and keys; the menu and the accelerators must keep sharing it. The key names
    // after the tabs are only text, and Done and Cancel are commands placed directly on the bar.
    m.AddMenu(IDR_GRADER,
              MenuRes{{MenuPopup("&File", {MenuCommand("&Print...\tCtrl+P", ID_FILE_PRINT),
                                           MenuCommand("Print Pre&view", ID_FILE_PRINT_PREVIEW),
                                           MenuCommand("P&rint Setup...", ID_FILE_PRINT_SETUP), MenuSeparator(),
                                           MenuCommand("&Confirm Cancel", ID_CONFIRM_CANCEL)}),
                       MenuPopup("&Library", {MenuCommand("&Open", ID_LIB_OPEN), MenuCommand("&New ", ID_LIB_NEW),
                                              MenuCommand("&Save As", ID_LIB_SAVE_AS)}),
                       MenuPopup("&Edit", {MenuCommand("&Undo\tCtrl+Z", ID_EDIT_UNDO),
                                           MenuCommand("&Redo\tCtrl+Y", ID_EDIT_REDO), MenuSeparator(),
                                           MenuCommand("&Sizes", ID_EDIT_SIZES), MenuCommand("Flip &X", ID_FLIP_X),
                                           MenuCommand("Flip &Y", ID_FLIP_Y),
                                           MenuCommand("Copy Grade Point \tCtrl+C", ID_COPY_GRADE),
                                           MenuCommand("Paste Grade Point\tCtrl+V", ID_PASTE_GRADE),
                                           MenuCommand("Paste/&Flip X", ID_PASTE_FLIP_X),
                                           MenuCommand("Pas&te/Flip Y", ID_PASTE_FLIP_Y),
                                           MenuCommand("P&roperties...", ID_GRADE_PROPERTIES)}),
                       MenuPopup("&View", {MenuCommand("&Library Toolbar", ID_VIEW_LIB_BAR),
                                           MenuCommand("&Sizes Toolbar", ID_VIEW_SIZES_BAR),
                                           MenuCommand("&Grade Rules Toolbar", ID_VIEW_RULES_BAR),
                                           MenuCommand("Comparison &Table", ID_COMPARISON_TABLE),
                                           MenuCommand("&Main Toolbar", ID_VIEW_MAIN_BAR)}),
                       MenuCommand("&Done", ID_GRADER_DONE), MenuCommand("&Cancel", ID_GRADER_CANCEL)}});
    // These are ids from the Edit menu above, so one handler for each command serves both menus.
    m.AddMenu(IDR_GRADER_POPUP,
              MenuRes{{MenuPopup("Grader", {MenuCommand("&Undo\tCtrl+Z", ID_EDIT_UNDO),
                                            MenuCommand("&Redo\tCtrl+Y", ID_EDIT_REDO),
                                            MenuCommand("Flip &X", ID_FLIP_X), MenuCommand("Flip &Y", ID_FLIP_Y),
                                            MenuCommand("&Copy", ID_COPY_GRADE), MenuCommand("&Paste", ID_PASTE_GRADE),
                                            MenuCommand("Paste/&Flip X", ID_PASTE_FLIP_X),
                                            MenuCommand("Pas&te/Flip Y", ID_PASTE_FLIP_Y),
                                            MenuCommand("P&roperties...", ID_GRADE_PROPERTIES)})}});
    // Ctrl+C and Ctrl+V send ids of their own, so a handler bound only to the menu's copy or paste
    // command does not get the key. Letters must be capitals, as virtual key codes match those: a
    // small c would mean a key of the number pad. Ctrl+Backspace is a second undo, and VK_F1 + 1
    // is F2, the key named in the table's tip.
    m.AddAccelerators(IDR_GRADER, {{FVIRTKEY | FCONTROL, 'C', ID_COPY_GRADE_KEY},
                                   {FVIRTKEY | FCONTROL, 'V', ID_PASTE_GRADE_KEY},
                                   {FVIRTKEY | FCONTROL, VK_BACK, ID_EDIT_UNDO},
                                   {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
                                   {FVIRTKEY | FCONTROL, 'Y', ID_EDIT_REDO},
                                   {FVIRTKEY, VK_F1 + 1, ID_COMPARISON_TABLE}});
    m.AddToolBar(IDR_GRADER_BAR, GraderBar());
    // AddToolsButton cuts the part 16 wide at index 0 out of this picture, so its rows must stay
    // 16 characters long.
    m.AddPicture(PictureKind::bitmap, IDB_GRADER_BUTTON, PictureRes(kGraderButton));

    // SameRow sets a control beside the one listed before it, so the order of the entries is also
    // the layout.
    m.AddDialog(IDD_GRADE_RULES_BAR,
                DialogRes{"Grade Rules", {DlgStatic("Grade Rules"), DlgButton(ID_COPY_TO_PATTERN, "Copy To Pattern"),
                                          DlgButton(ID_COPY_TO_LIBRARY, "Copy To Library").SameRow(),
                                          DlgCustom(IDC_TREE, 200), DlgButton(ID_NEW_LIB_PATTERN, "New Pattern"),
                                          DlgButton(ID_NEW_LIB_POINT, "New Point").SameRow()}});
    // The two empty texts carry ids so that code can fill them in, while the fixed captions need
    // none. The buttons use the ids of the Library menu's commands.
    m.AddDialog(IDD_LIBRARY_BAR,
                DialogRes{"Library", {DlgStatic("Grade Rule Library"), DlgStatic("File Name:"),
                                      DlgStatic("", IDC_FILE_NAME).SameRow().Width(120), DlgStatic("Style Name:"),
                                      DlgStatic("", IDC_STYLE_NAME).SameRow().Width(120), DlgButton(ID_LIB_NEW, "New"),
                                      DlgButton(ID_LIB_OPEN, "Open").SameRow(),
                                      DlgButton(ID_LIB_SAVE_AS, "Save As").SameRow()}});
    m.AddDialog(IDD_SIZES_BAR, DialogRes{"Sizes", {DlgStatic("Sizes"), DlgCustom(IDC_LIST, 200),
                                                   DlgButton(ID_EDIT_SIZES, "Edit Sizes")}});
    // Group starts a second set of radio buttons; without it, choosing relative or absolute would
    // clear the point type. The "Point Type:" caption has an id because OnInitDialog hides it,
    // with its two radios, when a pattern is given. The value list is only a place holder, over
    // which the dialog creates m_List.
    m.AddDialog(IDD_GRADE_POINT,
                DialogRes{"Grade Point",
                          {DlgStatic("Pattern:"), DlgStatic("", IDC_PATTERN_LABEL).SameRow().Width(160),
                           DlgStatic("Point:"), DlgEdit(IDC_NAME_EDIT).SameRow().Width(160),
                           DlgStatic("Point Type:", IDC_POINT_TYPE), DlgRadio(IDC_TYPE_GRADE, "Grade Point").SameRow(),
                           DlgRadio(IDC_TYPE_ADJUST, "Adjustment Point").SameRow(),
                           DlgButton(IDC_ZERO_X, "Zero X"), DlgButton(IDC_ZERO_Y, "Zero Y").SameRow(),
                           DlgButton(IDC_FLIP_X, "Flip X").SameRow(), DlgButton(IDC_FLIP_Y, "Flip Y").SameRow(),
                           DlgButton(IDC_EQUAL_X, "Equal X").SameRow(), DlgButton(IDC_EQUAL_Y, "Equal Y").SameRow(),
                           DlgCustom(IDC_VALUE_LIST, 300), DlgRadio(IDC_RELATIVE, "relative").Group(),
                           DlgRadio(IDC_ABSOLUTE, "absolute").SameRow(), DlgOK(), DlgCancel()}});
    // The button ids do not follow the order on screen: Edit is IDC_BUTTON4 and Delete
    // IDC_BUTTON3. Ids count only within their own dialog, so IDC_BUTTON1 is Add here and Create
    // on the Grading page below.
    m.AddDialog(IDD_EDIT_SIZES,
                DialogRes{"Edit Sizes",
                          {DlgStatic("File Name"), DlgEdit(IDC_NAME_EDIT).SameRow().Width(160), DlgStatic("Style Name"),
                           DlgEdit(IDC_STYLE_EDIT).SameRow().Width(160), DlgStatic("Sizes"), DlgCustom(IDC_LIST, 220),
                           DlgButton(IDC_BUTTON1, "Add"), DlgButton(IDC_BUTTON2, "Insert").SameRow(),
                           DlgButton(IDC_BUTTON4, "Edit").SameRow(), DlgButton(IDC_BUTTON3, "Delete").SameRow(),
                           DlgOK(), DlgCancel()}});
    m.AddDialog(IDD_COMPARISON_TABLE, DialogRes{"Comparison Table", {DlgCustom(IDC_LIST, 360)}});
    m.AddDialog(IDD_PAT_PROP_GRADING,
                DialogRes{"Grading ",
                          {DlgStatic("GRL Name"), DlgStatic("", IDC_TEXT1).SameRow().Width(160), DlgStatic("Style Name"),
                           DlgStatic("", IDC_TEXT2).SameRow().Width(160), DlgStatic("Base Size"),
                           DlgStatic("", IDC_TEXT3).SameRow().Width(160), DlgGroupBox("Create Pattern For Size"),
                           DlgButton(IDC_BUTTON1, "Create"), DlgCombo(IDC_SIZE_COMBO).SameRow().Width(120),
                           DlgButton(IDC_BUTTON2, "Create All"), DlgEndGroup()}});
    // Borrows ids from the Grade Point dialog for other meanings: IDC_RELATIVE is the distance
    // from the start or end here, IDC_ABSOLUTE the proportional rule, and IDC_NAME_EDIT holds the
    // amount to move by.
    m.AddDialog(IDD_NOTCH_GRADING,
                DialogRes{"Grading", {DlgRadio(IDC_RELATIVE, "Distance from Start/End"),
                                      DlgRadio(IDC_ABSOLUTE, "Proportional"), DlgRadio(IDC_TYPE_GRADE, "Move by"),
                                      DlgEdit(IDC_NAME_EDIT).SameRow().Width(80), DlgStatic("Per Size").SameRow()}});
    // 1 and 2 are the standard IDOK and IDCANCEL, so Enter opens an existing library and Escape
    // gives the same answer as grading without one.
    m.AddDialog(IDD_LIB_OPTIONS,
                DialogRes{"Grade Library Options",
                          {DlgStatic("", IDC_TEXT1).Width(300), DlgList(IDC_LIST).Width(300),
                           DlgStatic("", IDC_TEXT2).Width(300), DlgDefButton(1, "Open An Existing Library"),
                           DlgButton(IDC_BUTTON1, "Create A New Library"), DlgButton(2, "Grade Without A Library")}});
  }
} registration;

}  // namespace
