#include "platform/qt/pictures.h"

#include <QPainter>

namespace qt {

QImage ImageOf(const PictureRes& picture) {
  const int w = picture.Width(), h = picture.Height();
  QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  for (int y = 0; y < h; ++y) {
    const std::string& row = picture.rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      COLORREF c;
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
  if (image < 0 || width <= 0 || height <= 0 || (image + 1) * width > s.cx) return QPixmap();
  return QPixmap::fromImage(ImageOf(strip).copy(image * width, 0, width, height));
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
