/*
 * Carries out the drawing calls of a CDC with a QPainter on an image, a printer or a picture of
 * its own. Render is the way in: it draws lines still held back, has Sync bring clip and origin up
 * to date, then hands text and blits to their own methods and draws figures itself once
 * PrepareFigure has set pen, brush and mix. The painter keeps its settings between calls, so the
 * fields that remember the clip and offset last applied must match it. While lines are held,
 * nothing else may touch the painter, so each drawing path flushes them first.
 */
#include "platform/qt/qpainterdc.h"

#include "platform/qt/qtconv.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {


// How a mix mode paints: the composition, and a colour it forces (black or white).
struct Mix {
  bool draws = true;
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  // Black is the COLORREF 0, so a forced colour must be tested with >= 0, not for being nonzero.
  int forced = -1;  // -1 none, else the COLORREF to paint with
};

// Black and white stay in plain painting with a forced colour; a code not listed paints like
// R2_COPYPEN.
Mix MixOf(int rop) {
  Mix m;
  switch (rop) {
    case R2_BLACK: m.forced = RGB(0, 0, 0); break;
    case R2_WHITE: m.forced = RGB(255, 255, 255); break;
    case R2_NOP: m.draws = false; break;
    case R2_NOT: m.mode = QPainter::RasterOp_NotDestination; break;
    case R2_NOTCOPYPEN: m.mode = QPainter::RasterOp_NotSource; break;
    case R2_XORPEN: m.mode = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOTXORPEN: m.mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case R2_MASKPEN: m.mode = QPainter::RasterOp_SourceAndDestination; break;
    case R2_MERGEPEN: m.mode = QPainter::RasterOp_SourceOrDestination; break;
    case R2_NOTMERGEPEN: m.mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case R2_NOTMASKPEN: m.mode = QPainter::RasterOp_NotSourceOrNotDestination; break;
    case R2_MASKNOTPEN: m.mode = QPainter::RasterOp_NotSourceAndDestination; break;
    case R2_MASKPENNOT: m.mode = QPainter::RasterOp_SourceAndNotDestination; break;
    case R2_MERGENOTPEN: m.mode = QPainter::RasterOp_NotSourceOrDestination; break;
    case R2_MERGEPENNOT: m.mode = QPainter::RasterOp_SourceOrNotDestination; break;
    default: break;  // R2_COPYPEN
  }
  return m;
}

// Wider pens don't count, since ToQPen draws them solid whatever their style.
bool IsStyled(const PenInfo& p) {
  return p.width <= 1 && p.style >= PS_DASH && p.style <= PS_DASHDOTDOT;
}

// One-unit pens draw the platform's dash patterns and leave out the last pixel of a
// line (flat caps); wider pens are solid with round ends.
QPen ToQPen(const PenInfo& p, COLORREF color, bool solid) {
  if (p.style == PS_NULL) return QPen(Qt::NoPen);
  QPen pen(ToQColor(color));
  if (p.width > 1) {
    pen.setWidth(p.width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
  }
  // Width 0 and cosmetic keep the line one device pixel wide, so the dash lengths below are
  // pixels: 18 drawn and 6 left out for PS_DASH.
  pen.setWidth(0);
  pen.setCosmetic(true);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  // Render asks for the solid form when it lays the background colour under a dashed line.
  if (!solid) {
    switch (p.style) {
      case PS_DASH: pen.setDashPattern({18, 6}); break;
      case PS_DOT: pen.setDashPattern({3, 3}); break;
      case PS_DASHDOT: pen.setDashPattern({9, 6, 3, 6}); break;
      case PS_DASHDOTDOT: pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
      default: break;
    }
  }
  return pen;
}

// Box of a figure call, ordered, as the pixel span [left, right) x [top, bottom).
QRect Span(const CRect& r) {
  // Corners may come in either order: left 10 and right 4 give left 4 and width 6, the pixels 4 to
  // 9.
  CRect n = r;
  n.NormalizeRect();
  return QRect(n.left, n.top, n.Width(), n.Height());
}

QPolygon ToQPolygon(const POINT* pts, int count) {
  QPolygon poly(count);
  for (int i = 0; i < count; ++i) poly.setPoint(i, pts[i].x, pts[i].y);
  return poly;
}

// Parametric angle, in degrees counter-clockwise as seen, of a radial point.
double RadialDegrees(const QRectF& box, const POINT& p) {
  const QPointF c = box.center();
  // The floor of half a unit avoids a division by zero when the box has no width or height.
  const double rx = std::max(box.width() / 2.0, 0.5);
  const double ry = std::max(box.height() / 2.0, 0.5);
  // Device y grows downwards, so it is negated. In a box 20 wide and 10 high with centre (10, 5),
  // the point (10, 0) gives atan2(1, 0), which is 90 degrees.
  return std::atan2(-(p.y - c.y()) / ry, (p.x - c.x()) / rx) * 180.0 / 3.14159265358979323846;
}

}  // namespace

