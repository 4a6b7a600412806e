#include "entities/fontoutline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace {

// The 8-bit text of the system is Windows-1252; this is its upper half where it
// differs from Latin-1 (0 for the unassigned codes).
constexpr unsigned kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

unsigned ToUnicode(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c; }

std::string ToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    const unsigned u = ToUnicode(c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// The process's FreeType library and the faces opened so far, kept for the run.
// Loading a glyph changes its face's slot, so every use holds the lock.
struct FaceCache {
  std::mutex mutex;
  FT_Library library = nullptr;
  bool tried = false;
  std::map<std::pair<std::string, int>, FT_Face> faces;
  // What fontconfig answered for each request: matching is slow beside measuring.
  std::map<std::tuple<std::string, int, bool>, std::pair<std::string, int>> matches;

  ~FaceCache() {
    for (auto& f : faces) FT_Done_Face(f.second);
    if (library) FT_Done_FreeType(library);
  }

  FT_Library Library() {
    if (!tried) {
      tried = true;
      if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    return library;
  }

  FT_Face Open(const std::string& file, int index) {
    const auto key = std::make_pair(file, index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (!Library() || FT_New_Face(library, file.c_str(), index, &face) != 0) return nullptr;
    // Only outline faces give contours; a bitmap face is no use here.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    faces.emplace(key, face);
    return face;
  }
};


// The file fontconfig offers for the family and style; any family when empty.
bool MatchFontconfig(const std::string& family, int weight, bool italic, std::string& file,
               int& index) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  int i = 0;
  const bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (ok) {
    file = reinterpret_cast<const char*>(path);
    index = FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch ? i : 0;
  }
  FcPatternDestroy(match);
  return ok;
}

// One segment of a figure, in device units.
struct Segment {
  bool curve;
  point2d p[3];  // a line uses p[0] only: its end
  const point2d& End() const { return curve ? p[2] : p[0]; }
};

// Collects the figures of one glyph while FreeType walks its outline.
struct Walker {
  // Font units to device units.
  double sx, sy, x0, y0;
  point2d start;
  point2d current;
  std::vector<Segment> segs;
  std::vector<PathPoint>* out;

  point2d Map(const FT_Vector* v) const {
    return point2d(x0 + static_cast<double>(v->x) * sx, y0 - static_cast<double>(v->y) * sy);
  }

  // A figure ends with its last point flagged closing, as in the platform's paths; a
  // closing straight segment is left to that flag, and empty segments are dropped.
  void Flush() {
    std::vector<Segment> kept;
    point2d at = start;
    for (const Segment& s : segs) {
      if (!s.curve && s.p[0] == at) continue;
      kept.push_back(s);
      at = s.End();
    }
    segs.clear();
    if (kept.empty()) return;
    if (kept.size() > 1 && !kept.back().curve && kept.back().p[0] == start) kept.pop_back();
    out->push_back({start, PT_MOVETO});
    for (size_t i = 0; i < kept.size(); ++i) {
      const BYTE close = i + 1 == kept.size() ? PT_CLOSEFIGURE : 0;
      const Segment& s = kept[i];
      if (s.curve) {
        out->push_back({s.p[0], PT_BEZIERTO});
        out->push_back({s.p[1], PT_BEZIERTO});
        out->push_back({s.p[2], static_cast<BYTE>(PT_BEZIERTO | close)});
      } else {
        out->push_back({s.p[0], static_cast<BYTE>(PT_LINETO | close)});
      }
    }
  }

  static int MoveTo(const FT_Vector* to, void* user) {
    Walker* w = static_cast<Walker*>(user);
    w->Flush();
    w->start = w->current = w->Map(to);
    return 0;
  }
  static int LineTo(const FT_Vector* to, void* user) {
    Walker* w = static_cast<Walker*>(user);
    Segment s{false, {w->Map(to), point2d(), point2d()}};
    w->segs.push_back(s);
    w->current = s.p[0];
    return 0;
  }
  // A quadratic piece is the cubic with its control point two thirds of the way out.
  static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    Walker* w = static_cast<Walker*>(user);
    const point2d c = w->Map(control);
    const point2d e = w->Map(to);
    const point2d& b = w->current;
    Segment s{true,
              {b + (c - b) * (2.0 / 3.0), e + (c - e) * (2.0 / 3.0), e}};
    w->segs.push_back(s);
    w->current = e;
    return 0;
  }
  static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    Walker* w = static_cast<Walker*>(user);
    Segment s{true, {w->Map(c1), w->Map(c2), w->Map(to)}};
    w->segs.push_back(s);
    w->current = s.p[2];
    return 0;
  }
};

FaceCache& Cache() {
  static FaceCache cache;
  return cache;
}

// MatchFontconfig, remembered; the caller holds the cache's lock.
bool MatchFile(const std::string& family, int weight, bool italic, std::string& file,
               int& index) {
  auto& matches = Cache().matches;
  const auto key = std::make_tuple(family, weight, italic);
  auto it = matches.find(key);
  if (it == matches.end()) {
    if (!MatchFontconfig(family, weight, italic, file, index)) return false;
    it = matches.emplace(key, std::make_pair(file, index)).first;
  }
  file = it->second.first;
  index = it->second.second;
  return true;
}

}  // namespace

struct FontOutline::Impl {
  FT_Face face = nullptr;
  std::string file;
  int index = 0;
  double emX = 0.0, emY = 0.0;
  double ascent = 0.0, descent = 0.0;  // device units, both positive
  double escapement = 0.0;             // radians
  bool bold = false, oblique = false;  // synthesised styles
  FT_Pos boldStrength = 0;             // font units

