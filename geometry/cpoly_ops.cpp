// Offset outlines, loop clipping, intersections and the point-in-polygon test of CPoly.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/arc.h"
#include "geometry/cpoly.h"
#include "geometry/geomdefs.h"
#include "geometry/line.h"
#include "geometry/rectangle.h"
#include "geometry/segindex.h"

namespace {

// A crossing of code 4 lies within 0.2 of both segments (the lens of point2d::Between)
// or within 0.001 of an end; the rest covers rounding. Boxes inflated by this cannot
// miss such a crossing.
constexpr double kCrossMargin = 0.21;

// Whether point2d::Intersection of p1-p2 with p3-p4 may give code 4. It mirrors the
// crossing point's computation and then tests, without square roots and with room for
// rounding, what a point on both segments needs: to lie in the lens of each (within the
// segment's length of both its ends) or within 0.001 of one of its ends. Only pairs it
// cannot rule out go on to the real test, so results are those of the real test.
bool MayCrossOnBoth(const point2d& p1, const point2d& p2, const point2d& p3, const point2d& p4) {
  const point2d u = p2 - p1;
  const point2d w = p4 - p3;
  const double den = u.Cross(w);
  // Parallel and near-parallel pairs are rare: the real test decides them.
  if (den == 0.0 || std::fabs(0.001 * u.Dot(w)) > std::fabs(den)) return true;
  const double e = p1.Cross(p2);
  const double f = p3.Cross(p4);
  const point2d x((f * u.x - e * w.x) / den, (f * u.y - e * w.y) / den);
  auto onSegment = [&x](const point2d& a, const point2d& b, const point2d& v) {
    const double endTol = 0.001 + 1e-9;
    if (std::fabs(x.x - a.x) <= endTol && std::fabs(x.y - a.y) <= endTol) return true;
    if (std::fabs(x.x - b.x) <= endTol && std::fabs(x.y - b.y) <= endTol) return true;
    const double len2 = v.Dot(v) * (1.0 + 1e-9) + 1e-30;
    const point2d xa = x - a, xb = x - b;
    return xa.Dot(xa) <= len2 && xb.Dot(xb) <= len2;
  };
  return onSegment(p1, p2, u) && onSegment(p3, p4, w);
}

// Code 4 of point2d::Intersection, the pre-test first.
bool CrossOnBoth(point2d& x, const point2d& p1, const point2d& p2, const point2d& p3, const point2d& p4) {
  return MayCrossOnBoth(p1, p2, p3, p4) && x.Intersection(p1, p2, p3, p4) == 4;
}

enum CutKind { kStartTrimmed = 1, kLoopCut = 2 };

// The last segment of poly crosses segment i-1 at x: trims the start when the end has
// run over it, otherwise cuts the loop between the two segments.
CutKind CutAtCross(CPoly& poly, int i, const point2d& x, bool remove) {
  const int n = poly.GetSize();
  if (i < 4 && n - 2 - i > (2 * n) / 3) {
    if (remove) {
      poly.RemoveAt(0, i - 1);
      poly[0] = x;
      poly[poly.GetSize() - 1] = x;
    } else {
      for (int k = 0; k < i; ++k) poly[k] = x;
      poly[n - 1] = x;
    }
    return kStartTrimmed;
  }
  if (remove) {
    poly[i] = x;
    poly.RemoveAt(i + 1, n - 2 - i);
  } else {
    for (int k = i; k <= n - 2; ++k) poly[k] = x;
  }
  return kLoopCut;
}

// Drops, in one pass, the points of out that meet either end of the polygon.
void DropNearEnds(CPoly& out, const point2d& first, const point2d& last, double tol) {
  int kept = 0;
  for (int i = 0; i < out.GetSize(); ++i) {
    const point2d q = out[i];
    if (!q.CloseEnough(first, tol) && !q.CloseEnough(last, tol)) out[kept++] = q;
  }
  out.RemoveAt(kept, out.GetSize() - kept);
}

// Mode 1 keeps true crossings only; a piece that still reports a point on one shape
// alone gives it back.
int TakeBack(int code, int mode, CPoly& out) {
  if (mode == 1 && (code == 1 || code == 2)) {
    out.RemoveAt(out.GetSize() - 1);
    return 0;
  }
  return code;
}

// The offset outline under construction, with its segments indexed so that each end
// crossing test looks only at the segments near the last one instead of all of them.
// The first crossing found, and so the outline, is the one the full scan would find.
class OffsetOutline {
 public:
  // clip false: no end crossing is looked for (an outline beyond the geometry's range).
  OffsetOutline(CPoly& out, bool remove, int expected, bool clip)
      : out_(out), remove_(remove), clip_(clip), index_(kCrossMargin) {
    if (clip_) index_.Reserve(expected);
  }

  void Add(const point2d& p) {
    out_.Add(p);
    const int n = out_.GetSize();
    if (clip_ && n >= 2) index_.Push(out_[n - 2], out_[n - 1]);
  }

