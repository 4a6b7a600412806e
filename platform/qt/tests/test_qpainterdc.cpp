/*
 * Draws through QPainterDC into in-memory images and checks their pixels against the rules of GDI:
 * right and bottom edges and a line's last pixel left out, mixes that undo themselves, clips kept
 * in device units. Images are read only after the painter has finished, either by leaving the
 * scope of the DC or by calling End. Two helpers supply images, a noisy one where stray pixels
 * show and a white one where drawn pixels can be counted.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <memory>
#include <random>

#include "platform/dc.h"
#include "platform/qt/qpainterdc.h"
#include "platform/qt/tests/qttestsupport.h"

namespace test_qpainterdc {
namespace {

// Noise over a gradient: no two neighbours alike, so any stray pixel shows.
QImage Background(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  // The fixed seed makes two calls with the same size return the same image, which the batch test
  // relies on.
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> noise(0, 63);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgb((x * 255 / w + noise(rng)) & 0xFF, (y * 255 / h + noise(rng)) & 0xFF,
                              noise(rng) * 4));
  return img;
}

QImage White(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

bool IsBlack(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) == 0; }

// Every kind of figure, with solid, styled and wide pens, hollow and filled.
void DrawFigure(CDC& dc) {
  // Leaves the mix to the caller and sets pens, brushes and background itself, so two runs on
  // fresh DCs touch the same pixels.
  CPen solid(PS_SOLID, 1, RGB(200, 30, 90));
  CPen dashed(PS_DASH, 1, RGB(10, 220, 40));
  CPen wide(PS_SOLID, 3, RGB(90, 90, 250));
  CBrush fill(RGB(250, 200, 0));
  dc.SelectObject(&solid);
  dc.MoveTo(5, 5);
  dc.LineTo(150, 90);
  dc.LineTo(20, 110);
  const POINT zigzag[5] = {{10, 100}, {40, 10}, {70, 100}, {100, 10}, {130, 100}};
  dc.Polyline(zigzag, 5);
  dc.SelectObject(&fill);
  const POINT star[5] = {{100, 20}, {140, 110}, {50, 50}, {150, 50}, {60, 110}};
  dc.Polygon(star, 5);
  dc.SelectStockObject(NULL_BRUSH);
  dc.SelectObject(&dashed);
  dc.Ellipse(30, 20, 170, 100);
  dc.Arc(60, 30, 120, 90, 120, 60, 60, 40);
  dc.SelectObject(&wide);
  dc.SelectObject(&fill);
  dc.Ellipse(120, 70, 180, 115);
  dc.Rectangle(8, 60, 70, 115);
  dc.RoundRect(140, 5, 190, 40, 10, 10);
  // One start point and three more for each curve: 1 + 2 * 3 = 7, the fourth point shared by both.
  const POINT curve[7] = {{0, 0}, {60, 120}, {120, -20}, {190, 110}, {190, 110}, {100, 60}, {40, 118}};
  dc.PolyBezier(curve, 7);
  dc.SelectObject(&dashed);
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(RGB(0, 0, 255));
  dc.MoveTo(0, 119);
  dc.LineTo(199, 0);
  dc.SetBkMode(TRANSPARENT);
  dc.SelectStockObject(BLACK_PEN);
}

}  // namespace

TEST(QPainterDC, FigureDrawnTwiceWithExclusiveOrLeavesTheBackground) {
  const QImage background = Background(200, 120);
  // All three mixes undo themselves, (d ^ p) ^ p = d and ~~d = d, but only if both passes touch
  // each pixel equally often.
  for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
    QImage img = background;
    {
      QPainterDC dc(&img);
      dc.SetROP2(rop);
      DrawFigure(dc);
    }
    // Without this a DC that draws nothing would pass.
    EXPECT_NE(img, background) << rop;
    {
      QPainterDC dc(&img);
      dc.SetROP2(rop);
      DrawFigure(dc);
    }
    EXPECT_EQ(img, background) << "mix " << rop;
  }
}

TEST(QPainterDC, LinesLeaveOutTheirLastPixel) {
  QImage img = White(40, 40);
  {
    QPainterDC dc(&img);
    dc.MoveTo(10, 10);
    dc.LineTo(20, 10);
    dc.MoveTo(5, 30);  // a line one step down and right: exactly one pixel
    dc.LineTo(6, 31);
  }
  for (int x = 10; x < 20; ++x) EXPECT_TRUE(IsBlack(img, x, 10)) << x;
  EXPECT_FALSE(IsBlack(img, 20, 10));
  EXPECT_FALSE(IsBlack(img, 9, 10));
  int dots = 0;
  for (int y = 28; y < 34; ++y)
    for (int x = 3; x < 9; ++x) dots += IsBlack(img, x, y);
  EXPECT_EQ(dots, 1);
  EXPECT_TRUE(IsBlack(img, 5, 30));
}

TEST(QPainterDC, FiguresStayInsideTheirBox) {
  QImage img = White(60, 60);
  {
    QPainterDC dc(&img);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(10, 10, 20, 16);
    dc.Ellipse(30, 30, 50, 50);
  }
  EXPECT_TRUE(IsBlack(img, 10, 10));
  EXPECT_TRUE(IsBlack(img, 19, 15));
  EXPECT_FALSE(IsBlack(img, 20, 10));
  EXPECT_FALSE(IsBlack(img, 10, 16));
  EXPECT_FALSE(IsBlack(img, 15, 13));  // hollow
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      if (IsBlack(img, x, y) && x >= 25) {
        EXPECT_TRUE(x >= 30 && x < 50 && y >= 30 && y < 50) << x << "," << y;
      }
}

TEST(QPainterDC, ClipAndOriginsAreInDeviceUnits) {
  QImage img = White(100, 40);
  {
    QPainterDC dc(&img);
    CBrush black(RGB(0, 0, 0));
    dc.SelectObject(&black);
    dc.SelectStockObject(NULL_PEN);
    // The clip is converted when it is set: 0..10 with the origin at 50 is device 50..60. Moving
    // the origin back must not move it, and the oversized rectangle leaves the clip alone to
    // decide what turns black.
    dc.SetViewportOrg(50, 0);
    dc.IntersectClipRect(0, 0, 10, 10);  // device 50..60
    dc.SetViewportOrg(0, 0);
    dc.Rectangle(-100, -100, 300, 300);
  }
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x)
      EXPECT_EQ(IsBlack(img, x, y), x >= 50 && x < 60 && y < 10) << x << "," << y;
}

TEST(QPainterDC, OpaqueStyledPenFillsItsGapsWithTheBackgroundColour) {
  const COLORREF ground = RGB(40, 80, 120), pen = RGB(200, 10, 60), bk = RGB(0, 250, 5);
  QImage img(120, 10, QImage::Format_RGB32);
  img.fill(QColor(GetRValue(ground), GetGValue(ground), GetBValue(ground)));
  {
    QPainterDC dc(&img);
    CPen dashed(PS_DASH, 1, pen);
    dc.SelectObject(&dashed);
    dc.SetROP2(R2_XORPEN);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(bk);
    dc.MoveTo(0, 5);
    dc.LineTo(110, 5);
  }
  auto rgb = [](COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); };
  int dashes = 0, gaps = 0;
  for (int x = 0; x < 110; ++x) {
    const QRgb p = img.pixel(x, 5);
    // A pixel mixed once is RGB(224, 90, 68) in a dash or RGB(40, 170, 125) in a gap. If the
    // background were mixed in first and the dash over it, a pixel would hold all three colours
    // and match neither.
    if (p == rgb(ground ^ pen)) ++dashes;
    else if (p == rgb(ground ^ bk)) ++gaps;
    else ADD_FAILURE() << "pixel " << x << " mixed twice";
  }
  EXPECT_GT(dashes, 50);
  EXPECT_GT(gaps, 15);
}

TEST(QPainterDC, TextIsMeasuredDrawnAndTurnedByItsEscapement) {
  QImage img = White(200, 200);
  QPainterDC dc(&img);
  CFont font;
  // A negative height asks for characters of 20 units without the leading, so the measured cell is
  // at least 20 high.
  font.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "");
  dc.SelectObject(&font);
  const CSize one = dc.GetTextExtent("W");
  const CSize four = dc.GetTextExtent("WWWW");
  EXPECT_GT(one.cx, 0);
  EXPECT_GE(one.cy, 20);
  EXPECT_GT(four.cx, 3 * one.cx);

  CFont up;
  // Angles are in tenths of a degree: 900 is a quarter turn to the left.
  up.CreateFont(-20, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "");
  dc.SelectObject(&up);
  // Black xored onto white would leave white, and the search for dark pixels would find nothing.
  dc.SetROP2(R2_XORPEN);  // text is never mixed
  dc.SetTextAlign(TA_LEFT | TA_BASELINE);
  dc.TextOut(100, 180, "WWWW");
  dc.End();
  // Starts inside out, so the first dark pixel sets all four edges and x1 stays -1 if there is
  // none.
  int x0 = 200, x1 = -1, y0 = 200, y1 = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  ASSERT_GE(x1, 0) << "no text drawn";
  EXPECT_GT(y1 - y0, 2 * (x1 - x0));  // runs upwards
  EXPECT_LE(y1, 181);
  EXPECT_LE(x1, 101);  // the baseline is on the left of upright glyphs turned left
}

TEST(QPainterDC, BlockTransfersCopyAndInvert) {
  const QImage background = Background(80, 60);
  QImage img = background;
  QPainterDC dc(&img);
  std::unique_ptr<CDC> mem = dc.CreateCompatibleDC(20, 10);
  ASSERT_NE(mem, nullptr);
  CBrush red(RGB(255, 0, 0));
  const CRect all(0, 0, 20, 10);
  mem->FillRect(&all, &red);
  // The same inversion twice gives the background back; the final loop checks that.
  EXPECT_TRUE(dc.BitBlt(5, 5, 20, 10, mem.get(), 0, 0, SRCINVERT));
  EXPECT_TRUE(dc.BitBlt(5, 5, 20, 10, mem.get(), 0, 0, SRCINVERT));
  EXPECT_TRUE(dc.BitBlt(40, 40, 20, 10, mem.get(), 0, 0, SRCCOPY));
  EXPECT_FALSE(dc.BitBlt(0, 0, 5, 5, nullptr, 0, 0, SRCCOPY));
  dc.End();
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) {
      const bool copied = x >= 40 && x < 60 && y >= 40 && y < 50;
      EXPECT_EQ(img.pixel(x, y), copied ? qRgb(255, 0, 0) : background.pixel(x, y)) << x << "," << y;
    }
}

TEST(QPainterDC, BytesAreWindows1252) {
  // 0x80 and 0x93 are control codes in Latin-1, so they tell the two code pages apart.
  const char text[] = "a\x80\x93\xE9";
  EXPECT_EQ(QPainterDC::FromCp1252(text, 4), QString::fromUtf8("a\u20AC\u201C\u00E9"));
}

TEST(QPainterDC, HatchedBrushesDrawTheirLinesOverTheBackgroundWhenOpaque) {
  for (int mode : {TRANSPARENT, OPAQUE}) {
    QImage img = White(40, 40);
    {
      QPainterDC dc(&img);
      CBrush hatch(HS_DIAGCROSS, RGB(200, 0, 0));
      dc.SelectObject(&hatch);
      dc.SelectStockObject(NULL_PEN);
      dc.SetBkMode(mode);
      dc.SetBkColor(RGB(0, 0, 200));
      dc.Rectangle(0, 0, 32, 32);
    }
    int red = 0, blue = 0, white = 0;
    // Reads up to 30 only: without a pen the rectangle ends one pixel short of its usual last one,
    // 31.
    for (int y = 0; y < 31; ++y)
      for (int x = 0; x < 31; ++x) {
        const QRgb p = img.pixel(x, y) & 0xFFFFFF;
        red += p == 0xC80000;
        blue += p == 0x0000C8;
        white += p == 0xFFFFFF;
      }
    // Both diagonals, every few pixels: neither all lines nor all gaps.
    EXPECT_GT(red, 31 * 31 / 10) << mode;
    EXPECT_LT(red, 31 * 31 / 2) << mode;
    // Transparent leaves the gaps white, so there is no blue; opaque paints them blue, so no white
    // is left.
    EXPECT_EQ(mode == OPAQUE ? white : blue, 0) << mode;
    EXPECT_EQ(img.pixel(35, 35) & 0xFFFFFF, 0xFFFFFFu);  // outside the figure
  }
}

// Lines collected and drawn together give the picture they give one by one, whatever
// pens, mixes, origins, clips and other figures come between them.
TEST(QPainterDCBatch, BatchedLinesPaintWhatSingleLinesPaint) {
  std::mt19937 rng(77);
  // Reaches beyond the 200 by 150 image on every side, so lines are cut at its edges too.
  std::uniform_int_distribution<int> coord(-20, 220), pick(0, 99);
  const int n = 3000;
  struct Step {
    int kind, a, b, c, d;
  };
  // Generated once, before any painting, so both runs replay the same steps.
  std::vector<Step> steps;
  for (int i = 0; i < n; ++i) steps.push_back({pick(rng), coord(rng), coord(rng), coord(rng), coord(rng)});
  auto paint = [&](bool batch) {
    QImage img = Background(200, 150);
    {
      QPainterDC dc(&img);
      dc.SetBatchLines(batch);
      CPen pens[3] = {CPen(PS_SOLID, 1, RGB(200, 30, 90)), CPen(PS_SOLID, 2, RGB(10, 20, 240)),
                      CPen(PS_DOT, 1, RGB(0, 160, 0))};
      CBrush brush(RGB(250, 200, 0));
      dc.SelectObject(&pens[0]);
      for (const Step& s : steps) {
        // kind runs from 0 to 99: about 80 in 100 steps are lines, so runs of them build up
        // between the changes of state.
        if (s.kind < 80) {
          dc.MoveTo(s.a, s.b);
          dc.LineTo(s.c, s.d);
        } else if (s.kind < 86) {
          dc.SelectObject(&pens[s.a & 1 ? 1 : (s.b & 1 ? 2 : 0)]);
        } else if (s.kind < 90) {
          dc.SetROP2(s.a & 1 ? R2_XORPEN : R2_COPYPEN);
        } else if (s.kind < 93) {
          dc.SetViewportOrg(s.a / 10, s.b / 10);
        } else if (s.kind < 96) {
          CRgn clip;
          // The corners come in any order, so they are sorted; the + 1 keeps the region from being
          // empty when they coincide.
          clip.CreateRectRgn(std::min(s.a, s.c), std::min(s.b, s.d), std::max(s.a, s.c) + 1, std::max(s.b, s.d) + 1);
          dc.SelectClipRgn(s.a & 1 ? &clip : nullptr);
        } else if (s.kind < 98) {
          const CRect r(s.a, s.b, s.a + 15, s.b + 10);
          dc.FillRect(&r, &brush);
        } else {
          // Copies from the image to itself, so lines still waiting must be painted before it
          // reads.
          dc.BitBlt(s.a, s.b, 30, 20, &dc, s.c, s.d, SRCCOPY);
        }
      }
    }
    return img;
  };
  EXPECT_EQ(paint(true), paint(false));
}

}  // namespace test_qpainterdc
