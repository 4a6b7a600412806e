// The strip's resources: its dialog tables and strings.
#include "app/views/boxpattern.h"
#include "app/views/patcmdmanager.h"
#include "app/views/stripids.h"
#include "platform/strings.h"
#include "platform/uires.h"

namespace {

// These texts are looked up by the ids of stripids.h, so an entry added here needs its constant
// there. The leading space in " box pat reverse length and height" is part of the string; trimming
// it would make a different text.
const CStringModule stripStrings(
    "Quillomar strip",
    {
        {IDS_KEY_INC_ROTATE, "inc rotate"},
        {IDS_KEY_DUP_OFFSET, "duplicate offset"},
        {IDS_CANNOT_SLICE_COPIES,
         "Cannot slice a pattern that has copies. Remove this pattern's copies and slice again."},
        {IDS_KEY_BOX_REVERSE, " box pat reverse length and height"},
        {IDS_KEY_BOX_OFFSETS, "box pat add offsets"},
        {IDS_KEY_BOX_OFFSET_LENGTH, "box pat offset length"},
        {IDS_KEY_BOX_OFFSET_HEIGHT, "box pat offset height"},
    },
    true);

using B = CBoxPatternDlg;

// What both box dialogs share below the size: plot types, the name and the offsets.
std::vector<DlgControlRes> BoxTail() {
  // The list is built anew on each call, so each dialog table owns its controls and may move them
  // out. The order matters: SameRow() ties a control to the entry before it, so nothing may be put
  // between a label and its field.
  return {
      DlgGroupBox("Pattern"),
      DlgRadio(B::IDC_PAT_PLOT, "Plot").Group(),
      DlgRadio(B::IDC_PAT_CUT, "Cut").SameRow(),
      DlgEndGroup(),
      DlgStatic("Pattern &Name:"),
      DlgEdit(B::IDC_NAME).SameRow().Width(160),
      DlgGroupBox("Name"),
      DlgRadio(B::IDC_NAME_PLOT, "Plot").Group(),
      DlgRadio(B::IDC_NAME_REFERENCE, "Reference").SameRow(),
      DlgEndGroup(),
      DlgStatic("Name Height:"),
      DlgEdit(B::IDC_NAME_HEIGHT).SameRow().Range(0.1, 99).Width(60),
      DlgCheck(B::IDC_INCLUDE_OFFSETS, "Include Offsets"),
      DlgStatic("Length"),
      DlgEdit(B::IDC_LENGTH_OFFSET).SameRow().Range(0, 50).Width(60),
      DlgStatic("In", B::IDC_UNIT_LENGTH_OFFSET).SameRow(),
      DlgStatic("Height").SameRow(),
      DlgEdit(B::IDC_HEIGHT_OFFSET).SameRow().Range(0, 50).Width(60),
      DlgStatic("In", B::IDC_UNIT_HEIGHT_OFFSET).SameRow(),
      DlgOK(),
      DlgCancel(),
  };
}

// Takes the size as two separate fields, each from 0 to 9999. The "In" labels have ids, unlike the
// plain ones, so that they can be addressed when the unit differs.
DialogRes BoxTable() {
  DialogRes d{"Create Box Pattern",
              {DlgStatic("Length"), DlgEdit(B::IDC_LENGTH).SameRow().Range(0, 9999).Width(80),
               DlgStatic("In", B::IDC_UNIT_LENGTH).SameRow(), DlgStatic("Height").SameRow(),
               DlgEdit(B::IDC_HEIGHT).SameRow().Range(0, 9999).Width(80),
               DlgStatic("In", B::IDC_UNIT_HEIGHT).SameRow()}};
  // The temporary list lives until the loop ends, so its controls can be moved instead of copied.
  // They go after the size rows, which puts OK and Cancel last.
  for (DlgControlRes& c : BoxTail()) d.controls.push_back(std::move(c));
  return d;
}

// Takes both sizes in one text field, and the radio pair says which of the two numbers comes
// first. The single unit label reuses the id of the length unit in BoxTable.
DialogRes BoxSizeTable() {
  DialogRes d{"Create Box Pattern",
              {DlgStatic("Pattern &Size:"), DlgEdit(B::IDC_SIZE, "5.0,5.0").SameRow().Width(160),
               DlgStatic("In", B::IDC_UNIT_LENGTH).SameRow(),
               DlgRadio(B::IDC_ORDER_LENGTH_HEIGHT, "Length, Height").Group(),
               DlgRadio(B::IDC_ORDER_HEIGHT_LENGTH, "Height, Length").SameRow()}};
  for (DlgControlRes& c : BoxTail()) d.controls.push_back(std::move(c));
  return d;
}

// The tables are added in a constructor so that this happens while the program's static objects
// are built. The module is a member and is therefore ready before the constructor's body uses it.
struct StripUi {
  CUiResourceModule module{"Quillomar strip", true};
  StripUi() {
    module.AddDialog(IDD_BOX_PATTERN, BoxTable());
    module.AddDialog(IDD_BOX_PATTERN_SIZE, BoxSizeTable());
    module.AddDialog(IDD_PATTERN_NAMES,
                     DialogRes{"Pattern Names",
                               {DlgStatic("Enter a new Pattern Name:"),
                                DlgEdit(CPatternNamesDlg::IDC_NAME).Width(240), DlgOK(), DlgCancel()}});
  }
};

// Constructing this object is what registers the dialogs; it is not read again in this namespace.
const StripUi stripUi;

}  // namespace
