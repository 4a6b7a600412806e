// The device context on the desktop: QPainter on a view's back buffer (a QImage the
// view keeps and blits in its paint event), on a memory picture, or on a printer.
// Mix modes become QPainter's raster operations, which the raster engine applies on
// 32-bit images, so exclusive-or drawing takes itself away when repeated.
#pragma once

#include <memory>
#include <vector>

#include <QFont>
#include <QLine>

#include "platform/dc.h"

class QBrush;
class QImage;
class QPaintDevice;
class QPainter;
class QString;

class QPainterDC : public CDC {
 public:
  // Paints on the caller's image, which must outlive the context. An image not in a
  // 32-bit RGB format is converted to Format_RGB32 first.
  explicit QPainterDC(QImage* image);
  // Paints on any device, a printer for instance (no mix modes there).
  QPainterDC(QPaintDevice* device, bool printing);
  // A memory context with a width x height picture of its own, white at first.
  QPainterDC(int width, int height);
  ~QPainterDC() override;

  // The picture drawn on; null on a device that is not an image.
  QImage* Image() const { return image_; }
  BOOL IsPrinting() const override { return printing_ ? TRUE : FALSE; }
  std::unique_ptr<CDC> CreateCompatibleDC(int width, int height) const override;
  // Finishes painting, so the picture may be read or shown; later calls draw nothing.
  void End();
  // For a painting pass of many short lines: lines drawn one after another with the
  // same solid pen in copy mix are collected and drawn together, before any other
  // call, a change of pen, origin or clip, and at End. Off by default.
  void SetBatchLines(bool on);

  // Lays a picture with transparent parts over what is drawn, its top left at the
  // logical point, within the clip.
  void DrawPicture(int x, int y, const QImage& picture);

  // Bytes of the archives are Windows-1252.
  static QString FromCp1252(const char* text, int length);

 protected:
  CRect GetDeviceBounds() const override;
  BOOL Render(const DCCall& call) override;
  CSize MeasureText(const char* text, int length) const override;

 private:
  void Begin();
  void Sync();
  // Sets pen, brush and mix for a figure; false when the mix draws nothing.
  bool PrepareFigure(bool usesBrush);
  // A brush of the given colour: solid, or a hatch over the background when opaque.
  QBrush BrushOf(const BrushInfo& brush, COLORREF color);
  BOOL RenderText(const DCCall& call);
  // The font in force for this device. The stock system font, whose height is meant
  // for a screen, prints as large as it shows there, as a printer's own font does.
  QFont DeviceFont() const;
  BOOL RenderBlt(const DCCall& call);
  // Takes a LineTo into the batch; false when it must be drawn on its own.
  bool BatchLine(const DCCall& call);
  void FlushLines();

  std::unique_ptr<QImage> ownImage_;
  QPaintDevice* device_ = nullptr;
  QImage* image_ = nullptr;
  std::unique_ptr<QPainter> painter_;
  bool printing_ = false;
  // The clip last given to the painter.
  bool clipApplied_ = false;
  std::vector<CRect> clipRects_;
  bool offsetApplied_ = false;
  POINT appliedOffset_{0, 0};
  bool batchLines_ = false;
  std::vector<QLine> lines_;
  PenInfo linesPen_;
  POINT linesOffset_{0, 0};
};
