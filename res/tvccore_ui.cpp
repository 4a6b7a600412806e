// The core library's pictures, bars and dialog tables: the cursors of the tools and
// tasks, the editor's status tool bar and its status dialog bar.
#include "platform/uires.h"
#include "res/tvccore_res.h"

namespace {

// Cursors: 16 by 16, black outlines over white so they show on every background.
const PictureRes kZoomCursor(
    {
        "....kkkk........",
        "..kkwwwwkk......",
        ".kwwwwwwwwk.....",
        ".kwwwkkwwwk.....",
        "kwwwwkkwwwwk....",
        "kwwkkkkkkwwk....",
        "kwwkkkkkkwwk....",
        "kwwwwkkwwwwk....",
        ".kwwwkkwwwk.....",
        ".kwwwwwwwwkk....",
        "..kkwwwwkkkkk...",
        "....kkkk..kkkk..",
        "...........kkkk.",
        "............kkk.",
        ".............k..",
        "................",
    },
    5, 5);

const PictureRes kGroupCursor(
    {
        ".......k........",
        "......kwk.......",
        ".....kwwwk......",
        "....kkkwkkk.....",
        "...k...w...k....",
        "..kk...w...kk...",
        ".kwkkkkwkkkkwk..",
        "kwwwwwwwwwwwwwk.",
        ".kwkkkkwkkkkwk..",
        "..kk...w...kk...",
        "...k...w...k....",
        "....kkkwkkk.....",
        ".....kwwwk......",
        "......kwk.......",
        ".......k........",
        "................",
    },
    7, 7);

const PictureRes kHandCursor(
    {
        "......kk........",
        "...kk.kwkkk.....",
        "..kwwkkwkwwk....",
        "..kwwkkwkwwk.k..",
        "...kwwkwkwwkkwk.",
        "...kwwkwkwwkwwk.",
        ".kk.kwwwwwwkwwk.",
        "kwwkkwwwwwwwwk..",
        "kwwwkwwwwwwwwk..",
        ".kwwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "....kwwwwwwk....",
        ".....kwwwwwk....",
        ".....kkkkkkk....",
    },
    8, 8);

const PictureRes kMoveCursor(
    {
        ".......k........",
        "......kwk.......",
        ".....kwwwk......",
        "....kwwwwwk.....",
        "...kkkkwkkkk....",
        "..kk...w...kk...",
        ".kwk...w...kwk..",
        "kwwwwwwwwwwwwwk.",
        ".kwk...w...kwk..",
        "..kk...w...kk...",
        "...kkkkwkkkk....",
        "....kwwwwwk.....",
        ".....kwwwk......",
        "......kwk.......",
        ".......k........",
        "................",
    },
    7, 7);

const PictureRes kRotateCursor(
    {
        "................",
        ".....kkkkkk.....",
        "...kkwwwwwwkk...",
        "..kwwkkkkkkwwk..",
        ".kwwk......kwwk.",
        ".kwk........kwk.",
        "kwwk........kwwk",
        "kwk..........kwk",
        "kwk.......kkkwwk",
        "kwk........kwwk.",
        "kwwk........kk..",
        ".kwk............",
        ".kwwk...........",
        "..kwwkkkkkk.....",
        "...kkwwwwwwk....",
        ".....kkkkkk.....",
    },
    7, 7);

const PictureRes kMeasureCursor(
    {
        ".......k........",
        ".......k........",
        ".......k........",
        ".......k........",
        "................",
        "................",
        "................",
        "kkkk.......kkkk.",
        "................",
        "................",
        "kkkkkkkkkkkkkkk.",
        "kwkwkwkwkwkwkwk.",
        "kwwwwwwwwwwwwwk.",
        "kkkkkkkkkkkkkkk.",
        "................",
        "................",
    },
    7, 7);

const PictureRes kMeasuringCursor(
    {
        ".......k........",
        ".......k........",
        ".......k........",
        ".......k........",
        ".......k........",
        ".......k........",
        "................",
        "kkkkkk...kkkkkk.",
        "................",
        ".......k........",
        ".......k........",
        ".......k.kkkkkk.",
        ".......k.kwkwkk.",
        ".......k.kwwwwk.",
        ".........kkkkkk.",
        "................",
    },
    7, 7);

// The notch styles as the notch list shows them (bitmap 188): an edge along the top
// with the cut of a Vee, a Slit, a Tee and a Castle below it, side by side.
std::vector<std::string> NotchStyles() {
  const char* rows[16] = {
      //0123456789abcdef  Vee             Slit            Tee             Castle
      "................................................................",
      "................................................................",
      "kkkk.......kkkkkkkkkkkkk.kkkkkkkkkkkkkkk.kkkkkkkkkkkk.....kkkkkk",
      "....k.....k.............k...............k...........k.....k.....",
      ".....k...k..............k...............k...........k.....k.....",
      "......k.k...............k...............k...........k.....k.....",
      ".......k................k...............k...........k.....k.....",
      "........................k...............k...........k.....k.....",
      "........................k...............k...........k.....k.....",
      "........................k...........kkkkkkkkk.......kkkkkkk.....",
      "................................................................",
      "................................................................",
      "................................................................",
      "................................................................",
      "................................................................",
      "................................................................",
  };
  return std::vector<std::string>(rows, rows + 16);
}

// The end markers of the notch and option lists (bitmap 306): a free end (a ring) and
// the anchored or marked one (a filled dot); pure red is the mask, left out here.
std::vector<std::string> EndMarkers() {
  return {"................................",
          "................................",
          "................................",
          "................................",
          ".....GGGGGG...........kkkkkk....",
          "....G......G.........kbbbbbbk...",
          "...G........G.......kbbbbbbbbk..",
          "...G........G.......kbbbbbbbbk..",
          "...G........G.......kbbbbbbbbk..",
          "...G........G.......kbbbbbbbbk..",
          "....G......G.........kbbbbbbk...",
          ".....GGGGGG...........kkkkkk....",
          "................................",
          "................................",
          "................................",
          "................................"};
}

struct CoreUi {
  CUiResourceModule module{"TvcCore"};
  CoreUi() {
    module.AddPicture(PictureKind::cursor, 144, kZoomCursor)       // zoom tool
        .AddPicture(PictureKind::cursor, 151, kGroupCursor)        // a text's group handle
        .AddPicture(PictureKind::cursor, 154, kHandCursor)         // pan tool
        .AddPicture(PictureKind::cursor, 155, kMoveCursor)         // pattern move
        .AddPicture(PictureKind::cursor, 163, kRotateCursor)       // pattern rotate
        .AddPicture(PictureKind::cursor, 170, kMeasureCursor)      // measure tool
        .AddPicture(PictureKind::cursor, 200, kMeasuringCursor);   // measuring
    // The status tool bar: its four items; the one button's picture is a single pixel.
    module.AddToolBar(IDR_STAT_TOOLBAR, ToolBarRes{1, 1, {3999, 941, 4000, 942}, {}})
        .AddPicture(PictureKind::bitmap, IDR_STAT_TOOLBAR, PictureRes({"Gk"}));
    module.AddPicture(PictureKind::bitmap, IDB_NOTCH_STYLES, PictureRes(NotchStyles()))
        .AddPicture(PictureKind::bitmap, IDB_LIST_MARKERS, PictureRes(EndMarkers()));
    // What a right click on a pattern offers; the plug-ins add theirs to graded ones.
    module.AddMenu(IDR_PATTERN_POPUP, MenuRes{{MenuPopup("&Pattern", {MenuCommand("&Undo\tCtrl+Z", 57643),
                                                                      MenuCommand("&Redo\tCtrl+Y", 57644),
                                                                      MenuSeparator(),
                                                                      MenuCommand("Properties...", ID_PATTERN_PROPERTIES)})}});
    module.AddDialog(IDD_STAT_DLG, DialogRes{"", {DlgStatic("Mouse pt", 325).Style(DLG_RIGHT),
                                                   DlgEdit(300).SameRow(), DlgStatic("", 340).SameRow()}});
  }
};

const CoreUi coreUi;

}  // namespace
