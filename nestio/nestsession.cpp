/*
 * Reads and writes the list of placed pieces and works out where a copy of a pattern must lie to
 * match one of them. The reader takes the lines after BEGIN_PIECE by position, not by keyword, so
 * the writer must keep the same line order. A malformed piece is counted and skipped without
 * failing the whole text. Placement then combines one piece with the perimeter of its pattern,
 * because the session gives the corner of the turned box and not the reference point.
 */
#include "nestio/nestsession.h"

#include <climits>
#include <cmath>

#include "nestio/nesttext.h"
#include "platform/cformat.h"

using namespace nestio;

namespace {

// Leading blanks and tabs removed; the first word ends at a blank or tab.
void SplitWord(std::string_view line, std::string_view& word, std::string_view& value) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  // The value keeps its leading blank, which the number parsers trim: "   FLIP 1" gives "FLIP" and
  // " 1". A line of one word gives an empty value.
  const std::size_t sp = line.find_first_of(" \t");
  word = line.substr(0, sp);
  value = sp == std::string_view::npos ? std::string_view() : line.substr(sp);
}

// " (x, y)": finite numbers of a sane size, nothing after the parenthesis.
bool ParsePair(std::string_view s, point2d& p) {
  s = Trim(s);
  // The shortest valid pair, "(1,2)", has five characters.
  if (s.size() < 5 || s.front() != '(' || s.back() != ')') return false;
  s = s.substr(1, s.size() - 2);
  const std::size_t comma = s.find(',');
  if (comma == std::string_view::npos) return false;
  // A second comma lands in the second number and makes it fail. p.x may already be set by then;
  // the caller drops the whole piece.
  return ParseReal(s.substr(0, comma), p.x) && ParseReal(s.substr(comma + 1), p.y);
}

}  // namespace

bool ParseNestSession(std::string_view text, NestSession& out) {
  out = NestSession();
  // Size is the sole reason to fail: empty text gives true with no pieces, so callers must look at
  // ended and rejected.
  if (text.size() > kMaxFileBytes) return false;
  const auto lines = SplitLines(text);
  std::size_t i = 0;
  std::string_view word, value;
  while (i < lines.size()) {
    SplitWord(lines[i], word, value);
    ++i;
    if (word == "END_MARKER") {
      out.ended = true;
      break;
    }
    // The title line and END_PIECE are passed over here.
    if (word != "BEGIN_PIECE") continue;
    NestSessionPiece piece;
    bool good = true;
    int k = 0;
    for (; k < 7 && i < lines.size(); ++k) {
      SplitWord(lines[i], word, value);
      if (word == "BEGIN_PIECE" || word == "END_MARKER") break;  // cut short: read it again
      ++i;
      long l;
      switch (k) {
        case 0:
          // The range spans signed and unsigned 16-bit numbers, -32768 to 65535.
          if (ParseInt(value, l, SHRT_MIN, USHRT_MAX)) piece.number = static_cast<int>(l);
          else good = false;
          break;
        case 2:
          good = good && ParseReal(value, piece.rotation, 1e9);
          break;
        case 3:
          if (ParseInt(value, l, INT_MIN, INT_MAX)) piece.flip = static_cast<int>(l);
          else good = false;
          break;
        case 4:
        case 5:
          good = good && ParsePair(value, piece.offset[k - 4]);
          break;
        case 6:
          // Any other seventh line, such as END_PIECE, is consumed and the third offset keeps its
          // initial value.
          if (word == "PP_SHIFTS") good = good && ParsePair(value, piece.offset[2]);
          break;
        default:
          break;
      }
    }
    // The seventh line is optional only at the very end of the file.
    if (k < 6) good = false;
    // Six lines are enough; a piece cut off after five counts as rejected, and reading goes on
    // with the next.
    if (good) out.pieces.push_back(piece);
    else ++out.rejected;
  }
  return true;
}

bool ReadNestSession(const std::string& path, NestSession& out) {
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  return ParseNestSession(text, out);
}

// Turns the perimeter about its reference point, takes the box of the result, and shifts it so
// that the box's top-left corner meets the reported one. For a 10 by 4 rectangle with its
// lower-left corner at the origin, no turn and an offset sum of (2.54, 5.08), the target corner is
// about (1, -2) and the position (1, -6). With the flip the box spans x from -10 to 0, and the
// position becomes (11, -6).
NestPlacement NestPlacementFor(const NestSessionPiece& piece, const CPoly& perimeter) {
  NestPlacement r;
  point2d p = piece.offset[0] + piece.offset[1] + piece.offset[2];
  // The session counts y downwards and the table upwards, so the sign changes here, and the box's
  // top is hi.y below.
  p.y = -p.y;
  p = point2d(p.x * kNestSessionScale, p.y * kNestSessionScale);
  // The sense of rotation is reversed too: 90000 becomes minus a quarter turn.
  r.angle = -(piece.rotation / 1000.0) * M_PI / 180.0;
  r.vflip = piece.flip != 0;
  const double c = std::cos(r.angle), s = std::sin(r.angle);
  point2d lo(0.0, 0.0), hi(0.0, 0.0);
  for (int i = 0; i < perimeter.GetSize(); ++i) {
    const point2d& v = perimeter[i];
    // The copy's flip mirrors across its reference point after the turn.
    const double x = r.vflip ? -(c * v.x - s * v.y) : c * v.x - s * v.y;
    const double y = s * v.x + c * v.y;
    // The first vertex starts the box; starting from the origin would stretch it for patterns that
    // lie away from their reference point. An empty perimeter leaves a zero box, and the position
    // is then the corner itself.
    if (i == 0) {
      lo = hi = point2d(x, y);
    } else {
      lo = point2d(std::min(lo.x, x), std::min(lo.y, y));
      hi = point2d(std::max(hi.x, x), std::max(hi.y, y));
    }
  }
  r.position = point2d(p.x - lo.x, p.y - hi.y);
  return r;
}

std::string FormatNestSession(const std::vector<NestSessionPiece>& pieces) {
  std::string s = "TESSALY SESSION\n";
  for (const NestSessionPiece& p : pieces) {
    s += "BEGIN_PIECE\n";
    s += cformat::Format("   PIECE %d\n", p.number);
    // The reader skips this line's content, but it must be there to keep the later lines in their
    // places.
    s += cformat::Format("   NAME %d\n", p.number);
    // Seventeen significant digits let a double come back unchanged.
    s += cformat::Format("   ROTATION %.17g\n", p.rotation);
    s += cformat::Format("   FLIP %d\n", p.flip);
    s += cformat::Format("   OFFSET (%.17g, %.17g)\n", p.offset[0].x, p.offset[0].y);
    s += cformat::Format("   SHIFT (%.17g, %.17g)\n", p.offset[1].x, p.offset[1].y);
    s += cformat::Format("   PP_SHIFTS (%.17g, %.17g)\n", p.offset[2].x, p.offset[2].y);
    s += "END_PIECE\n";
  }
  s += "END_MARKER\n";
  std::string out;
  AppendCrlf(out, s);
  return out;
}

bool WriteNestSession(const std::string& path, const std::vector<NestSessionPiece>& pieces) {
  return WriteTextFile(path, FormatNestSession(pieces));
}
