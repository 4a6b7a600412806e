/*
 * Draws copies by laying down a cached picture for each look. Draw builds a key from the copy,
 * finds or makes the picture for it in the map, and places it by the copy's reference point and
 * the stored offset. The key doesn't hold the scale, so Clear has to run whenever the transform
 * changes.
 */
#include "app/views/copysprites.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "platform/qt/qpainterdc.h"

namespace {

// Room round a copy's box for what its elements draw on the outline (notches, the
// wider pens).
constexpr int kMargin = 3;
// A table with more looks than this starts its pictures afresh.
constexpr std::size_t kMaxSprites = 4096;

}  // namespace

CopySprites::CopySprites(tfm2d* transform) : tfm_(transform), dc_(transform) {}

void CopySprites::Clear() { sprites_.clear(); }

// The cached pixels carry the old palette, so a real change drops them; the same choice again
// keeps them.
void CopySprites::SetBackground(int choice) {
  if (choice == dc_.GetBackground()) return;
  dc_.SetBackgroundColor(choice);
  Clear();
}

std::size_t CopySprites::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>()(k.pattern);
  for (std::uint64_t v : {k.turn, std::uint64_t(k.flips), std::uint64_t(k.colour), std::uint64_t(k.fill),
                          std::uint64_t(static_cast<unsigned>(k.fillStyle))})
    h = h * 1099511628211ULL ^ std::hash<std::uint64_t>()(v);
  return h;
}

CopySprites::Key CopySprites::KeyOf(const Copy& c) {
  Key k{};
  k.pattern = c.GetPattern();
  const double turn = c.GetRotation().rads;
  // Comparing bits keeps a key equal to itself even for NaN; 0.0 and -0.0 merely cost two
  // pictures.
  std::memcpy(&k.turn, &turn, sizeof turn);
  k.flips = (c.GetHFlip() ? 1u : 0u) | (c.GetVFlip() ? 2u : 0u);
  k.colour = c.GetColor() ? *c.GetColor() : RGB(255, 255, 255);
  if (const EPattern* p = c.GetPattern()) {
    k.fill = p->GetCopyFillColor();
    k.fillStyle = p->GetCopyFillStyle();
  }
  return k;
}

CopySprites::Sprite CopySprites::Make(Copy& c) {
  Sprite s;
  point2d min, max;
  c.MinMaxPts(min, max);
  const CPoint a = tfm_->P2P(min), b = tfm_->P2P(max);
  // The corners are sorted after the transform, which may flip y. The + 1 takes in the last pixel:
  // x from 10 to 14 is 5 wide, 11 with the margins.
  CRect box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
  box.InflateRect(kMargin, kMargin);
  // The null picture is stored too, so a look that is too large isn't measured again on the next
  // draw.
  if (box.Width() > kMaxSide || box.Height() > kMaxSide) return s;
  s.picture = QImage(static_cast<int>(box.Width()), static_cast<int>(box.Height()), QImage::Format_ARGB32_Premultiplied);
  s.picture.fill(Qt::transparent);
  const CPoint ref = tfm_->P2P(c.GetPosition());
  s.offset = CPoint(box.left - ref.x, box.top - ref.y);
  {
    QPainterDC out(&s.picture);
    // The box's top left at the picture's: the copy draws itself as on the view.
    dc_.SetOrigin(-box.left, -box.top);
    dc_.PrepDC(nullptr, nullptr, &out, false);
    dc_.Painting();
    c.Show(dc_);
    dc_.FinishDC(nullptr);
    out.End();
  }
  return s;
}

bool CopySprites::Draw(Copy& c, QPainterDC& out) {
  const Key key = KeyOf(c);
  auto it = sprites_.find(key);
  if (it == sprites_.end()) {
    if (sprites_.size() >= kMaxSprites) sprites_.clear();
    it = sprites_.emplace(key, Make(c)).first;
  }
  const Sprite& s = it->second;
  if (s.picture.isNull()) return false;
  const CPoint ref = tfm_->P2P(c.GetPosition());
  out.DrawPicture(ref.x + s.offset.x, ref.y + s.offset.y, s.picture);
  return true;
}
