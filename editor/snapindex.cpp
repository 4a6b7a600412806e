/*
 * Gathers snap points into one array, sorts them into the cells of a uniform grid and answers
 * nearest-point searches from the cells a search window touches. The order of calls is Clear,
 * AddElement for the elements, Build, then Nearest. With no grid (cols_ is 0) a search reads the
 * whole array, so the grid changes the cost and not the answer. Results go through
 * SnapCandidate::Offer, whose order key settles ties whatever order the cells are read in.
 */
#include "editor/snapindex.h"

#include <algorithm>
#include <cmath>

#include "entities/entity.h"

void CSnapPtIndex::Clear() {
  pts_.clear();
  cellStart_.clear();
  cols_ = rows_ = 0;
}

void CSnapPtIndex::AddElement(entity* e, unsigned element) {
  // The bound is the last index, not a count: 3 gives four points and -1 gives none.
  const int bound = e->GetSnapBound();
  for (int i = 0; i <= bound; ++i)
    pts_.push_back({e->GetSnapPt(i), e->GetSnapPtType(i), Order(element, static_cast<unsigned>(i))});
}

void CSnapPtIndex::Build() {
  cellStart_.clear();
  cols_ = rows_ = 0;
  if (pts_.empty()) return;
  point2d lo = pts_.front().pt, hi = lo;
  for (const Pt& q : pts_) {
    if (!std::isfinite(q.pt.x) || !std::isfinite(q.pt.y)) return;  // no grid: every search scans all
    lo.x = std::min(lo.x, q.pt.x);
    lo.y = std::min(lo.y, q.pt.y);
    hi.x = std::max(hi.x, q.pt.x);
    hi.y = std::max(hi.y, q.pt.y);
  }
  // About four points to a cell, on the box's longer side when the points lie on a line.
  const double w = hi.x - lo.x, h = hi.y - lo.y;
  if (!std::isfinite(w) || !std::isfinite(h)) return;
  // 400 points in a box of 100 by 50 aim at 100 cells: the side is sqrt(5000 / 100), about 7.07,
  // which makes 15 columns and 8 rows.
  const double cells = std::max(1.0, pts_.size() / 4.0);
  double side = std::sqrt(w * h / cells);
  if (!(side > 0.0)) side = std::max(w, h) / cells;
  // The points share one spot, so any positive side will do; zero would divide by zero below.
  if (!(side > 0.0)) side = 1.0;
  const double maxCells = 1 << 22;
  const double cx = std::floor(w / side) + 1, cy = std::floor(h / side) + 1;
  if (cx * cy > maxCells) side *= std::sqrt(cx * cy / maxCells) + 1.0;
  min_ = lo;
  cell_ = side;
  cols_ = static_cast<int>(w / side) + 1;
  rows_ = static_cast<int>(h / side) + 1;

  // Counting sort by cell keeps the reading order inside each cell.
  std::vector<int> cellOf(pts_.size());
  // Counts go one entry late, so that the running sum turns them into start offsets: cells of 2, 0
  // and 3 points give 0, 2, 2, 5.
  cellStart_.assign(static_cast<std::size_t>(cols_) * rows_ + 1, 0);
  for (std::size_t i = 0; i < pts_.size(); ++i) {
    const int c = std::min(cols_ - 1, static_cast<int>((pts_[i].pt.x - lo.x) / side));
    const int r = std::min(rows_ - 1, static_cast<int>((pts_[i].pt.y - lo.y) / side));
    cellOf[i] = r * cols_ + c;
    ++cellStart_[static_cast<std::size_t>(cellOf[i]) + 1];
  }
  for (std::size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
  // A copy moves forward as cells fill; cellStart_ must keep the starts for the searches.
  std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
  std::vector<Pt> sorted(pts_.size());
  for (std::size_t i = 0; i < pts_.size(); ++i) sorted[static_cast<std::size_t>(fill[cellOf[i]]++)] = pts_[i];
  pts_.swap(sorted);
}

void CSnapPtIndex::Scan(std::size_t from, std::size_t to, const point2d& p, unsigned mask, double limit2,
                        SnapCandidate& best) const {
  for (std::size_t i = from; i < to; ++i) {
    const Pt& q = pts_[i];
    if (!(q.kind & mask)) continue;
    const double d2 = p.DistanceToSquared(q.pt);
    // best is not reset here, so it can carry over from one range or element to the next.
    if (d2 < limit2) best.Offer(q.pt, d2, q.kind, q.order);
  }
}

void CSnapPtIndex::Nearest(const point2d& p, unsigned mask, double limit2, SnapCandidate& best) const {
  // Written as a negated test so that a NaN limit is refused too.
  if (pts_.empty() || !(limit2 > 0.0)) return;
  const double r = std::sqrt(limit2);
  if (cols_ == 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) {
    Scan(0, pts_.size(), p, mask, limit2, best);
    return;
  }
  // One cell more on each side than the window reaches: rounding never loses a point.
  const double c0 = std::floor((p.x - r - min_.x) / cell_) - 1, c1 = std::floor((p.x + r - min_.x) / cell_) + 1;
  const double r0 = std::floor((p.y - r - min_.y) / cell_) - 1, r1 = std::floor((p.y + r - min_.y) / cell_) + 1;
  if (c1 < 0 || r1 < 0 || c0 >= cols_ || r0 >= rows_) return;
  // Clamped as doubles before the cast, because a far point could give a value no int can hold.
  const int ca = static_cast<int>(std::max(0.0, c0)), cb = static_cast<int>(std::min<double>(cols_ - 1, c1));
  const int ra = static_cast<int>(std::max(0.0, r0)), rb = static_cast<int>(std::min<double>(rows_ - 1, r1));
  // A window that covers most of the grid is cheaper read straight through.
  if (static_cast<double>(cb - ca + 1) * (rb - ra + 1) * 2 > static_cast<double>(pts_.size())) {
    Scan(0, pts_.size(), p, mask, limit2, best);
    return;
  }
  for (int row = ra; row <= rb; ++row) {
    // Cells of a row lie next to each other in pts_, so one range covers columns ca to cb; the
    // extra last offset closes the final cell.
    const std::size_t base = static_cast<std::size_t>(row) * cols_;
    Scan(cellStart_[base + ca], cellStart_[base + cb + 1], p, mask, limit2, best);
  }
}

void CSnapPtIndex::ScanElement(entity* e, unsigned element, const point2d& p, unsigned mask, double limit2,
                               SnapCandidate& best) {
  const int bound = e->GetSnapBound();
  for (int i = 0; i <= bound; ++i) {
    const unsigned kind = e->GetSnapPtType(i);
    if (!(kind & mask)) continue;
    const point2d q = e->GetSnapPt(i);
    const double d2 = p.DistanceToSquared(q);
    if (d2 < limit2) best.Offer(q, d2, kind, Order(element, static_cast<unsigned>(i)));
  }
}