QString QPainterDC::FromCp1252(const char* text, int length) { return ::FromCp1252(text, length); }

QPainterDC::QPainterDC(QImage* image) : device_(image), image_(image) {
  // Converting assigns into the caller's image, so the pointers already stored stay valid. It must
  // come before Begin opens a painter on it.
  if (image->format() != QImage::Format_RGB32 &&
      image->format() != QImage::Format_ARGB32_Premultiplied)
    *image = image->convertToFormat(QImage::Format_RGB32);
  Begin();
}

QPainterDC::QPainterDC(QPaintDevice* device, bool printing) : device_(device), printing_(printing) {
  // Keeping the image pointer lets this context serve as the source of a blit; for other devices
  // image_ stays null and RenderBlt refuses them.
  if (device->devType() == QInternal::Image) image_ = static_cast<QImage*>(device);
  Begin();
}

QPainterDC::QPainterDC(int width, int height)
    : ownImage_(std::make_unique<QImage>(std::max(width, 1), std::max(height, 1),
                                         QImage::Format_RGB32)) {
  // The size was raised to at least 1 x 1, because a painter can't open on the null image a zero
  // size would give.
  ownImage_->fill(Qt::white);
  device_ = image_ = ownImage_.get();
  Begin();
}

// Held lines are still drawn here, so a caller's image must be alive at this point.
QPainterDC::~QPainterDC() { End(); }

void QPainterDC::Begin() {
  painter_ = std::make_unique<QPainter>(device_);
  // With painter_ null, Render answers FALSE and DrawPicture returns at once.
  if (!painter_->isActive()) {  // a null image, say: nothing is drawn
    painter_.reset();
    return;
  }
  painter_->setRenderHint(QPainter::Antialiasing, false);
}

void QPainterDC::End() {
  // Flushing comes first, while the painter is still open. A second End finds no lines and no
  // painter and does nothing.
  FlushLines();
  if (painter_) painter_->end();
  painter_.reset();
}

void QPainterDC::SetBatchLines(bool on) {
  if (!on) FlushLines();
  batchLines_ = on;
}

// True means the line is dealt with, even if clip or mix leaves nothing to draw. False sends it
// down Render's ordinary path, which flushes the batch first, so the drawing order holds.
bool QPainterDC::BatchLine(const DCCall& c) {
  const DCState& s = GetState();
  if (s.rop != R2_COPYPEN || s.pen.style != PS_SOLID || c.count < 2) return false;
  const POINT offset{s.viewportOrg.x - s.windowOrg.x, s.viewportOrg.y - s.windowOrg.y};
  // clipRects_ is what Sync last gave the painter, and so the clip the held lines will be drawn
  // with.
  const bool sameClip = s.hasClip == clipApplied_ && (!s.hasClip || s.clip == clipRects_);
  if (!lines_.empty() && (!sameClip || offset.x != linesOffset_.x || offset.y != linesOffset_.y ||
                          s.pen.width != linesPen_.width || s.pen.color != linesPen_.color))
    FlushLines();
  // Only the first line of a batch sets up the painter; later ones merely have to match the pen,
  // offset and clip.
  if (lines_.empty()) {
    Sync();
    if (s.hasClip && s.clip.empty()) return true;
    if (!PrepareFigure(false)) return true;
    linesPen_ = s.pen;
    linesOffset_ = offset;
  }
  lines_.emplace_back(QPoint(c.points[0].x, c.points[0].y), QPoint(c.points[1].x, c.points[1].y));
  // The limit keeps a long pass from collecting lines without bound.
  if (lines_.size() >= 4096) FlushLines();
  return true;
}