  void ClipEndCross() {
    const int n = out_.GetSize();
    if (!clip_ || n < 4) return;
    const point2d a = out_[n - 2];
    const point2d b = out_[n - 1];
    int hit = -1;
    point2d x;
    // Segments 0 ... n-4: all but the last and its neighbour.
    index_.Visit(index_.BoxOf(a, b), n - 3, [&](int j) {
      point2d p;
      if (!CrossOnBoth(p, out_[j], out_[j + 1], a, b)) return false;
      hit = j + 1;
      x = p;
      return true;
    });
    if (hit < 0) return;
    const CutKind kind = CutAtCross(out_, hit, x, remove_);
    const point2d* pts = out_.GetData();
    if (kind == kStartTrimmed) {
      // Only a removal shifts the segments; a trim at the first segment removes nothing
      // and, like a trim that keeps the points, changes segments in place. A full rebuild
      // each time made an end that keeps trimming the start quadratic.
      if (remove_ && hit > 1) {
        index_.Build(pts, out_.GetSize());
      } else {
        for (int k = 0; k < hit; ++k) index_.Replace(k, pts[k], pts[k + 1]);
        index_.Replace(n - 2, pts[n - 2], pts[n - 1]);
      }
      return;
    }
    index_.Truncate(hit - 1);
    for (int k = hit - 1; k + 1 < out_.GetSize(); ++k) index_.Push(pts[k], pts[k + 1]);
  }

 private:
  CPoly& out_;
  bool remove_;
  bool clip_;
  SegBoxIndex index_;
};

}  // namespace

int CPoly::ClipEndCross(bool remove) {
  const int n = size_;
  if (n < 4) return 0;
  const point2d a = data_[n - 2];
  const point2d b = data_[n - 1];
  for (int i = 1; i < n - 2; ++i) {
    point2d x;
    if (x.Intersection(data_[i - 1], data_[i], a, b) == 4) {
      CutAtCross(*this, i, x, remove);
      return 1;
    }
  }
  return 0;
}

void CPoly::Expand(CPoly& out, double dist, int extendStart, int extendEnd, bool remove) const {
  if (&out == this) {
    const CPoly copy(*this);
    copy.Expand(out, dist, extendStart, extendEnd, remove);
    return;
  }
  const bool closed = IsClose() && !extendStart && !extendEnd;
  // Emptied, and grown geometrically while it is built: an out polygon used before
  // keeps the growth step of 10 set below, which would copy it every 10 points.
  out.SetEmpty(0);
  out.SetSize(size_ + 2);
  out.RemoveAt(0, size_ + 2);

  // A repeated point has no direction: its offset would be a stray line through the
  // corner. The walk goes over the distinct points only.
  const point2d* pts = data_;
  int n = size_;
  std::vector<point2d> distinct;
  if (std::adjacent_find(data_, data_ + size_) != data_ + size_) {
    distinct.reserve(static_cast<size_t>(size_));
    for (int i = 0; i < size_; ++i)
      if (distinct.empty() || data_[i] != distinct.back()) distinct.push_back(data_[i]);
    pts = distinct.data();
    n = static_cast<int>(distinct.size());
  }

  if (n >= 2) {
    auto offset = [&](int k, int atStart, int atEnd) {
      line q;
      line(pts[k], pts[k + 1]).Expand(q, dist, atStart, atEnd);
      return q;
    };
    // Beyond GEOM_HUGE the geometry no longer measures distances and crossing points
    // overflow, so loops clipped there would be noise; and their search, with every
    // box meeting every other, tests all earlier segments for each point: a damaged
    // file of a few kilobytes took seconds.
    double reach = 0.0;
    for (int k = 0; k < n; ++k) reach = std::max({reach, std::fabs(pts[k].x), std::fabs(pts[k].y)});
    OffsetOutline outline(out, remove, n, reach + std::fabs(dist) < GEOM_HUGE);
    line s = closed ? offset(n - 2, 0, 1) : offset(0, extendStart, 1);
    if (!closed) outline.Add(s.start);
    line q = s;
    for (int k = closed ? 0 : 1; k <= n - 2; ++k) {
      q = offset(k, 1, 1);
      point2d x;
      const int code = s.Intersection(&q, x);
      if (code <= 0) {  // parallel or collinear
        outline.Add(s.end);
        s = q;
      } else if (code == 1) {  // the lines meet beyond both: bevel the corner
        outline.Add(s.end);
        outline.ClipEndCross();
        outline.Add(q.start);
        s = q;
      } else if (code == 2) {  // q is swallowed; s goes on
        outline.Add(s.end);
      } else {
        outline.Add(x);
        q.start = x;
        s = q;
      }
      outline.ClipEndCross();
    }
    if (closed) {
      const point2d first = out[0];
      outline.Add(first);
    } else {
      if (!extendEnd) q = offset(n - 2, 0, 0);
      outline.Add(q.end);
    }
  }
  out.SetSize(out.GetSize(), 10);
}

