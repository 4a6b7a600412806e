#include "app/views/striplayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Room kept along the client's edges and between pieces, pixels: the device points
// of the moved pieces come out a pixel either way of where they were planned.
constexpr int kMargin = 4;
constexpr int kGapX = 12;
constexpr int kGapY = 6;

long Device(double v) { return static_cast<long>(std::floor(v + 0.5)); }

// Pixels covered: a box's right and bottom lines are drawn on its last pixels.
bool Meet(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CRect Covered(const CRect& box) { return CRect(box.left, box.top, box.right + 1, box.bottom + 1); }

// The pieces in rows at a scale, as device rectangles of their boxes and of their boxes
// with the lines (cells), the first row's first cell at (0, 0).
struct Rows {
  std::vector<CRect> boxes, cells;
};

// The pieces in rows in the given order; the rectangles are indexed as the pieces.
Rows LayRows(const std::vector<StripPiece>& pieces, const std::vector<std::size_t>& order, double scale, int width) {
  Rows rows;
  rows.boxes.resize(pieces.size());
  rows.cells.resize(pieces.size());
  long x = 0, y = 0, rowHeight = 0;
  for (std::size_t i : order) {
    const StripPiece& p = pieces[i];
    const long w = static_cast<long>(std::ceil((p.max.x - p.min.x) * scale)) + 1;
    const long h = static_cast<long>(std::ceil((p.max.y - p.min.y) * scale)) + 1;
    const long cellWidth = std::max(w, static_cast<long>(p.label.cx) + 2);
    const long cellHeight = h + p.label.cy;
    if (x > 0 && x + cellWidth > width) {
      y += rowHeight + kGapY;
      x = 0;
      rowHeight = 0;
    }
    rows.boxes[i] = CRect(x, y, x + w, y + h);
    rows.cells[i] = CRect(x, y, x + cellWidth, y + cellHeight);
    x += cellWidth + kGapX;
    rowHeight = std::max(rowHeight, cellHeight);
  }
  return rows;
}

template <class Rects>
CRect Bounds(const Rects& rects) {
  CRect b = rects.front();
  for (const CRect& r : rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

// The rows centred in the client: the shift that puts them there and the drawing
// origin (the centre of the boxes, where the strip centres its patterns); false when
// they do not fit.
bool Fits(const Rows& rows, const CRect& client, CPoint& shift, CPoint& origin) {
  const CRect cells = Bounds(rows.cells);
  const CRect boxes = Bounds(rows.boxes);
  shift = CPoint(client.left + (client.Width() - cells.Width()) / 2 - cells.left,
                 client.top + (client.Height() - cells.Height()) / 2 - cells.top);
  origin = CPoint((boxes.left + boxes.right) / 2 + shift.x, (boxes.top + boxes.bottom) / 2 + shift.y);
  return cells.Width() <= client.Width() - 2 * kMargin && cells.Height() <= client.Height() - 2 * kMargin;
}

}  // namespace

CRect StripBoxAt(const StripPiece& piece, double scale, CPoint origin) {
  return CRect(origin.x + Device(piece.min.x * scale), origin.y + Device(-piece.max.y * scale),
               origin.x + Device(piece.max.x * scale), origin.y + Device(-piece.min.y * scale));
}

CRect StripLabelAt(const StripPiece& piece, double scale, CPoint origin) {
  const CRect box = StripBoxAt(piece, scale, origin);
  return CRect(box.left + 1, box.bottom, box.left + 1 + piece.label.cx, box.bottom + piece.label.cy);
}

bool StripIsLegible(const std::vector<StripPiece>& pieces, double scale, CPoint origin, const CRect& client) {
  std::vector<CRect> boxes, labels;
  for (const StripPiece& p : pieces) {
    boxes.push_back(Covered(StripBoxAt(p, scale, origin)));
    labels.push_back(StripLabelAt(p, scale, origin));
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const CRect& l = labels[i];
    if (l.left < client.left || l.top < client.top || l.right > client.right || l.bottom > client.bottom) return false;
    for (std::size_t j = 0; j < pieces.size(); ++j) {
      if (j == i) continue;
      if (Meet(l, labels[j]) || Meet(l, boxes[j]) || (j > i && Meet(boxes[i], boxes[j]))) return false;
    }
  }
  return true;
}

bool ArrangeStrip(const std::vector<StripPiece>& pieces, const CRect& client, double maxScale, StripArrangement& out) {
  if (pieces.empty() || !(maxScale > 0)) return false;
  const int width = client.Width() - 2 * kMargin;
  CPoint shift, origin;
  // The largest scale at which the rows fit, 0 when none does.
  auto best = [&](const std::vector<std::size_t>& order) {
    auto fits = [&](double s) { return Fits(LayRows(pieces, order, s, width), client, shift, origin); };
    double lo = maxScale * 1e-6, hi = maxScale;
    if (!fits(lo)) return 0.0;
    if (fits(hi)) return hi;
    // Larger pieces take more room: the largest scale that fits lies between the two.
    for (int i = 0; i < 48 && hi - lo > lo * 1e-6; ++i) {
      const double mid = (lo + hi) / 2;
      (fits(mid) ? lo : hi) = mid;
    }
    return lo;
  };
  std::vector<std::size_t> order(pieces.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The tall pieces in one row and the short ones in the next waste less height than
  // rows of every height each; taken when that shows the pieces clearly larger.
  std::vector<std::size_t> byHeight = order;
  std::stable_sort(byHeight.begin(), byHeight.end(), [&](std::size_t a, std::size_t b) {
    return pieces[a].max.y - pieces[a].min.y > pieces[b].max.y - pieces[b].min.y;
  });
  double scale = best(order);
  if (const double tall = best(byHeight); tall > scale * 1.05) {
    scale = tall;
    order = byHeight;
  }
  if (!(scale > 0)) return false;
  const Rows rows = LayRows(pieces, order, scale, width);
  Fits(rows, client, shift, origin);
  out.scale = scale;
  out.origin = origin;
  out.moves.clear();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const CRect& box = rows.boxes[i];
    // The box's top left lands on its pixel: x = origin + min.x * s, y = origin - max.y * s.
    const double left = (box.left + shift.x - origin.x) / scale;
    const double top = (origin.y - (box.top + shift.y)) / scale;
    out.moves.emplace_back(left - pieces[i].min.x, top - pieces[i].max.y);
  }
  return true;
}
