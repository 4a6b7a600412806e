/*
 * Checks a drawing context that records calls instead of painting, together with its pens,
 * brushes, fonts and regions, and the mouse capture of windows. Tests drive CRecordDC as drawing
 * code would and then ask what it noted, through counts, found records and the current state.
 * Selected objects are copied into that state, and each record keeps the state of its moment.
 * Coordinates passed in are logical, while the clip is held in device units. Capture and cursor
 * clip belong to the process, so the window test gives both up at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/dc.h"
#include "platform/recorddc.h"
#include "platform/wnd.h"

namespace test_recorddc {
namespace {

// Gives a braced list a type, so that it can stand inside a comparison macro.
std::vector<CPoint> Pts(std::initializer_list<CPoint> l) { return std::vector<CPoint>(l); }

}  // namespace

TEST(DrawingObjects, SelectionHandsBackThePreviousAndRefusesWhatDoesNotExist) {
  CRecordDC dc;
  EXPECT_EQ(dc.GetCurrentPen(), GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.GetCurrentBrush(), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(dc.GetCurrentFont(), GetStockObject(SYSTEM_FONT));

  CPen red(PS_DASH, 1, RGB(255, 0, 0));
  EXPECT_EQ(dc.SelectObject(&red), GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.GetState().pen.style, PS_DASH);
  EXPECT_EQ(dc.GetState().pen.color, RGB(255, 0, 0));

  CPen none;  // never created
  // A refused selection returns null and leaves the previous pen in place.
  EXPECT_EQ(dc.SelectObject(&none), nullptr);
  EXPECT_EQ(dc.GetCurrentPen(), &red);
  EXPECT_EQ(dc.SelectStockObject(99), nullptr);
  EXPECT_EQ(dc.SelectStockObject(NULL_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(dc.GetState().brush.style, BS_NULL);

  // The context drew with what it copied: re-creating the selected pen changes nothing
  // until it is selected again.
  EXPECT_EQ(red.CreatePen(PS_SOLID, 1, 0), FALSE);  // exists already
  // Deleting works even while the pen is selected, because the context holds a copy.
  EXPECT_TRUE(red.DeleteObject());
  EXPECT_TRUE(red.CreatePen(PS_SOLID, 3, RGB(0, 0, 9)));
  EXPECT_EQ(dc.GetState().pen.color, RGB(255, 0, 0));
  dc.SelectObject(&red);
  EXPECT_EQ(dc.GetState().pen.width, 3);

  EXPECT_FALSE(GetStockObject(BLACK_PEN)->DeleteObject());
  EXPECT_NE(GetStockObject(BLACK_PEN)->GetSafeHandle(), nullptr);
  // Only selections that succeeded are recorded: red twice, and NULL_BRUSH once.
  EXPECT_EQ(dc.Count(DCOp::SelectPen), 2);
  EXPECT_EQ(dc.Count(DCOp::SelectBrush), 1);
}

TEST(DrawingObjects, RegionsUniteIntersectAndMove) {
  CRgn a, b, c;
  ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
  // The corners are put in order, giving (15, 0, 20, 5).
  ASSERT_TRUE(b.CreateRectRgn(20, 5, 15, 0));  // ordered on creation
  c.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(c.GetRegionType(), NULLREGION);
  // The target may also be a source. Joined with an empty region, a stays a single rectangle;
  // adding b, which does not touch it, makes the region complex.
  EXPECT_EQ(c.CombineRgn(&c, &a, RGN_OR), SIMPLEREGION);
  EXPECT_EQ(c.CombineRgn(&c, &b, RGN_OR), COMPLEXREGION);
  CRect box;
  c.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 20, 10));
  EXPECT_TRUE(c.PtInRegion(16, 1));
  // 12 lies between a, which ends at 10, and b, which starts at 15, though the bounding box covers
  // it.
  EXPECT_FALSE(c.PtInRegion(12, 1));
  const CRect gap(11, 0, 14, 10);
  EXPECT_FALSE(c.RectInRegion(&gap));

  CRgn band;
  band.CreateRectRgn(5, 2, 18, 4);
  // The band spans 5 to 18, so it keeps 5 to 10 of a and 15 to 18 of b, both cut to 2 to 4 in
  // height.
  EXPECT_EQ(c.CombineRgn(&c, &band, RGN_AND), COMPLEXREGION);
  EXPECT_EQ(c.GetRects(), (std::vector<CRect>{CRect(5, 2, 10, 4), CRect(15, 2, 18, 4)}));
  c.OffsetRgn(1, -1);
  EXPECT_EQ(c.GetRects()[0], CRect(6, 1, 11, 3));
  EXPECT_EQ(c.CombineRgn(&a, &b, RGN_DIFF), RGN_ERROR);
  CRgn unmade;
  // The target must have been created before it can take a result.
  EXPECT_EQ(unmade.CombineRgn(&a, &b, RGN_OR), RGN_ERROR);
}

TEST(DeviceContext, OriginsMapLogicalToDevice) {
  CRecordDC dc;
  dc.SetWindowOrg(10, 20);
  EXPECT_EQ(dc.SetViewportOrg(100, 200), CPoint(0, 0));
  POINT p[2] = {{10, 20}, {0, 0}};
  // Device = logical - window origin + viewport origin, so (0, 0) becomes (0 - 10 + 100, 0 - 20 +
  // 200) = (90, 180).
  dc.LPtoDP(p, 2);
  EXPECT_EQ(CPoint(p[0]), CPoint(100, 200));
  EXPECT_EQ(CPoint(p[1]), CPoint(90, 180));
  dc.DPtoLP(p, 2);
  EXPECT_EQ(CPoint(p[1]), CPoint(0, 0));
  EXPECT_EQ(dc.SetMapMode(2), 0);  // only MM_TEXT
  EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
}

TEST(DeviceContext, ClipIsKeptInDeviceUnitsAndDecidesVisibility) {
  CRecordDC dc(CRect(0, 0, 100, 100));
  const CRect inside(10, 10, 20, 20), outside(200, 0, 210, 10), reversed(20, 20, 10, 10),
      flat(10, 10, 10, 20);
  EXPECT_TRUE(dc.RectVisible(&inside));
  EXPECT_FALSE(dc.RectVisible(&outside));  // beyond the surface
  // Swapped corners are put in order before the test, but a rectangle without width is never
  // visible.
  EXPECT_TRUE(dc.RectVisible(&reversed));
  EXPECT_FALSE(dc.RectVisible(&flat));

  dc.SetViewportOrg(50, 0);
  EXPECT_EQ(dc.IntersectClipRect(0, 0, 10, 10), SIMPLEREGION);  // device 50..60
  EXPECT_FALSE(dc.RectVisible(&inside));  // device 60..70
  const CRect corner(5, 5, 6, 6);
  EXPECT_TRUE(dc.RectVisible(&corner));
  dc.SetViewportOrg(0, 0);  // the clip stays where it was on the device
  const CRect there(55, 5, 56, 6);
  EXPECT_TRUE(dc.RectVisible(&there));
  EXPECT_FALSE(dc.RectVisible(&corner));
  CRect box;
  dc.GetClipBox(&box);
  EXPECT_EQ(box, CRect(50, 0, 60, 10));

  CRgn two;
  two.CreateRectRgn(0, 0, 5, 5);
  CRgn more;
  more.CreateRectRgn(90, 90, 95, 95);
  two.CombineRgn(&two, &more, RGN_OR);
  // Selecting a region replaces the clip instead of narrowing it, so a spot outside the old 50 to
  // 60 can be seen again.
  EXPECT_EQ(dc.SelectClipRgn(&two), COMPLEXREGION);
  const CRect far(91, 91, 92, 92);
  EXPECT_TRUE(dc.RectVisible(&far));
  // Only the piece at 0 to 5 lies within 0 to 50, so one rectangle is left.
  EXPECT_EQ(dc.IntersectClipRect(0, 0, 50, 50), SIMPLEREGION);
  EXPECT_FALSE(dc.RectVisible(&far));
  // That piece and 10 to 20 do not meet. An empty clip hides everything, unlike no clip, which the
  // null region below brings back.
  EXPECT_EQ(dc.IntersectClipRect(10, 10, 20, 20), NULLREGION);
  EXPECT_FALSE(dc.RectVisible(&corner));
  dc.SelectClipRgn(nullptr);
  EXPECT_TRUE(dc.RectVisible(&far));
}

TEST(DeviceContext, CallsFollowThePlatformsArgumentRules) {
  CRecordDC dc;
  const POINT p[4] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
  EXPECT_FALSE(dc.Polyline(p, 1));
  EXPECT_TRUE(dc.Polyline(p, 2));
  // A curve needs a start and three points for each segment, so 4 points pass and 3 do not. A lone
  // start is accepted.
  EXPECT_FALSE(dc.PolyBezier(p, 3));
  EXPECT_TRUE(dc.PolyBezier(p, 4));
  EXPECT_TRUE(dc.PolyBezier(p, 1));
  EXPECT_FALSE(dc.BitBlt(0, 0, 5, 5, nullptr, 0, 0, SRCCOPY));
  // PATCOPY uses only the brush and so needs no source, while SRCCOPY fails without one.
  EXPECT_TRUE(dc.BitBlt(0, 0, 5, 5, nullptr, 0, 0, PATCOPY));
  EXPECT_EQ(dc.SetROP2(0), 0);
  EXPECT_EQ(dc.SetBkMode(7), 0);
  // The four calls that returned true; refused calls leave no output record.
  EXPECT_EQ(dc.OutputCount(), 4);
}

TEST(DeviceContext, RecordsKeepTheirStateAndLinesMoveThePosition) {
  CRecordDC dc;
  dc.MoveTo(1, 2);
  dc.SetROP2(R2_XORPEN);
  dc.LineTo(5, 6);
  dc.SetROP2(R2_COPYPEN);
  dc.LineTo(7, 8);
  const auto lines = dc.Find(DCOp::LineTo);
  ASSERT_EQ(lines.size(), 2u);
  // A line is recorded with its start as well as its end, and its end is the start of the next.
  EXPECT_EQ(lines[0]->points, Pts({{1, 2}, {5, 6}}));
  // The later change to R2_COPYPEN does not reach back into this record.
  EXPECT_EQ(lines[0]->state.rop, R2_XORPEN);
  EXPECT_EQ(lines[1]->points, Pts({{5, 6}, {7, 8}}));
  EXPECT_EQ(lines[1]->state.rop, R2_COPYPEN);
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(7, 8));
}

TEST(DeviceContext, RecorderMeasuresTextByItsRule) {
  CRecordDC dc;
  EXPECT_EQ(dc.GetTextExtent("abc"), CSize(3 * 16 / 2, 16));  // the system font
  CFont f;
  f.CreateFont(-18, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Any");
  dc.SelectObject(&f);
  // Each character is half the font height wide, and a negative height counts by its size: 4 * 18
  // / 2 = 36. Empty text has no width but keeps the height.
  EXPECT_EQ(dc.GetTextExtent("abcd"), CSize(36, 18));
  EXPECT_EQ(dc.GetTextExtent("", 0), CSize(0, 18));

  // Text at the current position moves it on by its width.
  dc.MoveTo(10, 3);
  dc.SetTextAlign(TA_UPDATECP);
  // With TA_UPDATECP the given (0, 0) is ignored and the text starts at (10, 3). Two characters of
  // 9 then move the position to 28.
  dc.TextOut(0, 0, "ab");
  EXPECT_EQ(dc.Last(DCOp::TextOut)->points, Pts({{10, 3}}));
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(28, 3));
}

namespace {

// A window with its screen calls stubbed out, which counts how often it gains and loses the
// capture.
class CaptureWnd : public CWnd {
 public:
  CDC* GetDC() override { return nullptr; }
  int ReleaseDC(CDC*) override { return 0; }
  void Invalidate(BOOL) override {}
  void InvalidateRect(const tagRECT*, BOOL) override {}
  void InvalidateRgn(const CRgn*, BOOL) override {}
  void UpdateWindow() override {}
  void ClientToScreen(POINT*) const override {}
  void GetClientRect(tagRECT*) const override {}
  int grabs = 0, losses = 0;

 protected:
  void CaptureChanged(bool captured) override { ++(captured ? grabs : losses); }
};

}  // namespace

TEST(Window, CaptureMovesBetweenWindowsAndDiesWithItsWindow) {
  CaptureWnd a;
  {
    CaptureWnd b;
    EXPECT_EQ(a.SetCapture(), nullptr);
    // SetCapture returns the previous holder, and that window is told of its loss.
    EXPECT_EQ(b.SetCapture(), &a);
    EXPECT_EQ(a.losses, 1);
    EXPECT_EQ(b.grabs, 1);
    EXPECT_EQ(CWnd::GetCapture(), &b);
  }
  // b held the capture when it was destroyed, and its end cleared it. No pointer to a dead window
  // remains, and there is nothing left to release.
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_FALSE(ReleaseCapture());
  a.SetCapture();
  EXPECT_TRUE(ReleaseCapture());
  // One loss to b and one by ReleaseCapture.
  EXPECT_EQ(a.losses, 2);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);

  const CRect r(1, 2, 3, 4);
  ClipCursor(&r);
  tagRECT got;
  EXPECT_TRUE(GetClipCursor(&got));
  EXPECT_EQ(CRect(got), r);
  // Null lifts the limit, after which GetClipCursor reports that there is none.
  ClipCursor(nullptr);
  EXPECT_FALSE(GetClipCursor(&got));
}

}  // namespace test_recorddc