int CPoly::Intersect(const line* l, int mode, CPoly& out) const {
  if (!l || size_ == 0) return 0;
  if (&out == this) {
    const CPoly self(*this);
    return self.Intersect(l, mode, out);
  }
  point2d min, max;
  MinMaxPts(min, max);
  if ((l->start <= min && l->end <= min) || (l->start >= max && l->end >= max)) return 0;
  int result = 0;
  for (int i = 1; i < size_; ++i) {
    const line seg(data_[i - 1], data_[i]);
    if (seg.Length() == 0.0) continue;
    result = std::max(result, TakeBack(seg.Intersect(l, mode, out), mode, out));
  }
  if (mode == 1 && result > 0) {
    out.DelDupes();
    DropNearEnds(out, data_[0], data_[size_ - 1], 0.0001);
    if (out.GetSize() == 0) return 0;
  }
  return result;
}

int CPoly::Intersect(const arc* a, int mode, CPoly& out) const {
  if (!a || size_ == 0) return 0;
  if (&out == this) {
    const CPoly self(*this);
    return self.Intersect(a, mode, out);
  }
  int result = 0;
  for (int i = 1; i < size_; ++i) {
    const line seg(data_[i - 1], data_[i]);
    result = std::max(result, seg.Intersect(a, mode, out));
  }
  if (mode == 1 && result > 0) {
    out.DelDupes();
    DropNearEnds(out, data_[0], data_[size_ - 1], 0.02);
    // Only touches at the ends were found: no crossing to report.
    if (out.GetSize() == 0) return 0;
  }
  return result;
}

int CPoly::Intersect(const CPoly* p, int mode, CPoly& out) const {
  if (!p || p->size_ == 0 || Length() == 0.0) return 0;
  if (&out == this || &out == p) {
    const CPoly self(*this), other(*p);
    return self.Intersect(&other, mode, out);
  }
  point2d min, max, omin, omax;
  MinMaxPts(min, max);
  p->MinMaxPts(omin, omax);
  if (max <= omin || min >= omax) return 0;

  int result = 0;
  if (mode == 1) {
    // Only crossings on both segments count, so only pairs whose inflated boxes meet
    // are tried; they are visited in the same (i, j) order as the full double loop.
    SegBoxIndex index(kCrossMargin);
    index.Build(p->data_, p->size_);
    for (int i = 1; i < size_; ++i) {
      const line a(data_[i - 1], data_[i]);
      if (a.Length() == 0.0) continue;
      index.Visit(index.BoxOf(a.start, a.end), p->size_ - 1, [&](int j) {
        const line b(p->data_[j], p->data_[j + 1]);
        // line::Intersect tests b against a: the pre-test takes them in that order.
        if (b.Length() != 0.0 && MayCrossOnBoth(b.start, b.end, a.start, a.end))
          result = std::max(result, TakeBack(a.Intersect(&b, mode, out), mode, out));
        return false;
      });
    }
  } else {
    // The extended lines of every pair meet somewhere: nothing to prune.
    for (int i = 1; i < size_; ++i) {
      const line a(data_[i - 1], data_[i]);
      if (a.Length() == 0.0) continue;
      for (int j = 1; j < p->size_; ++j) {
        const line b(p->data_[j - 1], p->data_[j]);
        if (b.Length() == 0.0) continue;
        result = std::max(result, TakeBack(a.Intersect(&b, mode, out), mode, out));
      }
    }
  }
  if (result > 0) {
    out.DelDupes();
    DropNearEnds(out, data_[0], data_[size_ - 1], 0.02);
    if (out.GetSize() == 0) return 0;
  }
  return result;
}

int CPoly::Intersect(const rectangle* r, int mode, CPoly& out) const {
  if (!r) return 0;
  CPoly outline;
  r->GetPoly(outline);
  return Intersect(&outline, mode, out);
}

int CPoly::PtInPoly(const point2d* p) const {
  if (!p || size_ < 2) return 0;
  point2d min, max;
  MinMaxPts(min, max);
  if (!(min <= *p && *p <= max)) return 0;

  // Crossings of the ray from beyond the minimum corner to p. Each vertex is put on one
  // side of the ray's line (on the line counts as the right side), so an edge crosses
  // the line exactly when its ends lie on different sides: a vertex on the ray is
  // counted once for a crossing and not at all for a touch.
  const point2d from(min.x - 2.0, min.y - 2.0);
  const point2d dir = *p - from;
  auto leftOf = [&](const point2d& v) { return dir.Cross(v - from) > 0.0; };
  int crossings = 0;
  bool prevLeft = leftOf(data_[0]);
  for (int i = 1; i < size_; ++i) {
    const bool left = leftOf(data_[i]);
    if (left != prevLeft) {
      // The crossing lies before p when p is on the far side of the edge.
      const double side = (data_[i] - data_[i - 1]).Cross(*p - data_[i - 1]);
      if (left ? side < 0.0 : side > 0.0) ++crossings;
    }
    prevLeft = left;
  }
  return crossings & 1;
}
