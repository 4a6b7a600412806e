// Growable array of integer device points: what every mapping to device units fills.
#pragma once

#include "platform/object.h"
#include "platform/types.h"

class CPointArray : public CObject {
  DECLARE_DYNAMIC(CPointArray)

 public:
  CPoint* data = nullptr;
  int size = 0;
  int maxSize = 0;
  int growBy = 0;  // 0: every growth allocates exactly what is needed

  CPointArray() = default;
  CPointArray(const CPointArray& other);
  ~CPointArray() override;
  CPointArray& operator=(const CPointArray& other);

  int GetSize() const { return size; }
  int GetUpperBound() const { return size - 1; }
  CPoint* GetData() { return data; }
  const CPoint* GetData() const { return data; }
  // No bounds checks, as callers index within GetSize.
  CPoint GetAt(int i) const { return data[i]; }
  CPoint operator[](int i) const { return data[i]; }
  CPoint& operator[](int i) { return data[i]; }
  CPoint& ElementAt(int i) { return data[i]; }
  void SetAt(int i, const CPoint& p) { data[i] = p; }
  void SetAtGrow(int i, const CPoint& p);
  int Add(const CPoint& p);
  int Add(LONG x, LONG y) { return Add(CPoint(x, y)); }
  void InsertAt(int index, const CPoint& p, int count = 1);
  void InsertAt(int index, const CPointArray* other);
  void RemoveAt(int index, int count = 1);
  void RemoveAll() { SetSize(0, -1); }
  // growBy -1 keeps the current growth step.
  void SetSize(int n, int newGrowBy = -1);
  void FreeExtra();

  void Move(LONG dx, LONG dy);
  // Leaves min and max alone when empty.
  void MinMaxPts(CPoint& min, CPoint& max) const;
  // Left and top inclusive, right and bottom exclusive; an empty array is inside.
  int PtsInRect(const CRect& r) const;
  // Searches from the last point back, so the topmost handle wins; -1 when none.
  int HitHandle(POINT p, int half) const;
  int HitHandle(LONG x, LONG y, int half) const { return HitHandle(POINT{x, y}, half); }
};
