// The pattern editor's snap and creation cursors: a cross hair whose centre clicks, with
// a small sign in its lower right corner for what the cursor tells (the kind of point a
// snap found, or what a creation tool will make).
#include <string>
#include <utility>
#include <vector>

#include "platform/uires.h"

namespace {

// The cross hair, hot spot (7, 7); the lower right quarter is left for the sign.
const std::vector<std::string> kCrossHair = {
    ".......k........",
    ".......k........",
    ".......k........",
    ".......k........",
    ".......k........",
    "................",
    "................",
    "kkkkk.....kkkkk.",
    "................",
    "................",
    ".......k........",
    ".......k........",
    ".......k........",
    ".......k........",
    ".......k........",
    "................",
};

// A 6 by 6 sign drawn from (9, 9) on, white under it so it shows on any background.
PictureRes WithSign(std::vector<std::string> sign) {
  std::vector<std::string> rows = kCrossHair;
  for (std::size_t y = 0; y < sign.size(); ++y)
    for (std::size_t x = 0; x < sign[y].size(); ++x) rows[9 + y][9 + x] = sign[y][x] == 'k' ? 'k' : 'w';
  return PictureRes(std::move(rows), 7, 7);
}

struct EditorCursors {
  CUiResourceModule module{"TvcCore editor cursors"};
  EditorCursors() {
    const std::pair<unsigned, std::vector<std::string>> signs[] = {
        {131, {"......", "......", "..kk..", "..kk..", "......", "......"}},  // snapping, nothing found
        {132, {"kkkkk.", "k.....", "kkkk..", "k.....", "kkkkk.", "......"}},  // end point
        {133, {"k...k.", "kk.kk.", "k.k.k.", "k...k.", "k...k.", "......"}},  // mid point
        {134, {".kkk..", "k...k.", "k.k.k.", "k...k.", ".kkk..", "......"}},  // centre
        {135, {"k...k.", ".k.k..", "..k...", ".k.k..", "k...k.", "......"}},  // intersection
        {136, {".kkkk.", "k.....", ".kkk..", "....k.", "kkkk..", "......"}},  // start point
        {137, {"kkkkkk", "......", "kkkkkk", "......", "kkkkkk", "......"}},  // guide
        {450, {"..k...", "..k...", "..k...", "..k...", "kkkkk.", "......"}},  // perpendicular
        {451, {".kkk..", "k...k.", "k...k.", ".kkk..", "kkkkk.", "......"}},  // tangent
        {452, {"..k...", ".kkk..", "kkkkk.", ".kkk..", "..k...", "......"}},  // attached or other
        {157, {"k...k.", ".k.k..", "..k...", ".k.k..", "k...k.", "......"}},  // a plot point
        {158, {"kkkkk.", "..k...", "..k...", "..k...", "..k...", "......"}},  // a text or font element
        {159, {"kkkkkk", "..k...", "..k...", "......", "......", "......"}},  // on a selected element
        {185, {"kkkkkk", "..k...", ".k.k..", "k...k.", "......", "......"}},  // a notch
        {224, {".kkk..", "k...k.", "k.k.k.", "k...k.", ".kkk..", "......"}},  // a button row
        {2168, {"kkkkkk", "......", "kkkkk.", "..k...", "..k...", "......"}},  // a text along an edge
    };
    for (const auto& [id, sign] : signs) module.AddPicture(PictureKind::cursor, id, WithSign(sign));
  }
};

const EditorCursors editorCursors;

}  // namespace
