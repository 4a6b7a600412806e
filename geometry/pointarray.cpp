/*
 * Keeps integer points in one owned heap buffer, with size slots in use out of maxSize allocated.
 * Adding, inserting and assigning all get their room from SetSize, which may replace the buffer,
 * so pointers and references into it do not survive growth. Removing points only lowers size;
 * FreeExtra gives the spare slots back.
 */
#include "geometry/pointarray.h"

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CPointArray, CObject)

CPointArray::CPointArray(const CPointArray& other) : CObject(other) { *this = other; }

CPointArray::~CPointArray() { delete[] data; }

CPointArray& CPointArray::operator=(const CPointArray& other) {
  if (this == &other) return *this;
  // Growth is reset to exact fits here; the other array's growBy is not taken over.
  SetSize(other.size, 0);
  if (other.size > 0) std::memcpy(static_cast<void*>(data), other.data, sizeof(CPoint) * other.size);
  return *this;
}

// A newGrowBy of -1 keeps the current setting. A size of 0 or less frees the buffer.
void CPointArray::SetSize(int n, int newGrowBy) {
  if (newGrowBy != -1) growBy = newGrowBy;
  if (n <= 0) {
    delete[] data;
    data = nullptr;
    size = maxSize = 0;
    return;
  }
  if (!data) {
    data = new CPoint[n]();
    size = maxSize = n;
    return;
  }
  if (n <= maxSize) {
    // Slots past size may still hold points removed earlier, so they are reset before coming back
    // into use.
    for (int i = size; i < n; ++i) data[i] = CPoint();
    size = n;
    return;
  }
  // With growBy 0 a growth takes exactly what is asked for.
  long long wanted = static_cast<long long>(maxSize) + growBy;
  // With maxSize 10 and growBy 4, asking for 11 allocates 14, while asking for 20 allocates
  // exactly 20. The sum is 64-bit so that it cannot overflow int.
  int newMax = wanted > n ? static_cast<int>(std::min<long long>(wanted, 0x7fffffff)) : n;
  CPoint* grown = new CPoint[newMax]();
  std::memcpy(static_cast<void*>(grown), data, sizeof(CPoint) * size);
  delete[] data;
  data = grown;
  size = n;
  maxSize = newMax;
}

void CPointArray::FreeExtra() {
  if (size == maxSize) return;
  // RemoveAt can empty the array yet leave its buffer allocated.
  if (size == 0) {
    delete[] data;
    data = nullptr;
    maxSize = 0;
    return;
  }
  CPoint* exact = new CPoint[size];
  std::memcpy(static_cast<void*>(exact), data, sizeof(CPoint) * size);
  delete[] data;
  data = exact;
  maxSize = size;
}

// Writing past the end fills the gap with default points: index 5 in an array of 2 makes the size
// 6.
void CPointArray::SetAtGrow(int i, const CPoint& p) {
  if (i < 0) return;
  CPoint copy = p;  // p may live in this array, which may move
  if (i >= size) SetSize(i + 1);
  data[i] = copy;
}

int CPointArray::Add(const CPoint& p) {
  int i = size;
  SetAtGrow(i, p);
  return i;
}

void CPointArray::InsertAt(int index, const CPoint& p, int count) {
  if (index < 0 || count <= 0) return;
  CPoint copy = p;
  if (index >= size) {
    SetSize(index + count);
  } else {
    int old = size;
    SetSize(size + count);
    // Runs after SetSize, since data may have moved. Inserting 3 at index 2 of 5 points shifts
    // slots 2..4 to 5..7; the ranges can overlap, hence memmove.
    std::memmove(static_cast<void*>(data + index + count), data + index,
                 sizeof(CPoint) * (old - index));
  }
  for (int i = 0; i < count; ++i) data[index + i] = copy;
}

void CPointArray::InsertAt(int index, const CPointArray* other) {
  if (!other || other->size == 0 || index < 0) return;
  std::vector<CPoint> pts(other->data, other->data + other->size);  // other may be this
  // Opens the whole gap filled with the first point; the loop then overwrites the rest.
  InsertAt(index, pts[0], static_cast<int>(pts.size()));
  for (size_t i = 1; i < pts.size(); ++i) data[index + i] = pts[i];
}

void CPointArray::RemoveAt(int index, int count) {
  if (index < 0 || index >= size || count <= 0) return;
  // A count running past the end is cut to the points that remain.
  count = std::min(count, size - index);
  std::memmove(static_cast<void*>(data + index), data + index + count,
               sizeof(CPoint) * (size - index - count));
  size -= count;
}

void CPointArray::Move(LONG dx, LONG dy) {
  if (dx == 0 && dy == 0) return;
  for (int i = 0; i < size; ++i) data[i].Offset(dx, dy);
}

void CPointArray::MinMaxPts(CPoint& min, CPoint& max) const {
  // An empty array leaves min and max untouched, so callers need their own starting values.
  if (size == 0) return;
  min = max = data[0];
  for (int i = 1; i < size; ++i) {
    min.x = std::min(min.x, data[i].x);
    min.y = std::min(min.y, data[i].y);
    max.x = std::max(max.x, data[i].x);
    max.y = std::max(max.y, data[i].y);
  }
}

// An empty array counts as inside.
int CPointArray::PtsInRect(const CRect& r) const {
  for (int i = 0; i < size; ++i)
    if (!r.PtInRect(data[i])) return 0;
  return 1;
}

// Searches backwards, so where handles overlap the latest point wins. The square includes its
// edges: half = 3 covers 7 units each way.
int CPointArray::HitHandle(POINT p, int half) const {
  for (int i = size - 1; i >= 0; --i) {
    const CPoint& q = data[i];
    if (p.x >= q.x - half && p.x <= q.x + half && p.y >= q.y - half && p.y <= q.y + half)
      return i;
  }
  return -1;
}
