#include "geometry/cpoly.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/line.h"
#include "geometry/splinepoly.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/hooks.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

IMPLEMENT_SERIAL(CPoly, CObject, 0)

double CPoly::OPT_ERR = 0.05;
double CPoly::JOIN_TOL = 0.02;
double CPoly::TRUNCATE_AFTER_SEAMWIDTHS = 1.0;

namespace {

// Nothing in a drawing is this far away; the nearest-item searches start here.
constexpr double kFarAway = 1000000.0;

}  // namespace

CPoly::CPoly(const CPoly& o) : CArray<point2d>(o) {}

CPoly& CPoly::operator=(const CPoly& o) {
  if (this == &o) return *this;
  RemoveAt(0, size_);  // keeps the block
  growBy_ = 0;
  SetSize(o.size_);
  std::copy(o.data_, o.data_ + o.size_, data_);
  growBy_ = o.growBy_;
  return *this;
}

CPoly::~CPoly() = default;

void CPoly::SwapPoints(CPoly& o) {
  std::swap(data_, o.data_);
  std::swap(size_, o.size_);
  std::swap(maxSize_, o.maxSize_);
}

void CPoly::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteWordCount(static_cast<std::uint64_t>(size_), "polygon points");
    for (int i = 0; i < size_; ++i) ar << data_[i].x << data_[i].y;
    return;
  }
  WORD n = 0;
  ar >> n;
  // Element lists before version 2 stored single-precision coordinates.
  const bool floats = ar.m_nListVersion >= 0 && ar.m_nListVersion < 2;
  ar.CheckCount(n, floats ? 8 : 16);
  // Read aside, so a failing archive leaves this polygon as it was.
  CPoly read;
  read.SetSize(n);
  for (int i = 0; i < n; ++i) {
    point2d& p = read.data_[i];
    if (floats) {
      float x, y;
      ar >> x >> y;
      p.Set(x, y);
    } else {
      ar >> p.x >> p.y;
    }
  }
  SwapPoints(read);
  DelDupesFully();
}

void CPoly::ReadDefaults() {
  const CString section = LoadStringRes(IDS_SECTION_USER);
  CString text = GetProfileString(section, LoadStringRes(IDS_KEY_THIN_POINTS), cformat::Format("%g", 0.05).c_str());
  OPT_ERR = cformat::Atof(text);
  text = GetProfileString(section, LoadStringRes(IDS_KEY_JOIN_TOL), cformat::Format("%g", JOIN_TOL).c_str());
  JOIN_TOL = cformat::Atof(text);
  text = GetProfileString(section, LoadStringRes(IDS_KEY_TRUNCATE_SEAMS), "1");
  const long seams = cformat::Atol(text);
  TRUNCATE_AFTER_SEAMWIDTHS = seams <= 1 ? 1.0 : seams >= 10 ? 10.0 : static_cast<double>(seams);
}

void CPoly::InsertAt(int index, const CPoly* src, int start) {
  if (!src || src->size_ == 0 || index < 0 || start < 0) return;
  const int n = src->size_ - start;
  if (n < 1) return;
  if (src == this) {
    const CPoly copy(*src);
    InsertAt(index, &copy, start);
    return;
  }
  SetSize(index + n);
  std::copy(src->data_ + start, src->data_ + src->size_, data_ + index);
}

void CPoly::SetEnd(const point2d& p) {
  if (size_ == 0)
    Add(p);
  else
    data_[size_ - 1] = p;
}

bool CPoly::SetClose(bool close) {
  if (!close || size_ < 3) return false;
  const point2d first = data_[0];
  if (size_ < 4 || !data_[size_ - 1].CloseEnough(first, JOIN_TOL))
    Add(first);
  else
    data_[size_ - 1] = first;
  return true;
}

int CPoly::IsClose() const { return size_ >= 3 && data_[size_ - 1] == data_[0]; }

double CPoly::Length() const {
  double len = 0.0;
  for (int i = 1; i < size_; ++i) len += data_[i - 1].DistanceTo(data_[i]);
  return len;
}

void CPoly::MinMaxPts(point2d& min, point2d& max) const {
  if (size_ == 0) return;
  min = max = data_[0];
  for (int i = 1; i < size_; ++i) data_[i].MinMaxPts(min, max);
}