  // Loads the outline of the character's glyph in font units into the face's slot;
  // advance receives its advance in font units. False when it has no outline.
  bool Load(unsigned char c, double& advance) const {
    advance = 0.0;
    const FT_UInt glyph = FT_Get_Char_Index(face, ToUnicode(c));
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
      return false;
    FT_GlyphSlot slot = face->glyph;
    advance = static_cast<double>(slot->metrics.horiAdvance);
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (oblique) {
      // The shear the platform and FreeType's own synthesis use: about 12 degrees.
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    if (bold) {
      FT_Outline_Embolden(&slot->outline, boldStrength);
      advance += static_cast<double>(boldStrength);
    }
    return true;
  }

  double Advance(unsigned char c) const {
    double a = 0.0;
    Load(c, a);
    return a * emX / face->units_per_EM;
  }
};

FontOutline::FontOutline(const LOGFONT& font) : impl_(std::make_unique<Impl>()) {
  FaceCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  const std::string family =
      ToUtf8(std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)));
  const int weight = font.lfWeight > 0 ? static_cast<int>(font.lfWeight) : FW_NORMAL;
  const bool italic = font.lfItalic != 0;
  std::string file;
  int index = 0;
  FT_Face face = nullptr;
  if (MatchFile(family, weight, italic, file, index)) face = cache.Open(file, index);
  // The face asked for is not to be had: the system's sans-serif stands in.
  if (!face && MatchFile("sans-serif", FW_NORMAL, false, file, index))
    face = cache.Open(file, index);
  if (!face) return;
  Impl& m = *impl_;
  m.face = face;
  m.file = file;
  m.index = index;

  const double upem = face->units_per_EM;
  double winAscent = face->ascender, winDescent = -face->descender;
  double avgWidth = 0.0;
  int faceWeight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
    }
    avgWidth = os2->xAvgCharWidth;
    if (os2->usWeightClass > 0) faceWeight = os2->usWeightClass;
  }
  if (winAscent + winDescent <= 0) winAscent = upem;

  if (font.lfHeight < 0)
    m.emY = -static_cast<double>(font.lfHeight);
  else
    m.emY = (font.lfHeight > 0 ? font.lfHeight : 16) * upem / (winAscent + winDescent);
  m.emX = m.emY;
  if (font.lfWidth != 0 && avgWidth > 0)
    m.emX = std::fabs(static_cast<double>(font.lfWidth)) * upem / avgWidth;
  m.ascent = winAscent * m.emY / upem;
  m.descent = winDescent * m.emY / upem;
  m.escapement = font.lfEscapement * 0.1 * 0.017453292519944;
  m.bold = weight >= FW_BOLD && faceWeight < 600;
  m.oblique = italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
  m.boldStrength = static_cast<FT_Pos>(upem / 24.0);
}

FontOutline::~FontOutline() = default;

bool FontOutline::IsOpen() const { return impl_->face != nullptr; }

const std::string& FontOutline::FilePath() const { return impl_->file; }

int FontOutline::FaceIndex() const { return impl_->index; }

double FontOutline::EmHeight() const { return impl_->emY; }

double FontOutline::EmWidth() const { return impl_->emX; }

int FontOutline::UnitsPerEm() const { return impl_->face ? impl_->face->units_per_EM : 0; }

long FontOutline::TextExtent(const char* text) const {
  if (!impl_->face || !text) return 0;
  std::lock_guard lock(Cache().mutex);
  long cx = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p >= 32) cx += std::lround(impl_->Advance(*p));
  return cx;
}

void FontOutline::TextPath(const char* text, UINT align, std::vector<PathPoint>& out,
                           std::vector<std::size_t>* charStarts) const {
  const Impl& m = *impl_;
  if (!text) return;
  const unsigned char* chars = reinterpret_cast<const unsigned char*>(text);
  const size_t n = std::strlen(text);
  if (!m.face) {
    if (charStarts) charStarts->assign(n, out.size());
    return;
  }
  std::lock_guard lock(Cache().mutex);
  const double upem = m.face->units_per_EM;

  double total = 0.0;
  if ((align & TA_CENTER) != 0)
    for (size_t i = 0; i < n; ++i)
      if (chars[i] >= 32) total += m.Advance(chars[i]);
  double pen = 0.0;
  if ((align & TA_CENTER) == TA_CENTER)
    pen = -total / 2.0;
  else if ((align & TA_CENTER) == TA_RIGHT)
    pen = -total;
  double baseline = m.ascent;  // TA_TOP: the top of the cell at 0
  if ((align & TA_BASELINE) == TA_BASELINE)
    baseline = 0.0;
  else if ((align & TA_BASELINE) == TA_BOTTOM)
    baseline = -m.descent;

  FT_Outline_Funcs funcs{};
  funcs.move_to = &Walker::MoveTo;
  funcs.line_to = &Walker::LineTo;
  funcs.conic_to = &Walker::ConicTo;
  funcs.cubic_to = &Walker::CubicTo;

  const size_t first = out.size();
  for (size_t i = 0; i < n; ++i) {
    if (charStarts) charStarts->push_back(out.size());
    if (chars[i] < 32) continue;
    double advance = 0.0;
    if (m.Load(chars[i], advance)) {
      Walker w{m.emX / upem, m.emY / upem, pen, baseline, {}, {}, {}, &out};
      FT_Outline_Decompose(&m.face->glyph->outline, &funcs, &w);
      w.Flush();
    }
    pen += advance * m.emX / upem;
  }

  if (m.escapement != 0.0) {
    // Counter-clockwise as seen, with y downwards.
    const double c = std::cos(m.escapement), s = std::sin(m.escapement);
    for (size_t i = first; i < out.size(); ++i) {
      const point2d p = out[i].pt;
      out[i].pt = point2d(p.x * c + p.y * s, -p.x * s + p.y * c);
    }
  }
}
