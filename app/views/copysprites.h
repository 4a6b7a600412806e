// Pictures of the table view's copies at its scale, one for each look a copy can have:
// its pattern, turn, flips and fill. Copies of one pattern lying the same way look
// alike, so a table of thousands of copies is drawn as a few dozen pictures laid down
// at each copy's place, instead of every element of every copy. A picture is made
// the first time a copy of its look is drawn, exactly as that copy draws itself, and
// kept until the scale, the colours or the patterns change.
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "geometry/colordc.h"
#include "platform/types.h"

class Copy;
class QPainterDC;
class tfm2d;

class CopySprites {
 public:
  // Pictures larger than this (pixels) are not kept: the copy is drawn itself.
  static constexpr int kMaxSide = 512;

  // The view's transform, which the pictures are drawn with.
  explicit CopySprites(tfm2d* transform);

  // Forgets every picture (the scale, a pattern or the colours changed).
  void Clear();
  // The background colour choice of the view's context (as its palette follows it).
  void SetBackground(int choice);
  int Count() const { return static_cast<int>(sprites_.size()); }

  // Lays the picture of the copy's look at its place on out, whose origin is the view
  // context's; false when the copy has no picture (too large) and must draw itself.
  bool Draw(Copy& copy, QPainterDC& out);

 private:
  struct Key {
    const void* pattern;
    std::uint64_t turn;  // the angle's bits
    std::uint32_t flips;
    COLORREF colour;
    COLORREF fill;
    int fillStyle;
    bool operator==(const Key& o) const {
      return pattern == o.pattern && turn == o.turn && flips == o.flips && colour == o.colour && fill == o.fill &&
             fillStyle == o.fillStyle;
    }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Sprite {
    QImage picture;  // null: too large to keep
    CPoint offset;   // of the picture's top left from the copy's reference point
  };
  static Key KeyOf(const Copy& copy);
  Sprite Make(Copy& copy);

  tfm2d* tfm_;
  ColorDC dc_;  // draws the pictures, with the palette of the view's context
  std::unordered_map<Key, Sprite, KeyHash> sprites_;
};