double CPoly::CalcArea() const {
  if (size_ < 3) return 0.0;
  // Shoelace about the first point. Summing polar triangles about the origin, with
  // their angles from a clamped arccos, put vertices near the first vertex's ray off
  // by up to 0.0045 rad: a 20 by 10 box at x = 100 came out 2% small. About the first
  // point the products stay small far from the origin, and the closing edge back to
  // point 0 contributes nothing, so an open list counts as closed.
  const point2d o = data_[0];
  double twice = 0.0;
  for (int i = 1; i + 1 < size_; ++i) twice += (data_[i] - o).Cross(data_[i + 1] - o);
  return 0.5 * twice;
}

point2d CPoly::Centroid() const {
  if (size_ == 0) return point2d();
  double sum = 0.0, sx = 0.0, sy = 0.0;
  for (int i = 1; i < size_; ++i) {
    const double len = data_[i - 1].DistanceTo(data_[i]);
    const point2d mid = data_[i - 1].Center(data_[i]);
    sum += len;
    sx += len * mid.x;
    sy += len * mid.y;
  }
  if (sum == 0.0) return data_[0];
  return point2d(sx / sum, sy / sum);
}

int CPoly::ClosestHandle(const point2d& p) const {
  // Point 0 is never measured: in a closed polygon it is reached through the last
  // point, and an open polyline's start is left to its other handles.
  int best = 0;
  double bestDist = kFarAway;
  for (int i = 1; i < size_; ++i) {
    const double d = data_[i].DistanceTo(p);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

int CPoly::ClosestSeg(const point2d& p) const {
  if (size_ == 0) return -1;
  if (size_ == 1) return 0;
  int best = -1;
  double bestDist = kFarAway;
  for (int i = 0; i + 1 < size_; ++i) {
    int which;
    const double d = line(data_[i], data_[i + 1]).SegDist(p, &which);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

double CPoly::DistanceTo(const point2d& p) const {
  if (size_ == 0) return kFarAway;
  if (size_ == 1) return data_[0].DistanceTo(p);
  double best = kFarAway;
  for (int i = 0; i + 1 < size_; ++i) {
    int which;
    best = std::min(best, line(data_[i], data_[i + 1]).SegDist(p, &which));
  }
  return best;
}

void CPoly::GetDistanceFromStart(const point2d& p, double& d) const {
  d = 0.0;
  if (size_ == 0) return;
  const int k = ClosestSeg(p);
  if (size_ == 1 || k <= 0) {
    d = data_[0].DistanceTo(p);
    return;
  }
  for (int i = 0; i < k; ++i) d += data_[i].DistanceTo(data_[i + 1]);
  d += data_[k].DistanceTo(p);
}

point2d CPoly::PointAtFrac(double f) const {
  if (size_ == 0) return point2d();
  if (f < 0.0001) return data_[0];
  if (f > 0.9999) return data_[size_ - 1];
  const double target = f * Length();
  double walked = 0.0;
  for (int i = 0; i + 1 < size_; ++i) {
    const double len = data_[i].DistanceTo(data_[i + 1]);
    if (walked + len >= target) {
      const double t = len > 0.0 ? (target - walked) / len : 0.0;
      return data_[i].PointAtFrac(data_[i + 1], t);
    }
    walked += len;
  }
  return data_[size_ - 1];  // rounding left the target just beyond the last segment
}

int CPoly::PtIndexPlace(point2d& p) const {
  const int k = ClosestSeg(p);
  if (k < 0 || k + 1 >= size_) return k;
  // A zero-length segment has no line to project onto; its point is the nearest.
  if (data_[k] == data_[k + 1])
    p = data_[k];
  else
    p = p.Perpendicular(data_[k], data_[k + 1]);
  return k;
}

void CPoly::GetStartLine(line& l) const {
  if (size_ == 0) return;
  l.Set(data_[0], data_[size_ > 1 ? 1 : 0]);
}

void CPoly::GetEndLine(line& l) const {
  if (size_ == 0) return;
  l.Set(data_[size_ > 1 ? size_ - 2 : 0], data_[size_ - 1]);
}

double CPoly::GetMinimumRadius() const {
  const CSplinePoly spline(this, 1, 0.005);
  return spline.MinimumRadius();
}

void CPoly::GetNotchPlacement(double, bool, point2d& pos, point2d& dir) const {
  pos.Set(0.0, 0.0);
  dir.Set(1.0, 0.0);
}

void CPoly::Move(const point2d& v) {
  if (v.IsNull()) return;
  for (int i = 0; i < size_; ++i) data_[i] += v;
}

void CPoly::Rotate(const angle& a) {
  if (a.rads == 0.0) return;
  for (int i = 0; i < size_; ++i) data_[i].Rotate(a.cosine, a.sine);
}

void CPoly::Scale(double sx, double sy) {
  if (sx == 1.0 && sy == 1.0) return;
  for (int i = 0; i < size_; ++i) data_[i].Scale(sx, sy);
}

void CPoly::Reverse() { std::reverse(data_, data_ + size_); }

void CPoly::DelDupes() {
  // Each point is compared with its original predecessor, so a run of close points
  // collapses onto its first one; one compaction instead of many removals.
  if (size_ < 2) return;
  point2d prev = data_[0];
  int kept = 1;
  for (int i = 1; i < size_; ++i) {
    const point2d cur = data_[i];
    if (cur.DistanceTo(prev) >= DUPE_TOL) data_[kept++] = cur;
    prev = cur;
  }
  size_ = kept;
}

void CPoly::DelDupesFully() {
  // A pass compares each point with its original predecessor, so two points it keeps
  // can still be close (the one between them went); each further pass removes a point.
  for (int before = -1; before != size_;) {
    before = size_;
    DelDupes();
  }
}

int CPoly::WeedPoints(double tol) {
  const int before = size_;
  const int b = IsClose() ? 1 : 0;  // a closed polygon's point 0 always stays
  int e = size_ - 1;
  int s = e - 2;
  while (s >= b) {
    const point2d dir = data_[e] - data_[s];
    const double len = dir.DistanceToOrigin();
    // A short chord has no direction to measure against. Further windows test every
    // point again, but the last one (s == b) decides what goes, so there the points
    // are measured from the anchor itself.
    if (len < tol && s > b) {
      --s;
      continue;
    }
    int cut = -1;
    for (int j = e - 1; j > s; --j) {
      const double dist =
          len < tol ? data_[j].DistanceTo(data_[s]) : std::fabs((data_[s] - data_[j]).Cross(dir)) / len;
      if (dist >= tol) {
        cut = j;
        break;
      }
    }
    if (cut < 0) {
      --s;
      continue;
    }
    RemoveAt(cut + 1, e - cut - 1);
    e = cut;
    s = cut - 2;
  }
  if (e > 1) RemoveAt(b + 1, e - b - 1);
  return size_ != before ? 1 : 0;
}

int CPoly::RemoveMinMax(const point2d& min, const point2d& max, int closed, int inside) {
  if (size_ == 0) return 0;
  const int before = size_;
  const bool removeInside = inside != 0;
  auto goes = [&](int i) { return (data_[i].WithinBox(min, max) != 0) == removeInside; };
  int floor = closed ? 4 : 2;
  const bool fromStart = goes(0);
  if (closed && fromStart) {
    if (size_ <= 4) return 0;
    RemoveAt(size_ - 1);
    RemoveAt(0);
    floor = 3;
  }
  if (fromStart) {
    for (int i = 0; i < size_;) {
      if (size_ > floor && goes(i))
        RemoveAt(i);
      else
        ++i;
    }
    if (closed) SetClose(true);
  } else {
    for (int i = size_ - 1; i >= 0; --i) {
      if (size_ > floor && goes(i)) RemoveAt(i);
    }
  }
  return size_ != before ? 1 : 0;
}

void CPoly::Shift(int k) {
  if (k <= 0 || k >= size_ - 1) return;
  const point2d& first = data_[0];
  const point2d& last = data_[size_ - 1];
  if (first.CloseEnough(last, 0.00001)) {
    // Closed: drop the old start, run from k to the end, then 1 ... k again.
    std::vector<point2d> head(data_ + 1, data_ + k + 1);
    std::copy(data_ + k, data_ + size_, data_);
    std::copy(head.begin(), head.end(), data_ + (size_ - k));
  } else {
    std::rotate(data_, data_ + k, data_ + size_);
  }
}

int CPoly::ExtendTo(const point2d* p, int end) {
  if (!p || size_ == 0) return 0;
  const int moved = end == 1 ? size_ - 1 : 0;
  const int other = end == 1 ? 0 : size_ - 1;
  if (p->DistanceTo(data_[other]) < 0.1) {
    MessageBeep(-1);
    return 0;
  }
  data_[moved] = *p;
  return 1;
}
