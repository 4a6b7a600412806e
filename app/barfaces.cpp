/*
 * Maps tool-bar command ids to button faces, each a list of shapes placed on the button grid with
 * y growing downwards. Faces builds the whole table once, from the header's shape builders and
 * from Turn and Head, which cover the pieces that recur. FaceOf looks a command up there and hands
 * back a copy, or a plain framed box when the id has no entry. The code only describes shapes and
 * paints nothing itself, so a new face needs no more than a new entry in the table.
 */
#include "app/barfaces.h"

#include <map>

#include "app/appids.h"
#include "app/views/stripids.h"
#include "platform/document.h"

namespace barfaces {

namespace {

// A piece of cloth: the pattern colour of the faces.
constexpr char kPiece = 'c';

// A turn by the number shown: an arrow over the top, its head where it ends.
ButtonFace Turn(bool counterClockwise, const char* number, float x) {
  // The arc starts at 20 degrees and sweeps 140 counter-clockwise, so it ends at 160. With radius
  // 5.5 around (8, 9) its ends lie near x = 8 + 5.17 = 13.2 and x = 8 - 5.17 = 2.8, both at about
  // y = 7.1. The tips of the two possible heads use these same x values, so centre, radius and
  // angles can't change without moving the heads.
  ButtonFace f{Arc(8, 9, 5.5f, 20, 140, 'b')};
  // Going counter-clockwise over the top ends on the left, so the head sits there, and a clockwise
  // turn has it on the right. The two triangles mirror each other about x = 8: 0.8 pairs with 15.2
  // and 4.8 with 11.2.
  if (counterClockwise) f.push_back(Polygon({0.8f, 6.0f, 4.8f, 6.0f, 2.8f, 9.4f}, 'b', 0));
  else f.push_back(Polygon({11.2f, 6.0f, 15.2f, 6.0f, 13.2f, 9.4f}, 'b', 0));
  // The callers in the table pass string literals, which last as long as the static table does.
  f.push_back(Label(x, 10, number));
  return f;
}

// An arrow head at (x, y) pointing along (dx, dy), one of the four directions.
FaceShape Head(float x, float y, int dx, int dy, char ink) {
  // The tip lies half a unit past (x, y) and the base 3 units behind it, 6 units wide. The import
  // face's Head(11, 8, 1, 0) gives (8, 5), (11.5, 8), (8, 11), and its shaft ends at x = 8,
  // exactly on the base. dx is tested first, so a slanted direction would be drawn as a sideways
  // one.
  if (dx > 0) return Polygon({x - 3, y - 3, x + 0.5f, y, x - 3, y + 3}, ink, 0);
  if (dx < 0) return Polygon({x + 3, y - 3, x - 0.5f, y, x + 3, y + 3}, ink, 0);
  if (dy > 0) return Polygon({x - 3, y - 3, x, y + 0.5f, x + 3, y - 3}, ink, 0);
  // What is left is upwards, dy below 0. A direction of (0, 0) would land here too.
  return Polygon({x - 3, y + 3, x, y - 0.5f, x + 3, y + 3}, ink, 0);
}

const std::map<UINT, ButtonFace>& Faces() {
  // Built on the first call, which C++ guarantees happens once even with several threads, and kept
  // until the program ends. Keys must be unique: a map built from a list keeps one entry per id
  // and drops a second one without any complaint.
  static const std::map<UINT, ButtonFace> faces = {
      // Files.
      {ID_FILE_NEW, {Polygon({3.5f, 1.5f, 9.5f, 1.5f, 12.5f, 4.5f, 12.5f, 13.5f, 3.5f, 13.5f}, 'w'),
                     Line({9.5f, 1.5f, 9.5f, 4.5f, 12.5f, 4.5f})}},
      {ID_FILE_OPEN, {Polygon({1.5f, 3.5f, 5.5f, 3.5f, 6.5f, 4.5f, 13.5f, 4.5f, 13.5f, 12.5f, 1.5f, 12.5f}, 'o'),
                      Polygon({1.5f, 12.5f, 4.5f, 7.5f, 15.5f, 7.5f, 13.5f, 12.5f}, 'y')}},
      {ID_FILE_SAVE, {Box(2.5f, 1.5f, 11, 12, 'n'), Box(4.5f, 1.5f, 7, 5, 'w', 0), Box(5.5f, 9.5f, 5, 4, 'L', 0)}},
      {ID_FILE_IMPORT, {Polygon({5.5f, 1.5f, 11.5f, 1.5f, 14.5f, 4.5f, 14.5f, 13.5f, 5.5f, 13.5f}, 'w'),
                        Line({0.5f, 8, 8, 8}, 'g', 2), Head(11, 8, 1, 0, 'g')}},
      {ID_FILE_PRINT, {Box(4.5f, 1.5f, 7, 5, 'w'), Box(1.5f, 6.5f, 13, 5, 'L'), Box(4.5f, 9.5f, 7, 4, 'w'),
                       Box(11.5f, 7.5f, 1, 1, 'g', 0)}},
      // Clipboard and history.
      {ID_EDIT_CUT, {Oval(4.5f, 11, 2.2f, 2.2f, 0, 'k', 1.2f), Oval(11.5f, 11, 2.2f, 2.2f, 0, 'k', 1.2f),
                     Line({5.8f, 9.2f, 11, 1}, 'k', 1.3f), Line({10.2f, 9.2f, 5, 1}, 'k', 1.3f)}},
      {ID_EDIT_COPY, {Box(1.5f, 1.5f, 7, 9, 'w'), Box(6.5f, 4.5f, 8, 9, 'w'), Line({8, 7.5f, 13, 7.5f}, 'G'),
                      Line({8, 9.5f, 13, 9.5f}, 'G'), Line({8, 11.5f, 13, 11.5f}, 'G')}},
      {ID_EDIT_PASTE, {Box(1.5f, 2.5f, 9, 11, 'o'), Box(4.5f, 1.5f, 3, 2, 'G'), Box(6.5f, 5.5f, 8, 8, 'w'),
                       Line({8, 8.5f, 13, 8.5f}, 'G'), Line({8, 10.5f, 13, 10.5f}, 'G')}},
      {ID_EDIT_UNDO, {Arc(8, 9, 5, 0, 180, 'b', 2), Polygon({0.5f, 8, 5.5f, 8, 3, 12}, 'b', 0)}},
      {ID_EDIT_REDO, {Arc(8, 9, 5, 0, 180, 'b', 2), Polygon({10.5f, 8, 15.5f, 8, 13, 12}, 'b', 0)}},
      // The tools and the view.
      {ID_TOOL_MOVE_ROTATE, {Polygon({3.5f, 1.5f, 3.5f, 12.5f, 6, 10, 8, 14, 9.5f, 13.3f, 7.5f, 9.5f, 11, 9.5f}, 'w'),
                             Arc(11.5f, 5, 3, -60, 240, 'b', 1.2f), Head(14.2f, 6.8f, 0, 1, 'b')}},
      {ID_TOOL_ZOOM, {Oval(6.5f, 6.5f, 4.5f, 4.5f, 'w', 'k', 1.5f), Line({10, 10, 14.5f, 14.5f}, 'k', 2.5f),
                      Line({4.5f, 6.5f, 8.5f, 6.5f}), Line({6.5f, 4.5f, 6.5f, 8.5f})}},
      {ID_ZOOM_ALL, {Line({1.5f, 5, 1.5f, 1.5f, 5, 1.5f}, 'k', 1.5f), Line({11, 1.5f, 14.5f, 1.5f, 14.5f, 5}, 'k', 1.5f),
                     Line({1.5f, 10, 1.5f, 13.5f, 5, 13.5f}, 'k', 1.5f),
                     Line({11, 13.5f, 14.5f, 13.5f, 14.5f, 10}, 'k', 1.5f), Box(4.5f, 4.5f, 7, 6, kPiece)}},
      // Windows the marker opens.
      {ID_EDITOR, {Polygon({1.5f, 4.5f, 8.5f, 2.5f, 10.5f, 13.5f, 2.5f, 13.5f}, kPiece),
                   Line({6.5f, 11.5f, 14, 4}, 'o', 3), Polygon({4.5f, 13.8f, 5.2f, 10.6f, 7.6f, 13}, 'k', 0)}},
      {ID_SLICER, {Polygon({1.5f, 3.5f, 14.5f, 2.5f, 14.5f, 12.5f, 1.5f, 11.5f}, kPiece), Line({5.5f, 0.5f, 5.5f, 14.5f}, 'r'),
                   Line({10.5f, 0.5f, 10.5f, 14.5f}, 'r')}},
      {ID_REVOLVER, {Oval(8, 7.5f, 2.5f, 5.5f, kPiece), Arc(8, 7.5f, 6.5f, 100, 300, 'b', 1.2f),
                     Head(6.9f, 1.1f, -1, 0, 'b')}},
      {ID_TABLET, {Box(1.5f, 3.5f, 13, 10, 'L'), Box(3.5f, 5.5f, 9, 6, 'w'), Line({8, 10, 14.5f, 1.5f}, 'k', 1.5f)}},
      // Moves on the table.
      {ID_MOVE_FREELY, {Line({8, 2, 8, 13}, 'k', 1.5f), Line({2, 7.5f, 14, 7.5f}, 'k', 1.5f), Head(8, 0.5f, 0, -1, 'k'),
                        Head(8, 14.5f, 0, 1, 'k'), Head(0.5f, 7.5f, -1, 0, 'k'), Head(15.5f, 7.5f, 1, 0, 'k')}},
      {ID_NESTLE, {Box(10.5f, 1.5f, 4, 12, 'G'), Box(1.5f, 4.5f, 5, 6, kPiece), Line({7, 7.5f, 8.5f, 7.5f}, 'k', 1.5f),
                   Head(10.2f, 7.5f, 1, 0, 'k')}},
      {ID_SNAP_VERT_STRIPE, {Line({4.5f, 0.5f, 4.5f, 14.5f}, 'm'), Line({8.5f, 0.5f, 8.5f, 14.5f}, 'm'),
                             Line({12.5f, 0.5f, 12.5f, 14.5f}, 'm'), Box(8.5f, 4.5f, 4, 6, kPiece)}},
      {ID_SNAP_HORZ_STRIPE, {Line({0.5f, 3.5f, 15.5f, 3.5f}, 'm'), Line({0.5f, 7.5f, 15.5f, 7.5f}, 'm'),
                             Line({0.5f, 11.5f, 15.5f, 11.5f}, 'm'), Box(4.5f, 7.5f, 7, 4, kPiece)}},
      // Turns and flips.
      {ID_ROTATE_ZERO, {Line({1, 4.5f, 12, 4.5f}, 'b', 1.5f), Head(15, 4.5f, 1, 0, 'b'), Label(6, 9, "0")}},
      {ID_ROTATE_PLUS45, Turn(true, "+45", 2)},
      {ID_ROTATE_MINUS45, Turn(false, "-45", 2)},
      {ID_ROTATE_PLUS90, Turn(true, "+90", 2)},
      {ID_ROTATE_MINUS90, Turn(false, "-90", 2)},
      {ID_ROTATE_180, {Arc(8, 8.5f, 5.5f, 0, 180, 'b'), Polygon({0.7f, 7.3f, 4.7f, 7.3f, 2.7f, 10.4f}, 'b', 0),
                       Label(2, 10, "180")}},
      {ID_ROTATE_INC, Turn(true, "INC", 2)},
      {ID_INVERT_HORZ, {Polygon({7, 2.5f, 7, 12.5f, 1.5f, 12.5f}, kPiece), Polygon({9, 2.5f, 9, 12.5f, 14.5f, 12.5f}, 0),
                        Line({8, 0.5f, 8, 14.5f}, 'r')}},
      {ID_INVERT_VERT, {Polygon({2.5f, 6.5f, 13.5f, 6.5f, 2.5f, 1.5f}, kPiece),
                        Polygon({2.5f, 8.5f, 13.5f, 8.5f, 2.5f, 13.5f}, 0), Line({0.5f, 7.5f, 15.5f, 7.5f}, 'r')}},
      {ID_ALIGN_BY_ENTITY_1, {Polygon({2, 9, 8, 2.5f, 12, 6, 6, 12.5f}, kPiece), Line({0.5f, 13.5f, 15.5f, 13.5f}, 'r', 1.5f),
                              Arc(8, 9, 6, -50, 60, 'b', 1.2f), Head(14.6f, 10.6f, 0, 1, 'b')}},
      // Errors.
      {ID_SHOW_OUT_OF_BOUNDS, {Box(0.5f, 4.5f, 15, 10, 'L', 0), Line({0.5f, 4.5f, 15.5f, 4.5f}, 'k', 2),
                               Box(4.5f, 0.5f, 7, 9, kPiece), Box(4.5f, 0.5f, 7, 4, 'r')}},
      {ID_SHOW_OVERLAP, {Box(1.5f, 1.5f, 9, 8, kPiece), Box(5.5f, 5.5f, 9, 8, kPiece), Box(5.5f, 5.5f, 5, 4, 'r')}},
      // Copies and patterns.
      {ID_DUPLICATE, {Box(1.5f, 1.5f, 8, 8, kPiece), Box(6.5f, 5.5f, 8, 8, 'w'), Label(9, 7, "+", 'g')}},
      {ID_COMBINE, {Polygon({1.5f, 3.5f, 8, 3.5f, 8, 1.5f, 14.5f, 1.5f, 14.5f, 11.5f, 8, 11.5f, 8, 13.5f, 1.5f, 13.5f}, kPiece),
                    Line({8, 4, 8, 11}, 'w', 1.5f)}},
      {ID_GROUP, {Box(0.5f, 1.5f, 15, 12, 0, 'b'), Box(2.5f, 3.5f, 5, 8, kPiece), Box(8.5f, 3.5f, 5, 8, kPiece)}},
      {ID_UNGROUP, {Box(0.5f, 3.5f, 4, 8, kPiece), Box(11.5f, 3.5f, 4, 8, kPiece), Line({6, 7.5f, 10, 7.5f}, 'k', 1.5f),
                    Head(5.5f, 7.5f, -1, 0, 'k'), Head(10.5f, 7.5f, 1, 0, 'k')}},
      // The material bar.
      {ID_PREV_TABLE_BAR, {Polygon({11.5f, 2.5f, 11.5f, 12.5f, 4, 7.5f}, 'n')}},
      {ID_NEXT_TABLE_BAR, {Polygon({4.5f, 2.5f, 4.5f, 12.5f, 12, 7.5f}, 'n')}},
      {ID_NEW_MATERIAL, {Box(3.5f, 4.5f, 8, 9, 'y'), Oval(3.5f, 9, 2, 4.5f, 'o'), Label(12, 0, "+", 'g')}},
  };
  return faces;
}

}  // namespace

ButtonFace FaceOf(UINT command) {
  const auto it = Faces().find(command);
  // Returned by value, so a caller may change its copy without touching the shared table.
  if (it != Faces().end()) return it->second;
  // The frame runs from (1.5, 1.5) to (14.5, 13.5), inside the 16 by 15 grid. A command added
  // without a face therefore still gets a shape to show, rather than an empty list.
  return {Box(1.5f, 1.5f, 13, 12, 'L')};
}

}  // namespace barfaces
