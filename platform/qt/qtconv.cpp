/*
 * Converts colours, rectangles, text and fonts between the Windows-style types and Qt's. The
 * functions keep no state; the two text conversions share one table, and ToQFont measures the font
 * it is building to correct its size and width.
 */
#include "platform/qt/qtconv.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Entry i belongs to byte 0x80 + i. Both directions rely on this order.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QRect ToQRect(const tagRECT& r) {
  CRect n = r;
  n.NormalizeRect();
  return QRect(n.left, n.top, n.Width(), n.Height());
}

// QRect::right() is the last pixel inside, so the edge is computed from the width: left 4 and
// width 6 give right 10, not 9.
CRect FromQRect(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

QString FromCp1252(const char* text, int length) {
  QString s;
  if (!text || length <= 0) return s;
  s.reserve(length);
  for (int i = 0; i < length; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // Outside 0x80 to 0x9F the byte value is itself the Unicode value.
    s.append(b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(b));
  }
  return s;
}

CString ToCp1252(const QString& s) {
  std::string out;
  out.reserve(static_cast<std::size_t>(s.size()));
  for (QChar q : s) {
    const char16_t u = q.unicode();
    // A character without a byte of its own becomes a question mark, so the length in UTF-16 units
    // is kept.
    char c = '?';
    if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
      c = static_cast<char>(u);
    } else {
      for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) c = static_cast<char>(0x80 + i);
    }
    out += c;
  }
  return CString(std::move(out));
}

QFont ToQFont(const LOGFONT& lf) {
  QFont f;
  const char* face = lf.lfFaceName;
  // An empty face or "System" leaves Qt's default family.
  if (face[0] && std::strcmp(face, "System") != 0) f.setFamily(QString::fromLatin1(face));
  switch (lf.lfPitchAndFamily & 0xF0) {
    case FF_ROMAN: f.setStyleHint(QFont::Serif); break;
    case FF_SWISS: f.setStyleHint(QFont::SansSerif); break;
    case FF_MODERN: f.setStyleHint(QFont::TypeWriter); break;
    default: break;
  }
  if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH) {
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
  }
  const int h = lf.lfHeight == 0 ? 16 : std::min(std::abs(lf.lfHeight), 16384);
  f.setPixelSize(std::max(1, h));
  // A positive height is the whole cell, ascent and descent together.
  if (lf.lfHeight > 0) {
    const int cell = QFontMetrics(f).height();
    // If 16 pixels give a cell 20 high, the size becomes 16 * 16 / 20 = 12.8, rounded to 13, which
    // brings the cell close to 16.
    if (cell > 0) f.setPixelSize(std::max(1, static_cast<int>(std::lround(double(h) * h / cell))));
  }
  if (lf.lfWeight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight, 100, 900)));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  if (lf.lfWidth > 0) {
    // The average is taken after size, weight and slant are set, since they affect it. A wanted
    // width of 6 against an average of 8 gives a stretch of 75 percent.
    const int avg = QFontMetrics(f).averageCharWidth();
    if (avg > 0)
      f.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * lf.lfWidth / avg)), 1, 4000));
  }
  if (lf.lfQuality == NONANTIALIASED_QUALITY) f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