void QPainterDC::FlushLines() {
  if (lines_.empty()) return;
  // The painter still holds the pen, mix, origin and clip the batch began with.
  if (painter_) painter_->drawLines(lines_.data(), static_cast<int>(lines_.size()));
  lines_.clear();
}

void QPainterDC::DrawPicture(int x, int y, const QImage& picture) {
  if (!painter_) return;
  // This must precede Sync, which could change the clip or origin under the held lines.
  FlushLines();
  Sync();
  const DCState& s = GetState();
  if (s.hasClip && s.clip.empty()) return;
  // The last figure may have left a raster operation in force.
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->drawImage(QPoint(x, y), picture);
}

std::unique_ptr<CDC> QPainterDC::CreateCompatibleDC(int width, int height) const {
  return std::make_unique<QPainterDC>(width, height);
}

CRect QPainterDC::GetDeviceBounds() const { return CRect(0, 0, device_->width(), device_->height()); }

QFont QPainterDC::DeviceFont() const {
  QFont font = ToQFont(GetState().font);
  constexpr int kScreenDpi = 96;
  // The stock fonts are recognised by object identity, so a font created with the same face and
  // height is not enlarged.
  const CFont* current = GetCurrentFont();
  const bool stock = current == static_cast<CFont*>(GetStockObject(SYSTEM_FONT)) ||
                     current == static_cast<CFont*>(GetStockObject(DEVICE_DEFAULT_FONT));
  // At 600 dots an inch, 16 pixels become 16 * 600 / 96 = 100.
  if (printing_ && stock && device_->logicalDpiY() > kScreenDpi)
    font.setPixelSize(font.pixelSize() * device_->logicalDpiY() / kScreenDpi);
  return font;
}

CSize QPainterDC::MeasureText(const char* text, int length) const {
  // RenderText uses the same font and device for its metrics, so measured and drawn widths agree.
  const QFontMetrics fm(DeviceFont(), device_);
  return CSize(fm.horizontalAdvance(FromCp1252(text, length)), fm.height());
}

void QPainterDC::Sync() {
  const DCState& s = GetState();
  if (s.hasClip != clipApplied_ || (s.hasClip && s.clip != clipRects_)) {
    // The clip is in device units: give it with no transform in force.
    painter_->resetTransform();
    if (s.hasClip) {
      QRegion region;
      // Overlapping rectangles simply unite. An empty list gives an empty region, and the callers
      // of Sync stop on that case before they draw.
      for (const CRect& r : s.clip) region += Span(r);
      painter_->setClipRegion(region);
    } else {
      painter_->setClipping(false);
    }
    clipApplied_ = s.hasClip;
    clipRects_ = s.clip;
    // The transform was just reset, so the block below has to set it again even if the offset is
    // unchanged.
    offsetApplied_ = false;
  }
  // Set only when it changes: every new transform costs the painter a state change.
  const POINT offset{s.viewportOrg.x - s.windowOrg.x, s.viewportOrg.y - s.windowOrg.y};
  if (!offsetApplied_ || offset.x != appliedOffset_.x || offset.y != appliedOffset_.y) {
    // With viewport origin 10 and window origin 3 the shift is 7, so logical 5 lands on device 12.
    painter_->setTransform(QTransform::fromTranslate(offset.x, offset.y));
    appliedOffset_ = offset;
    offsetApplied_ = true;
  }
}

// Call Sync first. The mix set here stays on the painter until another call replaces it.
bool QPainterDC::PrepareFigure(bool usesBrush) {
  const DCState& s = GetState();
  const Mix mix = MixOf(s.rop);
  if (!mix.draws) return false;
  painter_->setCompositionMode(mix.mode);
  // This must come before BrushOf, which may turn the background opaque for a hatch.
  painter_->setBackgroundMode(Qt::TransparentMode);
  const COLORREF penColor = mix.forced >= 0 ? COLORREF(mix.forced) : s.pen.color;
  painter_->setPen(ToQPen(s.pen, penColor, false));
  if (usesBrush && s.brush.style != BS_NULL) {
    const COLORREF brushColor = mix.forced >= 0 ? COLORREF(mix.forced) : s.brush.color;
    painter_->setBrush(BrushOf(s.brush, brushColor));
  } else {
    painter_->setBrush(Qt::NoBrush);
  }
  return true;
}

