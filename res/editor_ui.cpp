// The pattern editor's menus, keys and tool bars: menu 544, whose items the editor
// frame merges into the main menu, the frame's keys (541), and the eight editor bars
// with their pictures, each drawn from a few strokes on a 16 by 15 grid.
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "editor/editorids.h"
#include "platform/document.h"
#include "platform/uires.h"
#include "platform/vkeys.h"

namespace {

using namespace editorid;

// A button picture, drawn with a pen of one palette character at a time.
class Pic {
 public:
  // The grid is stored by rows, so a cell is rows_[y][x], with y counted downwards from the top.
  // Cells no stroke touches stay '.'.
  Pic() : rows_(15, std::string(16, '.')) {}
  // The other strokes all end up here, so this is the one place that checks bounds. Cells outside
  // the grid are dropped without notice, and pictures rely on that: Handle(12, 14) covers rows 13
  // to 15, and row 15 does not exist.
  Pic& Dot(int x, int y, char c = 'k') {
    if (x >= 0 && x < 16 && y >= 0 && y < 15) rows_[y][x] = c;
    // Returning the picture itself lets strokes be chained. They are painted from left to right,
    // and a later one covers an earlier one.
    return *this;
  }
  // Bresenham's line in whole numbers, for any direction. Both end points are painted.
  Pic& Line(int x0, int y0, int x1, int y1, char c = 'k') {
    // dy is kept negative so that a single error term serves both axes. For Line(2, 12, 13, 2), dx
    // is 11, dy is -10, sx is 1, sy is -1 and err starts at 1.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      // Painting comes before the end test, so the last point is included and a line of zero
      // length still gives one dot.
      Dot(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
      // The doubled error is taken once, before either axis moves, so both tests judge the same
      // position. In the example above e2 is 2, which passes both tests: err goes to -9 and then
      // to 2, and the pen moves diagonally to (3, 11).
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
    return *this;
  }
  // The four sides run round the outline from corner to corner. The corners are painted twice,
  // which changes nothing as the colour is the same.
  Pic& Rect(int x0, int y0, int x1, int y1, char c = 'k') {
    return Line(x0, y0, x1, y0, c).Line(x1, y0, x1, y1, c).Line(x1, y1, x0, y1, c).Line(x0, y1, x0, y0, c);
  }
  // Both corners are included. If y1 is less than y0 nothing is painted, while x0 and x1 may come
  // in either order because Line handles both directions.
  Pic& Fill(int x0, int y0, int x1, int y1, char c) {
    for (int y = y0; y <= y1; ++y) Line(x0, y, x1, y, c);
    return *this;
  }
  // An ellipse (or its part from a0 to a1 degrees, counter-clockwise from 3 o'clock).
  Pic& Ellipse(double cx, double cy, double rx, double ry, char c = 'k', double a0 = 0, double a1 = 360) {
    // Steps of 3 degrees leave no gaps at this size: with a radius of 9 neighbouring points are
    // about half a cell apart. The end angle is reached only if the span is a multiple of 3, so an
    // arc from 20 to 160 stops at 158. If a0 is above a1 nothing is drawn.
    for (double a = a0; a <= a1; a += 3) {
      const double r = a * 3.14159265358979 / 180;
      // The sine is subtracted because rows count downwards. With centre (7, 7) and radius 6, 0
      // degrees gives (13, 7) and 90 degrees gives (7, 1), the top.
      Dot(static_cast<int>(std::lround(cx + rx * std::cos(r))), static_cast<int>(std::lround(cy - ry * std::sin(r))), c);
    }
    return *this;
  }
  // A handle: a small square.
  Pic& Handle(int x, int y, char c = 'b') { return Fill(x - 1, y - 1, x + 1, y + 1, c); }
  // Letters of a 3 by 5 font from (x, y).
  Pic& Text(int x, int y, const char* text, char c = 'k');
  // An arrow head at (x, y) pointing to one of the four sides.
  Pic& Arrow(int x, int y, char side, char c = 'k') {
    // Each pass adds one dot to both barbs, one cell further back from the tip. For a tip at (13,
    // 7) and side 'r' these are (12, 6) and (12, 8), then (11, 5) and (11, 9). Another side letter
    // leaves only the tip.
    for (int i = 1; i <= 2; ++i) {
      if (side == 'r') Dot(x - i, y - i, c).Dot(x - i, y + i, c);
      if (side == 'l') Dot(x + i, y - i, c).Dot(x + i, y + i, c);
      if (side == 'u') Dot(x - i, y + i, c).Dot(x + i, y + i, c);
      if (side == 'd') Dot(x - i, y - i, c).Dot(x + i, y - i, c);
    }
    return Dot(x, y, c);
  }
  // The reference points into this picture, so it must not be used after the picture is gone.
  // AddBar keeps its picture in a local variable while it copies the rows.
  const std::vector<std::string>& Rows() const { return rows_; }

 private:
  // Always 15 strings of 16 characters: Dot replaces single characters and nothing changes a
  // length. AddBar needs this to place pictures side by side evenly.
  std::vector<std::string> rows_;
};

// The glyph table is a local static, built on the first call, so it is ready even though the calls
// come while editorUi is being constructed. A character not in the table, such as any lower-case
// letter, paints nothing but still takes up its space.
Pic& Pic::Text(int x, int y, const char* text, char c) {
  // Each glyph's five rows of three, top first.
  static const std::vector<std::pair<char, const char*>> font = {
      {'A', ".#.#.#####.##.#"}, {'B', "##.#.###.#.###."}, {'C', ".###..#..#...##"}, {'D', "##.#.##.##.###."},
      {'E', "####..##.#..###"}, {'F', "####..##.#..#.."}, {'G', ".###..#.##.#.##"}, {'H', "#.##.#####.##.#"},
      {'I', "###.#..#..#.###"}, {'L', "#..#..#..#..###"}, {'M', "#.########.##.#"}, {'N', "##.#.##.##.##.#"},
      {'O', ".#.#.##.##.#.#."}, {'P', "##.#.###.#..#.."}, {'R', "##.#.###.#.##.#"}, {'S', ".###...#...###."},
      {'T', "###.#..#..#..#."}, {'Z', "###..#.#.#..###"}, {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"},
      {'2', "##...#.#.#..###"}, {'5', "####..##...###."}, {'9', "####.####..###."}, {'.', ".............#."},
      {'+', "....#.###.#...."}, {'-', "......###......"}, {'?', "##...#.#.....#."},
  };
  // A glyph is three columns wide, and the step of 4 leaves one empty column between letters. "ZA"
  // from x = 4 puts Z in columns 4 to 6 and A in 8 to 10.
  for (; *text; ++text, x += 4)
    for (const auto& [ch, bits] : font) {
      if (ch != *text) continue;
      // The 15 characters are read row by row: the remainder by 3 is the column and the quotient
      // is the row. Index 7 is column 1 of row 2, the centre of the glyph. New glyphs need exactly
      // 15 characters to keep this shape.
      for (int i = 0; bits[i]; ++i)
        if (bits[i] == '#') Dot(x + i % 3, y + i / 3, c);
    }
  return *this;
}

// Pictures of the buttons, by command.
Pic Picture(UINT id) {
  // Each case paints on this blank picture. The strokes return a reference to it, and the return
  // statement copies it into the result, so nothing refers to the local afterwards.
  Pic p;
  // Named and numeric ids share one switch, so giving two cases the same value fails to compile
  // instead of silently hiding a picture.
  switch (id) {
    // Main.
    case ID_EDITOR_SAVE: return p.Rect(2, 1, 13, 13).Fill(4, 2, 11, 5, 'w').Fill(5, 9, 10, 13, 'G').Rect(2, 1, 13, 13);
    case ID_EDIT_CUT: return p.Line(4, 1, 10, 9).Line(11, 1, 5, 9).Ellipse(4, 11, 2, 2).Ellipse(11, 11, 2, 2);
    // The white fill comes before the second sheet's outline, so that the front sheet hides the
    // part of the back one it overlaps. Paste uses the same order.
    case ID_EDIT_COPY: return p.Rect(1, 1, 8, 9).Fill(6, 5, 13, 13, 'w').Rect(6, 5, 13, 13);
    case ID_EDIT_PASTE: return p.Rect(2, 2, 11, 13).Fill(5, 1, 8, 3, 'G').Fill(7, 6, 14, 13, 'w').Rect(7, 6, 14, 13);
    case ID_FILE_PRINT: return p.Rect(4, 1, 11, 5).Fill(1, 6, 14, 10, 'G').Rect(1, 6, 14, 10).Rect(4, 10, 11, 13);
    case ID_EDIT_UNDO: return p.Ellipse(8, 8, 5, 4, 'k', 0, 180).Line(13, 8, 13, 11).Arrow(3, 9, 'd');
    // This is undo mirrored with x replaced by 15 - x: the centre moves from 8 to 7, the tail from
    // 13 to 2 and the arrow from 3 to 12. Change both together to keep them a pair.
    case ID_EDIT_REDO: return p.Ellipse(7, 8, 5, 4, 'k', 0, 180).Line(2, 8, 2, 11).Arrow(12, 9, 'd');
    case ID_ZOOM_ALL: return p.Rect(1, 1, 14, 13, 'G').Arrow(2, 2, 'u').Arrow(13, 12, 'd').Line(2, 2, 13, 12);
    case ID_TOOL_ZOOM: return p.Ellipse(6, 6, 4, 4).Line(9, 9, 14, 14).Line(10, 9, 14, 13).Line(4, 6, 8, 6).Line(6, 4, 6, 8);
    case ID_TOOL_PAN: return p.Line(7, 1, 7, 13).Line(1, 7, 13, 7).Arrow(7, 1, 'u').Arrow(7, 13, 'd').Arrow(1, 7, 'l').Arrow(13, 7, 'r');
    // Edit.
    case ID_TOOL_SELECT:
      return p.Line(3, 1, 3, 12).Line(3, 1, 11, 9).Line(3, 12, 6, 9).Line(6, 9, 11, 9).Line(7, 10, 9, 14);
    case ID_TOOL_SEAM_END: return p.Line(1, 12, 9, 4).Line(3, 14, 11, 6, 'r').Handle(9, 4).Handle(12, 4, 'r');
    case ID_TOOL_SELECT_PROP: return p.Line(2, 1, 2, 10).Line(2, 1, 8, 7).Line(2, 10, 8, 7).Rect(9, 9, 14, 13, 'm');
    case ID_TOOL_BREAK: return p.Line(1, 12, 6, 7).Line(9, 6, 14, 1).Dot(7, 7, 'r').Dot(8, 6, 'r').Line(5, 3, 10, 10, 'r');
    case ID_TOOL_ADD_DELETE: return p.Line(1, 12, 5, 5).Line(5, 5, 10, 9).Line(10, 9, 14, 2).Handle(5, 5).Text(10, 10, "+", 'g');
    case ID_TOOL_ARC_FIT: return p.Ellipse(8, 13, 7, 9, 'k', 20, 160).Handle(1, 10).Handle(14, 10);
    // The upper half of one ellipse ends at (9, 9), where the lower half of the other begins, so
    // together they form one S curve.
    case ID_TOOL_BEZIER_EDIT: return p.Ellipse(5, 9, 4, 5, 'k', 0, 180).Ellipse(12, 9, 3, 5, 'k', 180, 360).Handle(5, 4).Handle(12, 14);
    case 33654: return p.Line(1, 7, 14, 7).Arrow(1, 7, 'l').Arrow(14, 7, 'r').Line(1, 3, 1, 11).Line(14, 3, 14, 11);
    case 33655: return p.Line(1, 10, 9, 10).Line(9, 10, 13, 10, 'r').Line(13, 2, 13, 13);
    case ID_TOOL_ALIGN: return p.Line(2, 1, 2, 14).Fill(3, 3, 11, 5, 'b').Fill(3, 9, 7, 11, 'b');
    case 33657: return p.Line(7, 0, 7, 14, 'r').Line(1, 3, 5, 11).Line(1, 3, 5, 3).Line(13, 3, 9, 11).Line(13, 3, 9, 3);
    // Actions.
    case 32812: return p.Line(1, 10, 7, 7).Line(7, 7, 14, 10, 'b').Handle(7, 7, 'r');
    // This is Reverse in the Modify menu. Several numeric cases below can be matched with their
    // menu texts in the same way, for example 32922 with Move Increment and 32915 with Thin
    // Points.
    case 32918: return p.Line(2, 7, 13, 7).Arrow(2, 7, 'l').Arrow(13, 4, 'r').Line(2, 4, 13, 4, 'G');
    case 32922: return p.Rect(1, 6, 6, 11, 'G').Rect(8, 2, 13, 7).Line(4, 8, 10, 5).Arrow(10, 5, 'u');
    case 32897: return p.Ellipse(7, 7, 5, 5, 'k', 0, 270).Arrow(7, 12, 'l').Text(6, 5, "9");
    // Flip Horizontally: two shapes facing each other across a vertical red axis. Flip Vertically
    // in the next case is the same idea turned by 90 degrees.
    case 32899: return p.Line(7, 1, 7, 13, 'r').Line(1, 7, 5, 3).Line(1, 7, 5, 11).Line(13, 7, 9, 3).Line(13, 7, 9, 11);
    case 32900: return p.Line(1, 7, 14, 7, 'r').Line(7, 1, 3, 5).Line(7, 1, 11, 5).Line(7, 13, 3, 9).Line(7, 13, 11, 9);
    case 32987: return p.Line(1, 11, 14, 11).Handle(4, 11, 'r').Handle(8, 11, 'r').Handle(12, 11, 'r').Text(1, 2, "D");
    case 32915: return p.Line(1, 11, 4, 6).Line(4, 6, 8, 8).Line(8, 8, 14, 2).Dot(2, 9, 'r').Dot(6, 7, 'r').Dot(11, 5, 'r');
    // The Fillet picture. The arc from 90 to 180 degrees runs from (7, 1) to (1, 7), exactly where
    // the two straight lines end, so the corner looks rounded without a gap.
    case 32924: return p.Line(1, 13, 1, 7).Ellipse(7, 7, 6, 6, 'b', 90, 180).Line(7, 1, 14, 1);
    case 32817: return p.Rect(1, 1, 8, 8).Rect(5, 5, 13, 13, 'b');
    case 7000: return p.Rect(4, 4, 11, 10).Rect(1, 1, 14, 13, 'b');
    // Add .5 in and, in the next case, Add 1.0 in. The distance between the black and red lines
    // tells them apart as well as the label: 5 rows here, 8 rows there.
    case 32849: return p.Line(1, 10, 14, 10).Line(1, 5, 14, 5, 'r').Text(6, 0, ".5", 'k');
    case 32850: return p.Line(1, 11, 14, 11).Line(1, 3, 14, 3, 'r').Text(6, 5, "1", 'k');
    // Digitize.
    case ID_DIGITIZE: return p.Rect(1, 3, 14, 13, 'G').Line(7, 0, 7, 8).Line(3, 4, 11, 4).Ellipse(7, 4, 2, 2);
    case ID_DIGITIZE_UNDO_POINT: return p.Line(1, 11, 6, 5).Line(6, 5, 10, 8, 'G').Handle(6, 5).Text(9, 9, "-", 'r');
    case 33107: return p.Rect(2, 2, 13, 12).Text(4, 5, "ZA");
    case 33108: return p.Rect(2, 2, 13, 12).Text(4, 5, "ZD");
    // Attributes.
    case ID_PLOT_TYPE_PLOT: return p.Line(1, 12, 14, 2, 'k').Text(1, 1, "P");
    // Cut and Reference are addressed as offsets 1 and 2 from the Plot command, here as in the
    // menu and the bar, so these three ids must stay consecutive. Cut 2 has an id of its own.
    case ID_PLOT_TYPE_PLOT + 1: return p.Line(1, 12, 14, 2, 'r').Text(1, 1, "C");
    case ID_PLOT_TYPE_PLOT + 2: return p.Line(1, 12, 14, 2, 'b').Text(1, 1, "R");
    case ID_PLOT_TYPE_CUT2: return p.Line(1, 12, 14, 2, 'm').Text(1, 1, "C2");
    case 32940: return p.Line(1, 12, 5, 3).Line(5, 3, 11, 3).Line(11, 3, 14, 12);
    // Closed repeats the strokes of Open and adds the bottom line from (14, 12) back to (1, 12).
    case 32941: return p.Line(1, 12, 5, 3).Line(5, 3, 11, 3).Line(11, 3, 14, 12).Line(14, 12, 1, 12);
    case ID_SMOOTHING_OFF: return p.Line(1, 12, 5, 3).Line(5, 3, 10, 11).Line(10, 11, 14, 2);
    case ID_SMOOTHING_ON: return p.Ellipse(5, 9, 4, 6, 'k', 0, 180).Ellipse(12, 9, 3, 6, 'k', 180, 360);
    // The offset 1 is Set Align Element in the Attributes menu and the id itself is the clear
    // command, which is why the labels are "A1" and "A0".
    case ID_ALIGN_CLEAR + 1: return p.Line(1, 12, 14, 12, 'r').Text(1, 2, "A1");
    case ID_ALIGN_CLEAR: return p.Line(1, 12, 14, 12).Text(1, 2, "A0");
    // Creation.
    case ID_TOOL_POINT: return p.Line(3, 3, 12, 12).Line(12, 3, 3, 12).Handle(7, 7, 'r');
    case ID_TOOL_LINE: return p.Line(2, 12, 13, 2).Handle(2, 12).Handle(13, 2);
    case ID_TOOL_POLYLINE: return p.Line(1, 12, 4, 4).Line(4, 4, 9, 10).Line(9, 10, 14, 2).Handle(4, 4).Handle(9, 10);
    case ID_TOOL_ARC: return p.Ellipse(7, 12, 6, 9, 'k', 0, 180).Handle(1, 12).Handle(13, 12);
    case ID_TOOL_CIRCLE: return p.Ellipse(7, 7, 6, 6).Dot(7, 7, 'r');
    case ID_TOOL_ELLIPSE: return p.Ellipse(7, 7, 7, 4).Dot(7, 7, 'r');
    case ID_TOOL_RECTANGLE: return p.Rect(1, 3, 14, 11).Handle(1, 3).Handle(14, 11);
    case ID_TOOL_BEZIER: return p.Ellipse(5, 9, 4, 6, 'k', 0, 180).Ellipse(12, 9, 3, 6, 'k', 180, 360).Line(1, 9, 1, 3, 'G');
    case ID_TOOL_NOTCH: return p.Line(1, 4, 14, 4).Line(7, 4, 7, 12, 'r').Line(5, 10, 7, 12, 'r').Line(9, 10, 7, 12, 'r');
    case ID_TOOL_BUTTONS: return p.Ellipse(3, 7, 2, 2).Ellipse(8, 7, 2, 2).Ellipse(13, 7, 2, 2).Line(0, 11, 15, 11, 'G');
    case ID_TOOL_TEXT: return p.Text(1, 4, "ABC");
    case ID_TOOL_FONT: return p.Text(1, 1, "A").Rect(0, 0, 5, 7, 'b').Text(7, 8, "BC", 'b');
    case 33658: return p.Line(7, 0, 7, 14, 'c').Line(0, 7, 15, 7, 'c').Handle(7, 7, 'k');
    case 33662: return p.Line(1, 13, 14, 1, 'c').Handle(1, 13).Handle(14, 1);
    case ID_TOOL_ANGLE_GUIDE: return p.Line(1, 13, 14, 4, 'c').Line(1, 13, 14, 13).Ellipse(1, 13, 6, 6, 'k', 0, 30);
    case ID_TOOL_TANGENT_GUIDE: return p.Ellipse(6, 8, 4, 4).Line(0, 3, 15, 3, 'c');
    case ID_TOOL_DISTANCE_GUIDE: return p.Ellipse(7, 7, 6, 6, 'c').Handle(7, 7);
    // The same cyan cross as for 33658, painted first so that the red strokes crossing it out lie
    // on top.
    case ID_CLEAR_GUIDES: return p.Line(7, 0, 7, 14, 'c').Line(0, 7, 15, 7, 'c').Line(2, 2, 13, 12, 'r').Line(13, 2, 2, 12, 'r');
    case ID_SET_ORIGIN: return p.Line(2, 12, 14, 12).Line(2, 12, 2, 0).Arrow(14, 12, 'r').Arrow(2, 0, 'u').Handle(2, 12, 'r');
    // Fullness.
    case 33670: return p.Line(1, 12, 14, 12).Line(7, 12, 4, 2).Line(8, 12, 11, 2).Line(4, 2, 11, 2, 'r');
    case ID_TOOL_DART: return p.Line(1, 3, 5, 3).Line(10, 3, 14, 3).Line(5, 3, 7, 13).Line(10, 3, 7, 13);
    case 33673: return p.Line(1, 3, 5, 3).Line(5, 3, 7, 12).Line(9, 3, 7, 12).Ellipse(12, 8, 3, 3, 'r', 90, 360);
    case 33672: return p.Line(1, 12, 4, 3).Line(4, 3, 7, 12).Line(7, 12, 10, 3).Line(10, 3, 13, 12);
    // Triangulation.
    case 32862: return p.Line(1, 12, 7, 2).Line(7, 2, 14, 12).Line(14, 12, 1, 12);
    case 32863: return p.Line(1, 12, 14, 2).Handle(1, 12).Handle(14, 2).Text(7, 9, "AB");
    case 32864: return p.Rect(1, 1, 14, 13).Line(1, 1, 14, 13).Line(14, 1, 1, 13);
    // An id without a picture still yields a full 16 by 15 cell, so the buttons after it keep
    // their own pictures.
    default: return p.Text(2, 5, "?");
  }
}

// A bar: its buttons and their pictures side by side.
void AddBar(CUiResourceModule& module, UINT bitmapId, std::initializer_list<UINT> buttons) {
  // The buttons and the picture strip are built in one pass over the same list, which keeps the
  // pictures in button order.
  ToolBarRes bar;
  // One string for each picture row, 15 as in Pic. They start empty and grow by 16 characters with
  // each button.
  std::vector<std::string> picture(15);
  for (UINT id : buttons) {
    bar.buttons.push_back(id);
    // A 0 is a gap: it stays in the button list but adds no picture. A button's picture therefore
    // counts only the nonzero ids before it. On the main bar Undo is entry 6, counted from 0, yet
    // its picture is number 5 and begins at column 80.
    if (id == 0) continue;
    const Pic p = Picture(id);
    for (int y = 0; y < 15; ++y) picture[y] += p.Rows()[y];
  }
  // The bar and its strip are added under the same id, which is what links them. Adding one
  // without the other would leave buttons without pictures, or pictures without a bar.
  module.AddToolBar(bitmapId, bar);
  module.AddPicture(PictureKind::bitmap, bitmapId, PictureRes(picture));
}

// Carries a main menu item's text in place of a command of its own. The File popup puts it before
// Save, to mark the place after which Save is to go.
MenuItemRes Anchor(const char* after) { return MenuCommand(after, ID_MERGE_ANCHOR); }

// Menu 544: merged into the main menu. Popups named as the main menu's are merged into
// them; the others are placed as the fifth item each, so they stand in the main menu
// in the reverse of the order here. Commands the marker's menus already carry under
// the same id (Duplicate, the rotations, Edit Pattern Name, Pattern Properties, Notch
// Settings) are not repeated: while the editor is active they are the editor's.
MenuRes EditorMenu() {
  MenuItemRes file = MenuPopup("&File", {Anchor("Save &As..."), MenuCommand("&Save", ID_EDITOR_SAVE)});
  // The separator at the start sets these items off from the ones the main menu's Edit popup
  // already has. Text after \t is only shown; the key itself works through EditorKeys, so a
  // changed shortcut must be changed in both places.
  MenuItemRes edit = MenuPopup(
      "&Edit", {MenuSeparator(), MenuCommand("Select &by Criteria...\tCtrl+Alt+A", ID_SELECT_BY_CRITERIA),
                MenuCommand("Select Inside Perimeter", ID_SELECT_INSIDE_PERIM),
                MenuCommand("Copy to &New Pattern\tCtrl+P", 32989),
                MenuCommand("Clear &Originals Layer", ID_CLEAR_ORIGINALS),
                MenuCommand("&Clear Construction &Guides", ID_CLEAR_GUIDES), MenuSeparator(),
                MenuCommand("Edit Attributes", ID_EDIT_ATTRIBUTES), MenuSeparator(), MenuCommand("&Done!", ID_DONE_EDIT),
                MenuCommand("&Cancel!", ID_CANCEL_EDIT)});
  // The offsets from ID_VIEW_BAR_FIRST do not follow the order in which EditorUi adds the bars:
  // Edit is 4 here but is the second bar added there. Match the bars by name, not by position.
  MenuItemRes view = MenuPopup(
      "&View", {MenuPopup("&Tool Bars", {MenuCommand("Editor Main", ID_VIEW_BAR_FIRST + 0),
                                          MenuCommand("Editor Creation", ID_VIEW_BAR_FIRST + 1),
                                          MenuCommand("Editor Actions", ID_VIEW_BAR_FIRST + 2),
                                          MenuCommand("Editor Digitize", ID_VIEW_BAR_FIRST + 3),
                                          MenuCommand("Editor Edit", ID_VIEW_BAR_FIRST + 4),
                                          MenuCommand("Editor Fullness", ID_VIEW_BAR_FIRST + 5),
                                          MenuCommand("Editor Triangulation", ID_VIEW_BAR_FIRST + 6),
                                          MenuCommand("Editor Attributes", ID_VIEW_BAR_FIRST + 7)}),
                MenuSeparator(), MenuCommand("&Originals Layer", ID_SHOW_ORIGINALS),
                MenuCommand("&Dashed Perimeter", ID_DASHED_PERIMETER)});
  MenuItemRes options = MenuPopup(
      "&Options", {MenuSeparator(), MenuCommand("Confir&m Cancel", ID_CONFIRM_CANCEL),
                   MenuCommand("&Properties Dialog", ID_PROPERTIES_DIALOG),
                   MenuCommand("Revision History", ID_REVISION_HISTORY),
                   MenuCommand("Confirm Notch &Location", 32777), MenuCommand("&Arc Offset Dialog", 33139),
                   MenuCommand("Tole&rances...", ID_TOLERANCES), MenuCommand("Snap To...", ID_SNAP_TO),
                   MenuCommand("&Curve Deviation Settings...", 33063), MenuCommand("&Set Seam Widths...", 32854)});
  MenuItemRes create = MenuPopup(
      "&Create", {MenuCommand("Move and Rotate\tF1", ID_TOOL_SELECT), MenuCommand("Select seam ends", ID_TOOL_SEAM_END),
                  MenuCommand("Alt selector", ID_TOOL_SELECT_PROP), MenuSeparator(),
                  MenuCommand("Create Plotpoints\tF2", ID_TOOL_POINT), MenuCommand("Create Lines", ID_TOOL_LINE),
                  MenuCommand("Create Polylines", ID_TOOL_POLYLINE), MenuCommand("Create Arcs", ID_TOOL_ARC),
                  MenuCommand("Create Circles", ID_TOOL_CIRCLE), MenuCommand("Create Ellipse", ID_TOOL_ELLIPSE),
                  MenuCommand("Create Rectangles", ID_TOOL_RECTANGLE), MenuCommand("Create Bezier", ID_TOOL_BEZIER),
                  MenuCommand("Create Notches", ID_TOOL_NOTCH), MenuCommand("Create Buttons", ID_TOOL_BUTTONS),
                  MenuCommand("Create Text Labels", ID_TOOL_TEXT), MenuCommand("Create Font Element", ID_TOOL_FONT),
                  MenuCommand("Create Dart", ID_TOOL_DART), MenuSeparator(),
                  MenuCommand("Insert Point At Arc/Circle Center\tCtrl+I", 32988), MenuCommand("Add Grid", 32994),
                  MenuCommand("Set Origin", ID_SET_ORIGIN), MenuSeparator(),
                  MenuCommand("Zoom in or out at a mouse point\tF9", ID_TOOL_ZOOM),
                  MenuCommand("Pan current view by dragging with the mouse", ID_TOOL_PAN)});
  // The numeric ids are the link to EditorKeys and Picture, where the same numbers appear. Fillet
  // is 32924 in all three places, so renumbering a command means changing each of them.
  MenuItemRes modify = MenuPopup(
      "&Modify",
      {MenuCommand("&Join Lines/Polylines\tCtrl+J", 32830), MenuCommand("Join Be&zier Curves\tCtrl+Alt+J", 32858),
       MenuCommand("Re&verse\tCtrl+Tab", 32918), MenuCommand("&Move Increment", 32922),
       MenuCommand("Flip &Horizontally\tCtrl+H", 32899),
       MenuCommand("Flip &Vertically\tCtrl+Alt+H", 32900), MenuCommand("&Scale All...\tCtrl+S", 32823),
       MenuCommand("Scale Selec&tion\tCtrl+Alt+S", 32980), MenuCommand("&Offset", 7000), MenuSeparator(),
       MenuCommand("To &Arc\tCtrl+Alt+C", 32905), MenuCommand("To Arc &Offset", 33067),
       MenuCommand("To &Lines\tCtrl+Shift+L", 32912), MenuCommand("To &Polyline\tCtrl+Alt+P", 32913),
       MenuCommand("&Thin Points...\tCtrl+T", 32915), MenuCommand("Fi&llet\tCtrl+L", 32924), MenuSeparator(),
       MenuCommand("Break at &Corners\tCtrl+B", 32982), MenuCommand("Break &Notches...\tCtrl+Shift+N", 32983),
       MenuCommand("&Break Notches/Corners\tCtrl+Alt+B", 32984),
       MenuCommand("&Add Point At Distance\tShift+Alt+O", 32995), MenuSeparator(),
       MenuCommand("&Drill Holes to Circles", 40013), MenuCommand("&Circles to Points", 40014),
       MenuCommand("&Font to Elements", 40015), MenuSeparator(), MenuCommand("Set as Symmetry Line", 32786),
       MenuCommand("&Mirror Across Symmetry Line", 32789)});
  MenuItemRes seams = MenuPopup(
      "Sea&ms", {MenuCommand("Add .5 in\tCtrl+1", 32849), MenuCommand("Add 1.0 in\tCtrl+2", 32850),
                 MenuCommand("&Remove Seams\tCtrl+0", 32852), MenuCommand("&Seams to Element\tCtrl+Shift+E", 32986)});
  MenuItemRes attributes = MenuPopup(
      "Attri&butes",
      {MenuPopup("Set Plot Type", {MenuCommand("&Plot", ID_PLOT_TYPE_PLOT), MenuCommand("Cut", ID_PLOT_TYPE_PLOT + 1),
                                   MenuCommand("Reference", ID_PLOT_TYPE_PLOT + 2),
                                   MenuCommand("Cut 2", ID_PLOT_TYPE_CUT2)}),
       MenuCommand("&Open\tCtrl+Shift+O", 32940), MenuCommand("&Closed\tCtrl+O", 32941),
       MenuCommand("Smoothing O&ff\tAlt+Shift+S", ID_SMOOTHING_OFF),
       MenuCommand("Smoothing &On\tCtrl+Shift+S", ID_SMOOTHING_ON), MenuSeparator(),
       MenuCommand("&Clear Align Element", ID_ALIGN_CLEAR), MenuCommand("Set Align Element", ID_ALIGN_CLEAR + 1),
       MenuCommand("Set Align Side 2", ID_ALIGN_SIDE2), MenuSeparator(),
       MenuPopup("Perimeter", {MenuCommand("Use &Box", ID_USE_BOX), MenuCommand("Use &Elements", ID_USE_ELEMENTS),
                               MenuCommand("Do not use Reference Types", ID_NO_REFERENCE_TYPES)}),
       MenuCommand("&Start of Perimeter", ID_START_OF_PERIMETER)});
  // The first four are merged by name. Of the rest, Attributes takes fifth place, then Seams,
  // Modify and Create each push the earlier ones back. The menu ends up with Create fifth, Modify
  // sixth, Seams seventh and Attributes eighth.
  return MenuRes{{file, edit, view, options, attributes, seams, modify, create}};
}

std::vector<AccelRes> EditorKeys() {
  // FVIRTKEY makes the key a virtual-key code. For letters and digits that code equals the
  // upper-case ASCII character, so 'Z' works here while 'z' would name another key.
  const int C = FVIRTKEY | FCONTROL, A = FVIRTKEY | FALT, S = FVIRTKEY | FSHIFT;
  // The modifiers must match exactly, so S with Ctrl, with Ctrl+Alt and with Ctrl+Shift are three
  // separate commands. Some familiar keys mean something else here: Ctrl+S is Scale All, Ctrl+O is
  // Closed and Ctrl+P is Copy to New Pattern.
  return {{C, 'Z', ID_EDIT_UNDO},          {C, 'Y', ID_EDIT_REDO},          {C, 'X', ID_EDIT_CUT},
          {C, 'C', ID_EDIT_COPY},          {C, 'V', ID_EDIT_PASTE},         {FVIRTKEY, VK_DELETE, ID_EDIT_CLEAR},
          {C, 'A', ID_SELECT_ALL},         {C | FSHIFT, 'A', ID_SELECT_ALL}, {C | FALT, 'A', ID_SELECT_BY_CRITERIA},
          {C, 'P', 32989},                 {C, 'I', 32988},                 {C, 'D', 32817},
          {C, 'S', 32823},                 {C | FALT, 'S', 32980},          {C, 'J', 32830},
          {C | FALT, 'J', 32858},          {C, VK_TAB, 32918},              {C, 'R', 32897},
          {C, 'H', 32899},                 {C | FALT, 'H', 32900},          {C | FALT, 'C', 32905},
          {C | FSHIFT, 'L', 32912},        {C | FALT, 'P', 32913},          {C, 'T', 32915},
          {C, 'L', 32924},                 {C, 'B', 32982},                 {C | FSHIFT, 'N', 32983},
          {C | FALT, 'B', 32984},          {A | FSHIFT, 'O', 32995},        {C, '1', 32849},
          {C, '2', 32850},                 {C, '0', 32852},                 {C | FSHIFT, 'E', 32986},
          {C | FSHIFT, 'O', 32940},        {C, 'O', 32941},                 {S | FALT, 'S', ID_SMOOTHING_OFF},
          {C | FSHIFT, 'S', ID_SMOOTHING_ON}};
}

// Gathers the editor's resources in one module: first the menu and keys, then the bars, then two
// cursors. One object of this type sets up everything.
struct EditorUi {
  CUiResourceModule module{"TvcCoreEditor"};
  EditorUi() {
    // The menu and the key table have different ids, so code that loads one does not get the other
    // by the same number.
    module.AddMenu(IDR_EDITOR_MENU, EditorMenu()).AddAccelerators(IDR_EDITOR_FRAME, EditorKeys());
    AddBar(module, IDB_BAR_MAIN, {ID_EDITOR_SAVE, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_FILE_PRINT, 0,
                                  ID_EDIT_UNDO, ID_EDIT_REDO, 0, ID_ZOOM_ALL, ID_TOOL_ZOOM, ID_TOOL_PAN});
    AddBar(module, IDB_BAR_EDIT, {ID_TOOL_SELECT, ID_TOOL_SEAM_END, ID_TOOL_SELECT_PROP, 0, ID_TOOL_BREAK,
                                  ID_TOOL_ADD_DELETE, 0, ID_TOOL_ARC_FIT, ID_TOOL_BEZIER_EDIT, 0, 33654, 33655,
                                  ID_TOOL_ALIGN, 33657});
    // Fifteen entries, two of them gaps, give thirteen pictures and so a strip 208 columns wide.
    AddBar(module, IDB_BAR_ACTIONS, {32812, 32918, 32922, 32897, 32899, 32900, 0, 32987, 32915, 32924, 32817, 7000, 0,
                                     32849, 32850});
    AddBar(module, IDB_BAR_DIGITIZE, {ID_DIGITIZE, 0, ID_DIGITIZE_UNDO_POINT, 0, 33107, 33108});
    // The set command comes before the clear command, so the order on the bar is not the order of
    // the ids. The 0 at the end adds a last gap but no picture.
    AddBar(module, IDB_BAR_ATTRIBUTES, {ID_PLOT_TYPE_PLOT, ID_PLOT_TYPE_PLOT + 1, ID_PLOT_TYPE_PLOT + 2,
                                        ID_PLOT_TYPE_CUT2, 0, 32940, 32941, 0, ID_SMOOTHING_OFF, ID_SMOOTHING_ON, 0,
                                        ID_ALIGN_CLEAR + 1, ID_ALIGN_CLEAR, 0});
    AddBar(module, IDB_BAR_CREATION, {ID_TOOL_POINT, ID_TOOL_LINE, ID_TOOL_POLYLINE, ID_TOOL_ARC, ID_TOOL_CIRCLE,
                                      ID_TOOL_ELLIPSE, ID_TOOL_RECTANGLE, ID_TOOL_BEZIER, ID_TOOL_NOTCH,
                                      ID_TOOL_BUTTONS, ID_TOOL_TEXT, ID_TOOL_FONT, 0, 33658, 33662,
                                      ID_TOOL_ANGLE_GUIDE, ID_TOOL_TANGENT_GUIDE, ID_TOOL_DISTANCE_GUIDE,
                                      ID_CLEAR_GUIDES, ID_SET_ORIGIN});
    AddBar(module, IDB_BAR_FULLNESS, {33670, ID_TOOL_DART, 33673, 33672});
    AddBar(module, IDB_BAR_TRIANGULATION, {32862, 32863, 32864});
    // The pan tool's hand while it drags, and the seam-end tool over a seam end.
    module.AddPicture(PictureKind::cursor, IDC_PAN_DRAGGING,
                      PictureRes({"................", "......kk.kk.....", ".....kwwkwwkk...", ".....kwwkwwkwk..",
                                  "..kk.kwwwwwwwk..", ".kwwkkwwwwwwwk..", ".kwwwkwwwwwwwk..", "..kwwwwwwwwwk...",
                                  "...kwwwwwwwwk...", "...kwwwwwwwk....", "....kwwwwwwk....", "....kwwwwwk.....",
                                  ".....kkkkkk.....", "................", "................", "................"},
                                 7, 7));
    // Cursors have 16 rows, not the 15 of a button, and are written out directly instead of being
    // drawn with Pic. The pair 7, 7 is the hot spot, the middle of the cross: the arms stop at 3
    // and start again at 11 in both directions, leaving the point under the cursor visible.
    module.AddPicture(PictureKind::cursor, IDC_SEAM_END,
                      PictureRes({".......k........", ".......k........", ".......k........", ".......k........",
                                  "................", "................", "................", "kkkk.......kkkk.",
                                  "................", "........rrrrrrr.", "........r.....r.", ".......k.r...r..",
                                  ".......k..r.r...", ".......k...r....", ".......k........", "................"},
                                 7, 7));
  }
};

// Constructing this object builds the menu, keys, bars and cursors during static initialization,
// so Picture and the functions it calls must not rely on objects of other source files being
// ready.
const EditorUi editorUi;

}  // namespace
