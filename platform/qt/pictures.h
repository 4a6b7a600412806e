// Pictures of the resources on screen: bitmaps, cursors and icons drawn from their
// character rows (platform/uires.h), and a CBitmap as a Qt image.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/dc.h"
#include "platform/uires.h"

namespace qt {

// Transparent where the picture has no colour.
QImage ImageOf(const PictureRes& picture);
QImage ImageOf(const CBitmap& bitmap);
// The part of a strip: the image-th picture of the given width.
QPixmap StripPart(const CBitmap& strip, int image, int width, int height);
// A face drawn at scale times the grid's size; the icon holds it at the size of the
// grid and at twice that for high-density screens.
QImage RenderFace(const ButtonFace& face, int width, int height, int scale);
QIcon FaceIcon(const ButtonFace& face, int width, int height);
// The image-th picture of the given width in the bitmap resource of that id; null
// when there is none.
QPixmap BitmapPart(UINT id, int image, int width);
// The cursor resource of that id; the arrow for 0 or an id no module has.
QCursor LoadCursor(UINT id);
// The icon resource of that id, null when none has it.
QIcon LoadIcon(UINT id);

}  // namespace qt
