// The offset outline, its loop clipping and the polygon crossing in their first, plain
// form: every end-crossing test scans the whole outline and every segment pair is
// tried. Kept as the reference that the indexed versions must match point for point.
#pragma once

#include <algorithm>
#include <vector>

#include "geometry/cpoly.h"
#include "geometry/line.h"

namespace literal {

// Offsets a polyline edge by edge, cutting loops as they form, and separately collects the
// crossings of two polylines. Expand adds a corner, then has ClipEndCross test the newest edge
// against earlier ones, so a loop is cut or collapsed before the next corner is placed. The
// optional counters tell the two kinds of cut apart.
struct Stats {
  int loopCuts = 0;
  int startTrims = 0;
};

// Only the last edge is tested, so this must run after each added point. With remove false the
// point count stays and the dropped points collapse onto the crossing.
inline int ClipEndCross(CPoly& poly, bool remove, Stats* stats = nullptr) {
  const int n = poly.GetSize();
  for (int i = 1; i < n - 2; ++i) {
    point2d x;
    if (x.Intersection(poly[i - 1], poly[i], poly[n - 2], poly[n - 1]) != 4) continue;
    const int k = n - 2 - i;
    // A crossing near the start that spans most of the outline drops the points before it instead:
    // n = 13, i = 2 gives k = 9, above 8.
    if (i < 4 && k > (2 * n) / 3) {
      if (stats) ++stats->startTrims;
      if (remove) {
        poly.RemoveAt(0, i - 1);
        poly[0] = x;
        poly[poly.GetSize() - 1] = x;
      } else {
        for (int j = 0; j <= i - 1; ++j) poly[j] = x;
        poly[n - 1] = x;
      }
    } else {
      if (stats) ++stats->loopCuts;
      if (remove) {
        // With n = 10 and i = 5, points 5 to 8 give way to x, leaving 7.
        poly.RemoveAt(i, n - 1 - i);
        poly.InsertAt(i, x);
      } else {
        for (int j = i; j <= n - 2; ++j) poly[j] = x;
      }
    }
    return 1;
  }
  return 0;
}

inline void Expand(const CPoly& src, CPoly& out, double dist, int extendStart, int extendEnd, bool remove,
                   Stats* stats = nullptr) {
  const bool closed = src.IsClose() && !extendStart && !extendEnd;
  // Emptied before src is read, so out must be a different object.
  out.SetEmpty();
  // Repeated points are passed over: they have no direction to offset along.
  std::vector<point2d> pts;
  for (int i = 0; i < src.GetSize(); ++i)
    if (pts.empty() || src[i] != pts.back()) pts.push_back(src[i]);
  const int n = static_cast<int>(pts.size());
  if (n < 2) {
    out.SetSize(0, 10);
    return;
  }
  auto seg = [&](int k) { return line(pts[k], pts[k + 1]); };
  line s, q;
  int k0;
  if (closed) {
    // Starting from the last edge makes the first corner the join at the start point.
    seg(n - 2).Expand(s, dist, 0, 1);
    k0 = 0;
  } else {
    seg(0).Expand(s, dist, extendStart, 1);
    out.Add(s.start);
    k0 = 1;
  }
  // With two points the loop does not run, and q must already hold the only edge.
  q = s;
  for (int k = k0; k <= n - 2; ++k) {
    seg(k).Expand(q, dist, 1, 1);
    point2d x;
    const int code = s.Intersection(&q, x);
    if (code <= 0) {
      out.Add(s.end);
      s = q;
    } else if (code == 1) {
      out.Add(s.end);
      ClipEndCross(out, remove, stats);
      out.Add(q.start);
      s = q;
    } else if (code == 2) {
      // s is kept, so this edge is skipped and the next one meets s.
      out.Add(s.end);
    } else {
      out.Add(x);
      q.start = x;
      s = q;
    }
    ClipEndCross(out, remove, stats);
  }
  if (closed) {
    out.Add(point2d(out[0]));
  } else {
    if (!extendEnd) seg(n - 2).Expand(q, dist, 0, 0);
    out.Add(q.end);
  }
  out.SetSize(out.GetSize(), 10);
}

inline int Intersect(const CPoly& a, const CPoly& b, int mode, CPoly& out) {
  if (a.Length() == 0.0 || b.GetSize() == 0) return 0;
  point2d min, max, omin, omax;
  a.MinMaxPts(min, max);
  b.MinMaxPts(omin, omax);
  if (max <= omin || min >= omax) return 0;
  int result = 0;
  for (int i = 1; i < a.GetSize(); ++i) {
    const line sa(a[i - 1], a[i]);
    if (sa.Length() == 0.0) continue;
    for (int j = 1; j < b.GetSize(); ++j) {
      const line sb(b[j - 1], b[j]);
      if (sb.Length() == 0.0) continue;
      int c = sa.Intersect(&sb, mode, out);
      // In mode 1 these codes do not count, so the point just added is taken back.
      if (mode == 1 && (c == 1 || c == 2)) {
        out.RemoveAt(out.GetSize() - 1);
        c = 0;
      }
      result = std::max(result, c);
    }
  }
  if (result > 0) {
    out.DelDupes();
    const point2d first = a[0], last = a[a.GetSize() - 1];
    // Runs backwards so that a removal does not shift points still to be checked.
    for (int i = out.GetSize() - 1; i >= 0; --i)
      if (out[i].CloseEnough(first, 0.02) || out[i].CloseEnough(last, 0.02)) out.RemoveAt(i);
    if (out.GetSize() == 0) return 0;
  }
  return result;
}

}  // namespace literal
