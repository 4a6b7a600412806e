// The table window's resources: the material bar's buttons, the move pad and its
// arrows, the two pickers, and their strings.
#include "app/views/viewres.h"

#include <string>
#include <vector>

#include "app/barfaces.h"
#include "app/views/materialbar.h"
#include "app/views/rulerbar.h"
#include "platform/strings.h"

namespace {

const CStringModule viewStrings(
    "Quillomar views",
    {
        {IDW_MATERIAL_BAR, "Show or hide the material bar\nToggle Material Bar"},
        {IDW_RULER_BAR, "Show or hide the ruler\nToggle Ruler"},
        {IDS_MATERIAL_BAR_FONT, "MS Sans Serif"},
        {57676, " - "},
        {401, "Show the next table\nNext Table"},
        {403, "Show the previous table\nPrevious Table"},
        {404, "Add a new material\nNew Material"},
    });

// The arrow pictures: 15 by 15, a triangle pointing the button's way on a raised or
// pressed face; the focused picture has a dotted frame, the disabled one is grey.
enum class Face { up, down, focused, disabled };

std::vector<std::string> Arrow(int index, Face face) {
  constexpr int n = 15;
  std::vector<std::string> rows(n, std::string(n, 'L'));
  const bool pressed = face == Face::down;
  for (int i = 0; i < n; ++i) {
    rows[0][i] = rows[i][0] = pressed ? 'D' : 'w';
    rows[n - 1][i] = rows[i][n - 1] = pressed ? 'w' : 'D';
  }
  if (face == Face::focused)
    for (int i = 2; i < n - 2; i += 2) rows[2][i] = rows[n - 3][i] = rows[i][2] = rows[i][n - 3] = 'k';
  const char ink = face == Face::disabled ? 'G' : 'k';
  const int shift = pressed ? 1 : 0;
  // A triangle of height 4 and base 7 about the middle.
  for (int h = 0; h < 4; ++h)
    for (int w = -h; w <= h; ++w) {
      int x = 7 + w, y = 5 + h;  // up
      switch (index) {
        case 1: y = 9 - h; break;                  // down
        case 2: x = 5 + h; y = 7 + w; break;       // left
        case 3: x = 9 - h; y = 7 + w; break;       // right
        default: break;
      }
      rows[y + shift][x + shift] = ink;
    }
  return rows;
}

struct NamedPicture {
  std::string name;
  PictureRes picture;
};

const std::vector<NamedPicture>& ArrowPictures() {
  static const std::vector<NamedPicture> pictures = [] {
    std::vector<NamedPicture> all;
    const char* suffix[] = {"U", "D", "F", "X"};
    for (int index = 0; index < 4; ++index)
      for (int f = 0; f < 4; ++f)
        all.push_back({std::string(CArrowButton::BaseName(index)) + suffix[f],
                       PictureRes(Arrow(index, static_cast<Face>(f)))});
    return all;
  }();
  return pictures;
}

struct ViewUi {
  CUiResourceModule module{"Quillomar views"};
  ViewUi() {
    // Nine buttons: the table edit, the material list and the width edit take the
    // places of buttons 1, 4 and 6; 3, 5 and 7 part them.
    const std::vector<UINT> buttons = {403, IDC_TABLE_NUMBER, 401, 0, IDC_MATERIAL_LIST, 0, IDC_MATERIAL_WIDTH, 0, 404};
    // The edits and the list stand where buttons 2, 4 and 5 would be: blank faces.
    ToolBarRes bar{16, 15, buttons, {}};
    for (UINT b : buttons)
      if (b != 0) bar.faces.push_back(b == 401 || b == 403 || b == 404 ? barfaces::FaceOf(b) : ButtonFace{});
    module.AddToolBar(IDB_MATERIAL_BAR, bar);

    module.AddDialog(IDD_MOVE_PAD, DialogRes{"Nest",
                                             {DlgButton(IDC_MOVE_LEFT, ""), DlgButton(IDC_MOVE_UP, "").SameRow(),
                                              DlgButton(IDC_MOVE_DOWN, "").SameRow(),
                                              DlgButton(IDC_MOVE_RIGHT, "").SameRow()}});
    module.AddDialog(IDD_PROJECT_MATERIALS,
                     DialogRes{"Tavelcor",
                               {DlgStatic("Project Materials"), DlgList(IDC_PROJECT_MATERIAL_LIST).Width(220),
                                DlgOK("&Select"), DlgCancel("&Cancel")}});
    module.AddDialog(IDD_PROJECT_TABLES,
                     DialogRes{"Tavelcor",
                               {DlgStatic("Project Tables"), DlgList(IDC_PROJECT_TABLE_LIST).Width(220),
                                DlgOK("&Select"), DlgCancel("Cancel")}});
  }
};

const ViewUi viewUi;

}  // namespace

const PictureRes* FindViewPicture(const char* name) {
  if (!name) return nullptr;
  for (const NamedPicture& p : ArrowPictures())
    if (p.name == name) return &p.picture;
  return nullptr;
}