// For a hatch this also changes the painter's background and brush origin, so call it just before
// painting with the result.
QBrush QPainterDC::BrushOf(const BrushInfo& b, COLORREF color) {
  if (b.style != BS_HATCHED) return QBrush(ToQColor(color));
  static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern,   Qt::FDiagPattern,
                                           Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  const DCState& s = GetState();
  // The gaps take the background colour when the background mode is opaque.
  painter_->setBackgroundMode(s.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  painter_->setBackground(ToQColor(s.bkColor));
  // The brush origin is in device units but the painter wants logical ones. With brush origin 8,
  // viewport 10 and window 3 it becomes 1, which the shift of 7 takes back to device 8, so the
  // pattern stays put when the origins move.
  painter_->setBrushOrigin(s.brushOrg.x - s.viewportOrg.x + s.windowOrg.x,
                           s.brushOrg.y - s.viewportOrg.y + s.windowOrg.y);
  // Clamping keeps an unknown hatch number inside the table.
  return QBrush(ToQColor(color), hatches[std::clamp(b.hatch, 0, 5)]);
}

BOOL QPainterDC::Render(const DCCall& c) {
  if (!painter_) return FALSE;
  // The batch is tried before the flush below, which would otherwise empty it at every line.
  if (batchLines_ && c.op == DCOp::LineTo && BatchLine(c)) return TRUE;
  FlushLines();
  Sync();
  const DCState& s = GetState();
  // Nothing is visible through an empty clip, and that counts as success.
  if (s.hasClip && s.clip.empty()) return TRUE;
  switch (c.op) {
    case DCOp::TextOut: return RenderText(c);
    case DCOp::BitBlt: return RenderBlt(c);
    case DCOp::FillRect: {
      // FillRect ignores the mix mode in force. The colour comes from the call's value, even when
      // a brush is given.
      painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
      painter_->setBackgroundMode(Qt::TransparentMode);
      const auto* brush = static_cast<const CBrush*>(c.object);
      painter_->fillRect(Span(c.rect), brush ? BrushOf(brush->GetInfo(), c.value) : QBrush(ToQColor(c.value)));
      return TRUE;
    }
    default: break;
  }

  // Only closed figures get the brush; lines, curves and arcs are drawn with the pen alone.
  const bool fills = c.op == DCOp::Polygon || c.op == DCOp::Ellipse ||
                     c.op == DCOp::Rectangle || c.op == DCOp::RoundRect;
  if (!PrepareFigure(fills)) return TRUE;
  // A box from 10 to 20 covers the pixels 10 to 19. Qt strokes a rectangle one pixel beyond its
  // width, so the outline below has width 9 to end on 19.
  const QRect span = Span(c.rect);
  // Outlines run along the outermost pixels of the box, so the figure stays in it.
  const QRect outline(span.left(), span.top(), span.width() - 1, span.height() - 1);

  // This may run twice, first without fill for the background under a dashed outline, then in
  // full.
  auto draw = [&](bool withFill) {
    switch (c.op) {
      case DCOp::LineTo:
        painter_->drawLine(QPoint(c.points[0].x, c.points[0].y), QPoint(c.points[1].x, c.points[1].y));
        break;
      case DCOp::Polyline:
        painter_->drawPolyline(ToQPolygon(c.points, c.count));
        break;
      case DCOp::Polygon:
        painter_->drawPolygon(ToQPolygon(c.points, c.count), Qt::OddEvenFill);
        break;
      case DCOp::PolyBezier: {
        QPainterPath path(QPointF(c.points[0].x, c.points[0].y));
        // Each curve takes two control points and an end point. An incomplete last group is
        // dropped: of 6 points, the first 4 make one curve and the other 2 are ignored.
        for (int i = 1; i + 2 < c.count; i += 3)
          path.cubicTo(c.points[i].x, c.points[i].y, c.points[i + 1].x, c.points[i + 1].y,
                       c.points[i + 2].x, c.points[i + 2].y);
        painter_->setBrush(Qt::NoBrush);
        painter_->drawPath(path);
        break;
      }
      case DCOp::Arc: {
        if (span.width() < 1 || span.height() < 1) break;
        const QRectF box(outline);
        const double a = RadialDegrees(box, c.points[0]);
        const double b = RadialDegrees(box, c.points[1]);
        // The arc runs counter-clockwise from the first radial to the second. From 90 to 0 degrees
        // the difference is -90, raised to 270; equal radials give 0, raised to 360, the whole
        // ellipse.
        double sweep = b - a;
        while (sweep <= 0) sweep += 360.0;
        if (sweep > 360.0) sweep = 360.0;
        // Qt takes angles in sixteenths of a degree, so 270 degrees are passed as 4320.
        painter_->drawArc(box, static_cast<int>(std::lround(a * 16)),
                          static_cast<int>(std::lround(sweep * 16)));
        break;
      }
      case DCOp::Ellipse:
        if (span.width() >= 1 && span.height() >= 1) painter_->drawEllipse(outline);
        break;
      case DCOp::Rectangle: {
        if (span.width() < 1 || span.height() < 1) break;
        // Fill and frame apart, so no pixel is mixed twice.
        const bool framed = painter_->pen().style() != Qt::NoPen;
        const QBrush brush = painter_->brush();
        if (withFill && brush.style() != Qt::NoBrush) {
          // With a frame on the pixels 10 and 19, the fill takes 11 to 18. Without a frame it
          // takes 10 to 18, leaving out the last column and row.
          const QRect inner = framed ? span.adjusted(1, 1, -1, -1) : span.adjusted(0, 0, -1, -1);
          // A box two pixels wide or high has no inside, so only its frame is drawn.
          if (inner.isValid()) {
            const QPen pen = painter_->pen();
            painter_->setPen(Qt::NoPen);
            painter_->drawRect(inner);
            painter_->setPen(pen);
          }
        }
        if (framed) {
          painter_->setBrush(Qt::NoBrush);
          painter_->drawRect(outline);
          painter_->setBrush(brush);
        }
        break;
      }
      case DCOp::RoundRect:
        // The point holds the width and height of the corner ellipse, while Qt wants radii, hence
        // the halves.
        if (span.width() >= 1 && span.height() >= 1)
          painter_->drawRoundedRect(QRectF(outline), c.points[0].x / 2.0, c.points[0].y / 2.0);
        break;
      default:
        break;
    }
  };

  if (s.bkMode == OPAQUE && IsStyled(s.pen) && s.rop != R2_NOP) {
    // The gaps of a styled pen take the background colour: a solid line of it
    // first, then the dashes in a colour that, mixed over it, gives the pen's.
    const QPen dashed = painter_->pen();
    const QBrush brush = painter_->brush();
    painter_->setPen(ToQPen(s.pen, s.bkColor, true));
    painter_->setBrush(Qt::NoBrush);
    draw(false);
    COLORREF dash = s.pen.color;
    // The solid line has already mixed in the background colour, so the dash must cancel it. Pen
    // 0x0000FF on background 0xFFFFFF gives dash 0xFFFF00, and the two together change the picture
    // by exactly 0x0000FF.
    if (s.rop == R2_XORPEN) dash = (s.pen.color ^ s.bkColor) & 0x00FFFFFF;
    // The inversions of the two passes cancel each other, so the dash colour carries the one that
    // is still needed.
    if (s.rop == R2_NOTXORPEN) dash = ~(s.pen.color ^ s.bkColor) & 0x00FFFFFF;
    QPen p = dashed;
    // With a forced black or white the dashed pen already has its colour and keeps it.
    if (MixOf(s.rop).forced < 0) p.setColor(ToQColor(dash));
    painter_->setPen(p);
    painter_->setBrush(brush);
  }
  draw(true);
  return TRUE;
}

BOOL QPainterDC::RenderText(const DCCall& c) {
  const DCState& s = GetState();
  const QFont font = DeviceFont();
  const QFontMetrics fm(font, device_);
  const QString text = FromCp1252(c.text, c.length);
  const int width = fm.horizontalAdvance(text);

  double dx = 0;
  // TA_CENTER contains the bit of TA_RIGHT, so it is compared whole and tested first. TA_BASELINE
  // and TA_BOTTOM below are related in the same way.
  if ((s.textAlign & TA_CENTER) == TA_CENTER)
    dx = -width / 2.0;
  else if (s.textAlign & TA_RIGHT)
    dx = -width;
  // drawText places the baseline, so dy is its distance from the reference point. With ascent 12
  // and descent 4 it is 12 for top and -4 for bottom alignment.
  double dy = fm.ascent();  // TA_TOP: the reference point is the top of the cell
  if ((s.textAlign & TA_BASELINE) == TA_BASELINE)
    dy = 0;
  else if (s.textAlign & TA_BOTTOM)
    dy = -fm.descent();

  // Text is never mixed.
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Moving to the reference point before rotating makes the text turn about that point.
  painter_->translate(c.points[0].x, c.points[0].y);
  // Escapement counts tenths of a degree counter-clockwise, while QPainter turns clockwise: 900
  // becomes -90.
  painter_->rotate(-s.font.lfEscapement / 10.0);
  if (s.bkMode == OPAQUE)
    painter_->fillRect(QRectF(dx, dy - fm.ascent(), width, fm.height()), ToQColor(s.bkColor));
  painter_->setFont(font);
  painter_->setPen(ToQColor(s.textColor));
  painter_->drawText(QPointF(dx, dy), text);
  // This also brings back the transform that Sync believes is in force; without it later drawing
  // would land in the wrong place.
  painter_->restore();
  return TRUE;
}

BOOL QPainterDC::RenderBlt(const DCCall& c) {
  const DCState& s = GetState();
  const QRect dest = Span(c.rect);
  if (dest.isEmpty()) return TRUE;
  auto fill = [&](QPainter::CompositionMode mode, COLORREF color) {
    painter_->setCompositionMode(mode);
    painter_->fillRect(dest, ToQColor(color));
    return TRUE;
  };
  // These operations need no source, so they are settled before c.source is looked at.
  switch (c.value) {
    case BLACKNESS: return fill(QPainter::CompositionMode_Source, RGB(0, 0, 0));
    case WHITENESS: return fill(QPainter::CompositionMode_Source, RGB(255, 255, 255));
    case DSTINVERT: return fill(QPainter::RasterOp_NotDestination, 0);
    case PATCOPY:
      // A null brush leaves the destination as it is and still counts as success.
      if (s.brush.style == BS_NULL) return TRUE;
      if (s.brush.style == BS_HATCHED) {
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter_->fillRect(dest, BrushOf(s.brush, s.brush.color));
        return TRUE;
      }
      return fill(QPainter::CompositionMode_Source, s.brush.color);
    case PATINVERT:
      if (s.brush.style == BS_NULL) return TRUE;
      return fill(QPainter::RasterOp_SourceXorDestination, s.brush.color);
    default: break;
  }

  QPainter::CompositionMode mode;
  switch (c.value) {
    case SRCCOPY: mode = QPainter::CompositionMode_Source; break;
    case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; break;
    case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; break;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; break;
    case NOTSRCCOPY: mode = QPainter::RasterOp_NotSource; break;
    default: return FALSE;
  }
  // The source must be a QPainterDC drawing on an image; a null source or a printer fails here.
  auto* src = dynamic_cast<QPainterDC*>(c.source);
  if (!src || !src->image_) return FALSE;
  // What the source still holds back belongs to the picture copied.
  src->FlushLines();
  // The source point is in the source's logical units, but its image is read in pixels. The
  // destination stays logical because this painter shifts it itself.
  POINT from = c.points[0];
  src->LPtoDP(&from, 1);
  // The size is that of the destination, so nothing is stretched.
  const QRect srcRect(from.x, from.y, dest.width(), dest.height());
  painter_->setCompositionMode(mode);
  // Copying within one picture goes through a separate copy, so overlapping areas don't read
  // pixels already overwritten.
  if (src == this)
    painter_->drawImage(dest, image_->copy(srcRect));
  else
    painter_->drawImage(dest, *src->image_, srcRect);
  return TRUE;
}
