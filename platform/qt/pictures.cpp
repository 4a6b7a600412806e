/*
 * Turns picture resources, button faces and bitmaps into Qt images, pixmaps, icons and cursors.
 * Character rows and CBitmap pixels are copied one by one into a transparent image by the two
 * ImageOf functions, and the strip, cursor and icon functions cut from that image or wrap it.
 * Faces go another way: RenderFace replays a list of vector shapes through a QPainter, and
 * FaceIcon calls it once per scale. Rows and faces share the colour letters of
 * PicturePaletteColor.
 */
#include "platform/qt/pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <map>

namespace qt {

namespace {

// The null character and a letter the palette does not know both give a transparent colour, so a
// shape with an unknown letter is still drawn but leaves no mark.
QColor Palette(char c) {
  COLORREF ref;
  if (!c || !PicturePaletteColor(c, ref)) return QColor(Qt::transparent);
  return QColor(GetRValue(ref), GetGValue(ref), GetBValue(ref));
}

// The face font: 3 by 5 cells, wide enough for a number of three digits on a button.
const std::map<char, std::vector<const char*>>& FaceFont() {
  // Built once, on first use. A new glyph must have five rows of three characters, because
  // RenderFace indexes them without looking at their length.
  static const std::map<char, std::vector<const char*>> font = {
      {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
      {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
      {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
      {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
      {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
      {'+', {"...", ".#.", "###", ".#.", "..."}}, {'-', {"...", "...", "###", "...", "..."}},
      {'C', {".##", "#..", "#..", "#..", ".##"}}, {'I', {"###", ".#.", ".#.", ".#.", "###"}},
      {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
  };
  return font;
}

// Reads v as x, y pairs and drops a last value without a partner: five values give two points.
// Testing i + 1 against the size, instead of i against size() - 1, keeps an empty list from
// wrapping round to a huge unsigned bound.
QPainterPath PathThrough(const std::vector<float>& v, bool closed) {
  QPainterPath path;
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
    const QPointF p(v[i], v[i + 1]);
    if (i == 0) path.moveTo(p);
    else path.lineTo(p);
  }
  if (closed) path.closeSubpath();
  return path;
}

}  // namespace

QImage RenderFace(const ButtonFace& face, int width, int height, int scale) {
  QImage img(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // From here on coordinates are grid cells. A 16 by 15 grid at scale 2 fills an image of 32 by 30
  // pixels with the same shape values.
  p.scale(scale, scale);
  for (const FaceShape& s : face) {
    const std::vector<float>& v = s.values;
    QPen pen(Palette(s.pen), s.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // A zero pen or fill letter means no outline or no filling. Shapes are painted in list order,
    // so later ones cover earlier ones.
    p.setPen(s.pen ? pen : QPen(Qt::NoPen));
    p.setBrush(s.fill ? QBrush(Palette(s.fill)) : QBrush(Qt::NoBrush));
    switch (s.kind) {
      case FaceShape::line: p.drawPath(PathThrough(v, false)); break;
      case FaceShape::polygon: p.drawPath(PathThrough(v, true)); break;
      case FaceShape::rect:
        if (v.size() >= 4) p.drawRect(QRectF(v[0], v[1], v[2], v[3]));
        break;
      case FaceShape::ellipse:
        if (v.size() >= 4) p.drawEllipse(QPointF(v[0], v[1]), v[2], v[3]);
        break;
      case FaceShape::arc:
        if (v.size() >= 5) {
          // The values are centre x, centre y, radius, start angle and sweep. Centre 8, 8 with
          // radius 5 gives the box 3, 3, 10, 10. Qt counts angles in sixteenths of a degree, so 90
          // is passed as 1440.
          const QRectF box(v[0] - v[2], v[1] - v[2], 2 * v[2], 2 * v[2]);
          p.setBrush(Qt::NoBrush);
          p.drawArc(box, static_cast<int>(v[3] * 16), static_cast<int>(v[4] * 16));
        }
        break;
      case FaceShape::label: {
        if (v.size() < 2) break;
        // Whole cells, so that the numbers stay crisp at every size.
        p.setPen(Qt::NoPen);
        p.setBrush(Palette(s.pen));
        float x0 = v[0];
        for (char c : s.text) {
          auto it = FaceFont().find(c);
          if (it != FaceFont().end())
            for (int y = 0; y < 5; ++y)
              for (int x = 0; x < 3; ++x)
                if (it->second[static_cast<std::size_t>(y)][x] == '#') p.drawRect(QRectF(x0 + x, v[1] + y, 1, 1));
          // Three cells for the glyph and one for the gap: "12" at x 2 puts the 1 in columns 2 to
          // 4 and the 2 in columns 6 to 8. A character the font lacks leaves its four cells blank.
          x0 += 4;
        }
        break;
      }
    }
  }
  return img;
}

QIcon FaceIcon(const ButtonFace& face, int width, int height) {
  QIcon icon;
  for (int scale : {1, 2}) {
    QPixmap pm = QPixmap::fromImage(RenderFace(face, width, height, scale));
    // Makes the double-size pixmap count as the same logical size as the first, so 32 by 30 pixels
    // still lay out as 16 by 15.
    pm.setDevicePixelRatio(scale);
    icon.addPixmap(pm);
  }
  return icon;
}

QImage ImageOf(const PictureRes& picture) {
  const int w = picture.Width(), h = picture.Height();
  // At least one pixel each way, since a QImage with a zero side is a null image.
  QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  for (int y = 0; y < h; ++y) {
    const std::string& row = picture.rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      COLORREF c;
      // The palette is asked first; 's' becomes opaque white only when the palette has no colour
      // for it. Other unknown characters leave the pixel transparent.
      if (PicturePaletteColor(row[static_cast<std::size_t>(x)], c))
        img.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
      else if (row[static_cast<std::size_t>(x)] == 's')
        img.setPixel(x, y, qRgba(255, 255, 255, 255));
    }
  }
  return img;
}

QImage ImageOf(const CBitmap& bitmap) {
  const CSize s = bitmap.GetSize();
  QImage img(std::max<int>(s.cx, 1), std::max<int>(s.cy, 1), QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  for (int y = 0; y < s.cy; ++y)
    for (int x = 0; x < s.cx; ++x) {
      const DWORD p = bitmap.GetPixel(x, y);
      if (p != CBitmap::kTransparent) img.setPixel(x, y, qRgb(GetRValue(p), GetGValue(p), GetBValue(p)));
    }
  return img;
}

QPixmap StripPart(const CBitmap& strip, int image, int width, int height) {
  const CSize s = strip.GetSize();
  // The whole image must fit across the strip: with 48 pixels and a width of 16, images 0 to 2
  // pass, while image 3 would need 64 and gives a null pixmap.
  if (image < 0 || width <= 0 || height <= 0 || (image + 1) * width > s.cx) return QPixmap();
  return QPixmap::fromImage(ImageOf(strip).copy(image * width, 0, width, height));
}

QPixmap BitmapPart(UINT id, int image, int width) {
  const PictureRes* pic = FindPictureRes(PictureKind::bitmap, id);
  if (!pic || image < 0 || width <= 0 || (image + 1) * width > pic->Width()) return QPixmap();
  return QPixmap::fromImage(ImageOf(*pic).copy(image * width, 0, width, pic->Height()));
}

QCursor LoadCursor(UINT id) {
  const PictureRes* pic = id ? FindPictureRes(PictureKind::cursor, id) : nullptr;
  if (!pic) return QCursor(Qt::ArrowCursor);
  return QCursor(QPixmap::fromImage(ImageOf(*pic)), pic->hotX, pic->hotY);
}

QIcon LoadIcon(UINT id) {
  const PictureRes* pic = FindPictureRes(PictureKind::icon, id);
  return pic ? QIcon(QPixmap::fromImage(ImageOf(*pic))) : QIcon();
}

}  // namespace qt
