// Integer device geometry and the fixed-width words the archive formats speak in.
#pragma once

#include <cstdint>
#include <cstdlib>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using BOOL = int;
// Macros, as other system headers define them too.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A list position: an opaque node pointer handed out by the lists.
struct PositionTag;
using POSITION = PositionTag*;

struct tagPOINT {
  LONG x = 0;
  LONG y = 0;
};
using POINT = tagPOINT;

struct tagSIZE {
  LONG cx = 0;
  LONG cy = 0;
};

struct tagRECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

class CPoint : public tagPOINT {
 public:
  constexpr CPoint() = default;
  constexpr CPoint(LONG px, LONG py) : tagPOINT{px, py} {}
  // Not explicit, so a plain tagPOINT is accepted wherever a CPoint is expected.
  constexpr CPoint(const tagPOINT& p) : tagPOINT(p) {}

  void Offset(LONG dx, LONG dy) { x += dx; y += dy; }
  bool operator==(const tagPOINT& p) const { return x == p.x && y == p.y; }
  bool operator!=(const tagPOINT& p) const { return !(*this == p); }
  CPoint operator+(const tagPOINT& p) const { return {x + p.x, y + p.y}; }
  CPoint operator-(const tagPOINT& p) const { return {x - p.x, y - p.y}; }
  CPoint operator-() const { return {-x, -y}; }
  CPoint& operator+=(const tagPOINT& p) { x += p.x; y += p.y; return *this; }
  CPoint& operator-=(const tagPOINT& p) { x -= p.x; y -= p.y; return *this; }
};

class CSize : public tagSIZE {
 public:
  constexpr CSize() = default;
  constexpr CSize(LONG w, LONG h) : tagSIZE{w, h} {}
  bool operator==(const tagSIZE& s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(const tagSIZE& s) const { return !(*this == s); }
};

// Device rectangle: left and top inclusive, right and bottom exclusive.
class CRect : public tagRECT {
 public:
  constexpr CRect() = default;
  constexpr CRect(LONG l, LONG t, LONG r, LONG b) : tagRECT{l, t, r, b} {}
  constexpr CRect(const tagRECT& r) : tagRECT(r) {}
  CRect(const tagPOINT& topLeft, const tagPOINT& bottomRight)
      : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  // Since right is exclusive, the difference is the pixel count: left 2 and right 5 cover columns
  // 2, 3 and 4, a width of 3. Swapped edges give a negative width.
  LONG Width() const { return right - left; }
  LONG Height() const { return bottom - top; }
  CPoint TopLeft() const { return {left, top}; }
  CPoint BottomRight() const { return {right, bottom}; }
  // Halves are cut toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // Swapped edges count as empty too, so {10, 0, 0, 10} is empty until NormalizeRect turns it into
  // {0, 0, 10, 10}.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  // Stricter than IsRectEmpty: {5, 5, 5, 5} is empty but not null.
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // Two rectangles that share an edge never both hold a point on it: {0, 0, 10, 10} holds (9, 9)
  // but not (10, 9), which falls to its right-hand neighbour.
  bool PtInRect(const tagPOINT& p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  void SetRect(LONG l, LONG t, LONG r, LONG b) { left = l; top = t; right = r; bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void NormalizeRect() {
    if (left > right) swap(left, right);
    if (top > bottom) swap(top, bottom);
  }
  void OffsetRect(LONG dx, LONG dy) { left += dx; right += dx; top += dy; bottom += dy; }
  // Both sides move, so the width grows by twice dx. Negative values shrink and can carry the
  // edges past each other: {0, 0, 4, 4} by -3 becomes {3, 3, 1, 1}, which is empty.
  void InflateRect(LONG dx, LONG dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
  bool operator==(const tagRECT& r) const {
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
  }
  bool operator!=(const tagRECT& r) const { return !(*this == r); }

 private:
  static void swap(LONG& a, LONG& b) { LONG t = a; a = b; b = t; }
};
