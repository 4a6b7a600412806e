// The slicer's and the revolver's resources: the slicer's menu, keys and tool bar, and
// the "Slicer Setup" and "Make Gores" dialog tables.
#include "app/barfaces.h"
#include "app/markerui/makegoresdlg.h"
#include "app/markerui/slicerframe.h"
#include "app/markerui/slicersetupdlg.h"
#include "app/markerui/slicerview.h"
#include "platform/strings.h"
#include "platform/uires.h"
#include "platform/vkeys.h"

namespace {

constexpr UINT IDR_SLICERTYPE = 543;
// The menu entry and two key chords share this number, so all of them send the same command.
constexpr UINT kEditUndo = 57643;
using V = SlicerView;
using S = CSlicerSetupDlg;

// The text after each tab is only a label. The keys themselves come from SlicerKeys, so a changed
// shortcut has to be changed in both places.
MenuRes SlicerMenu() {
  return MenuRes{{MenuPopup("&Edit", {MenuCommand("Undo\tCtrl-Z", kEditUndo),
                                      MenuCommand("Rotate Increment...", V::ID_INC_ROTATE)}),
                  MenuPopup("&Slicer", {MenuCommand("Set&up", V::ID_SLICER_SETUP), MenuSeparator(),
                                        MenuCommand("Lock", V::ID_LOCK_LINE), MenuCommand("Unlock", V::ID_UNLOCK_LINE),
                                        MenuSeparator(), MenuCommand("Default Spacing", V::ID_DEFAULT_SPACING),
                                        MenuCommand("Default Spacing Left", V::ID_SPACING_LEFT),
                                        MenuCommand("Default Spacing Right", V::ID_SPACING_RIGHT), MenuSeparator(),
                                        MenuCommand("&Slice!\tCtrl+Enter", V::ID_SLICE),
                                        MenuCommand("&Cancel!\tEsc", V::ID_CANCEL_SLICE)})}};
}

// FVIRTKEY makes each code a virtual key rather than a character, and FCONTROL requires Ctrl to be
// held. Ctrl+Backspace is a second way to undo that the menu does not mention.
std::vector<AccelRes> SlicerKeys() {
  return {{FVIRTKEY | FCONTROL, VK_BACK, kEditUndo},
          {FVIRTKEY | FCONTROL, 'Z', kEditUndo},
          {FVIRTKEY, VK_ESCAPE, V::ID_CANCEL_SLICE},
          {FVIRTKEY | FCONTROL, VK_RETURN, V::ID_SLICE}};
}

// The bar's faces: set-up, locks, spacing, turning, slicing and cancelling.
// The bar's and the menu's prompts (the increment's is the editor's).
const CStringModule slicerPrompts(
    "Quillomar slicer prompts",
    {
        {V::ID_SLICER_SETUP, "Set the slice widths, the seams and labels of the cut edges\nSetup"},
        {V::ID_LOCK_LINE, "Lock the selected slice line in its place\nLock"},
        {V::ID_UNLOCK_LINE, "Let the selected slice line move with its neighbours\nUnlock"},
        {V::ID_DEFAULT_SPACING, "Place the slice lines at the default spacing\nDefault Spacing"},
        {V::ID_SPACING_LEFT, "Space the lines left of the selected one by default\nDefault Spacing Left"},
        {V::ID_SPACING_RIGHT, "Space the lines right of the selected one by default\nDefault Spacing Right"},
        {V::ID_SLICE, "Cut the pattern into one pattern for each strip\nSlice"},
        {V::ID_CANCEL_SLICE, "Close the slicer and leave the pattern as it was\nCancel"},
    },
    true);

// Builds the bar from left to right. The order of the calls is the order of the buttons, and a
// call with id 0 puts a separator between groups.
ToolBarRes SlicerBar() {
  using namespace barfaces;
  constexpr char kPiece = 'c';
  ToolBarRes bar;
  auto add = [&bar](UINT id, ButtonFace face) {
    bar.buttons.push_back(id);
    // A separator goes into the button list but gets no face, so the two lists do not share an
    // index. The lock button is entry 2 of buttons, after set-up and a separator, but its face is
    // entry 1 of faces. Pushing a face for a separator would shift every later picture by one
    // button.
    if (id) bar.faces.push_back(std::move(face));
  };
  add(V::ID_SLICER_SETUP, {Box(2.5f, 2.5f, 11, 10, 'w'), Line({4, 5.5f, 12, 5.5f}), Line({4, 8.5f, 12, 8.5f}),
                           Line({4, 11, 9, 11})});
  add(0, {});
  add(V::ID_LOCK_LINE, {Arc(8, 6, 3, 0, 180, 'k', 1.5f), Box(3.5f, 6.5f, 9, 7, 'y')});
  add(V::ID_UNLOCK_LINE, {Arc(11, 5, 3, 0, 180, 'k', 1.5f), Box(2.5f, 6.5f, 9, 7, 'y')});
  add(0, {});
  // In the three spacing pictures the red lines are the ones the command places: the two on the
  // left here, all three for the default spacing, and the two on the right for its mirror. The
  // line in the default colour is the selected one.
  add(V::ID_SPACING_LEFT, {Line({3.5f, 1, 3.5f, 14}, 'r'), Line({8.5f, 1, 8.5f, 14}, 'r'), Line({13.5f, 1, 13.5f, 14}),
                           Label(5, 6, "L")});
  add(V::ID_DEFAULT_SPACING, {Line({2.5f, 1, 2.5f, 14}, 'r'), Line({7.5f, 1, 7.5f, 14}, 'r'),
                              Line({12.5f, 1, 12.5f, 14}, 'r')});
  add(V::ID_SPACING_RIGHT, {Line({2.5f, 1, 2.5f, 14}), Line({7.5f, 1, 7.5f, 14}, 'r'), Line({12.5f, 1, 12.5f, 14}, 'r'),
                            Label(9, 6, "R")});
  add(0, {});
  add(V::ID_INC_ROTATE, {Arc(8, 8, 5, 0, 270, 'b', 1.5f), Label(6, 6, "9")});
  add(0, {});
  // The polygon's numbers are x and y in turn, giving four corners, with the red cut running down
  // through the middle at x 8.
  add(V::ID_SLICE, {Polygon({1.5f, 3.5f, 14.5f, 2.5f, 14.5f, 12.5f, 1.5f, 11.5f}, kPiece), Line({8, 0.5f, 8, 14.5f}, 'r', 2)});
  add(V::ID_CANCEL_SLICE, {Line({3, 3, 13, 13}, 'r', 2), Line({13, 3, 3, 13}, 'r', 2)});
  return bar;
}

// Makes the controls for one side of the pattern; the setup table calls it twice with different
// ids. Both plot and top are the first of three consecutive ids: Cut is plot + 1 and Ref is plot +
// 2, and Center and Bottom follow top in the same way. The ids passed in must therefore leave the
// next two free for these buttons.
std::vector<DlgControlRes> Side(const char* name, int seamEdit, int seamUnit, int label, int addName, int plot,
                                int top) {
  // The name is both the group's title and the switch for the wording. Exactly "Left" gives the
  // left texts and anything else the right ones, so renaming the title also changes the labels.
  // The two Group calls start separate radio sets; without the second, choosing Top would clear
  // Plot.
  return {
      DlgGroupBox(name),
      DlgStatic(std::string(name) == "Left" ? "&Left Label" : "&Right Label"),
      DlgEdit(label).SameRow().Width(140),
      DlgCheck(addName, std::string(name) == "Left" ? "Add Pattern Name to left Label"
                                                    : "Add Pattern Name to right Label"),
      DlgStatic(std::string(name) == "Left" ? "Left Seam Width/s" : "Right Seam Width/s"),
      DlgEdit(seamEdit).SameRow().Width(70),
      DlgStatic("", seamUnit).SameRow(),
      DlgRadio(plot, "Plot").Group(),
      DlgRadio(plot + 1, "Cut").SameRow(),
      DlgRadio(plot + 2, "Ref").SameRow(),
      DlgRadio(top, "Top").Group(),
      DlgRadio(top + 1, "Center").SameRow(),
      DlgRadio(top + 2, "Bottom").SameRow(),
      DlgEndGroup(),
  };
}

// The controls are laid out in list order, and SameRow ties one to the control before it, so
// inserting a control between a label and its edit would part them.
DialogRes SetupTable() {
  DialogRes d{"Slicer Setup",
              {DlgStatic("&Minimum Slice"), DlgEdit(S::IDC_MIN_SLICE).SameRow().Width(80), DlgStatic("", 230).SameRow(),
               DlgStatic("Ma&ximum Slice"), DlgEdit(S::IDC_MAX_SLICE).SameRow().Width(80), DlgStatic("", 231).SameRow(),
               DlgStatic("&Default Slice"), DlgEdit(S::IDC_SPACING).SameRow().Width(80), DlgStatic("", 232).SameRow(),
               DlgCheck(S::IDC_REFERENCE, "Set Slice lines to Re&ference"),
               DlgCheck(S::IDC_REMOVE_DUPS, "Remove pattern lines within"),
               DlgEdit(S::IDC_DUP_DISTANCE).SameRow().Width(60), DlgStatic("", 233).SameRow()}};
  // The loop keeps the returned list alive until it ends, so its controls can be moved out instead
  // of copied. The left side is added first and therefore stands before the right.
  for (auto& c : Side("Left", S::IDC_LEFT_SEAM, 344, S::IDC_LEFT_LABEL, S::IDC_LEFT_ADD_NAME, S::IDC_LEFT_PLOT,
                      S::IDC_LEFT_TOP))
    d.controls.push_back(std::move(c));
  for (auto& c : Side("Right", S::IDC_RIGHT_SEAM, 345, S::IDC_RIGHT_LABEL, S::IDC_RIGHT_ADD_NAME, S::IDC_RIGHT_PLOT,
                      S::IDC_RIGHT_TOP))
    d.controls.push_back(std::move(c));
  // The buttons come after both sides, outside their group boxes, since each side ends its own
  // group.
  d.controls.push_back(DlgOK());
  d.controls.push_back(DlgCancel());
  return d;
}

// Registers the resources in its constructor. The module member is built before the constructor's
// body runs, so it is ready for the first Add call.
struct SlicerUi {
  CUiResourceModule module{"Quillomar slicer", true};
  SlicerUi() {
    // The menu and the keys are registered under one id, so a lookup with that id serves both.
    module.AddMenu(IDR_SLICERTYPE, SlicerMenu()).AddAccelerators(IDR_SLICERTYPE, SlicerKeys());
    module.AddToolBar(SlicerFrame::IDR_SLICER_BAR, SlicerBar());
    module.AddDialog(S::IDD, SetupTable());
    // CMakeGoresDlg passes only its number to its base class, unlike dialogs that hand over a
    // table of their own, so its layout must be registered here under the same IDD.
    module.AddDialog(CMakeGoresDlg::IDD,
                     DialogRes{"Make Gores",
                               {DlgStatic("Number of &Gores:"), DlgEdit(CMakeGoresDlg::IDC_GORES).SameRow().Width(60),
                                DlgOK(), DlgCancel()}});
  }
};

// The object is not used by name: constructing it at program start is what registers the
// resources, so it must not be removed as unused. The prompts above are constructed before it, as
// objects in one source file are built in order of definition.
const SlicerUi slicerUi;

}  // namespace
