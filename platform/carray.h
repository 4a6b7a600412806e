// Growable contiguous arrays. Full storage grows by half its count (at least 4 elements,
// and at least the growth step when one is set), so n additions copy O(n) elements
// whatever the step; shrinking keeps the block, except a size of 0 frees it.
#pragma once

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/cstring.h"
#include "platform/object.h"

// The block is raw memory: slots 0 to size_ - 1 hold constructed objects, the slots from there to
// maxSize_ - 1 hold none. Growing therefore constructs and shrinking destroys elements explicitly.
template <class T>
class CArray : public CObject {
 public:
  CArray() = default;
  CArray(const CArray& o) : CObject(o) { Copy(o); growBy_ = o.growBy_; }
  // Assignment keeps this array's own growth step; the copy constructor takes over the source's.
  CArray& operator=(const CArray& o) {
    if (this != &o) Copy(o);
    return *this;
  }
  ~CArray() override { Destroy(); }

  int GetSize() const { return size_; }
  int GetCount() const { return size_; }
  int GetUpperBound() const { return size_ - 1; }
  bool IsEmpty() const { return size_ == 0; }
  int GetGrowBy() const { return growBy_; }
  int GetAllocated() const { return maxSize_; }

  // Sets the size; growBy other than -1 replaces the growth step.
  void SetSize(int newSize, int growBy = -1) {
    if (growBy >= 0) growBy_ = growBy;
    if (newSize <= 0) {
      Destroy();
      return;
    }
    if (newSize > maxSize_) {
      // A full block of 10 with no step set grows by max(0, 5, 4) = 5, so SetSize(11) allocates
      // 15. The sum is done in long long so that it cannot overflow before the cap at INT_MAX.
      const long long grow = std::max({static_cast<long long>(growBy_), size_ / 2LL, 4LL});
      Reallocate(static_cast<int>(std::min<long long>(std::max<long long>(newSize, maxSize_ + grow), INT_MAX)));
    }
    // At most one of these loops runs. T() also zeroes numbers and pointers, so new slots have a
    // defined value.
    for (int i = size_; i < newSize; ++i) new (&data_[i]) T();
    for (int i = newSize; i < size_; ++i) data_[i].~T();
    size_ = newSize;
  }

  void RemoveAll() { SetSize(0); }
  // An array emptied by RemoveAt still holds its block; Reallocate(0) then frees it.
  void FreeExtra() {
    if (size_ != maxSize_) Reallocate(size_);
  }

  // Indexes are not checked here: the caller keeps 0 <= i < GetSize(). References and pointers
  // into the array end with the next reallocation.
  const T& GetAt(int i) const { return data_[i]; }
  T& ElementAt(int i) { return data_[i]; }
  void SetAt(int i, const T& v) { data_[i] = v; }
  const T& operator[](int i) const { return data_[i]; }
  T& operator[](int i) { return data_[i]; }
  const T* GetData() const { return data_; }
  T* GetData() { return data_; }

  // Writing past the end extends the array: with size 3, SetAtGrow(5, v) gives size 6 and default
  // values in slots 3 and 4.
  void SetAtGrow(int i, const T& v) {
    if (i >= size_) {
      T copy(v);  // v may live in this array
      SetSize(i + 1);
      data_[i] = std::move(copy);
    } else {
      data_[i] = v;
    }
  }
  int Add(const T& v) {
    int i = size_;
    SetAtGrow(i, v);
    return i;
  }
  // Returns the index of the first appended element, which is the old size.
  int Append(const CArray& o) {
    int old = size_;
    CArray copy(o);  // o may be this array
    SetSize(size_ + copy.size_);
    for (int i = 0; i < copy.size_; ++i) data_[old + i] = copy.data_[i];
    return old;
  }
  void Copy(const CArray& o) {
    if (this == &o) return;
    SetSize(o.size_);
    for (int i = 0; i < o.size_; ++i) data_[i] = o.data_[i];
  }

  // Inserts count copies of v at index; beyond the end the gap is default-filled.
  void InsertAt(int index, const T& v, int count = 1) {
    if (count <= 0) return;
    // v may be an element that the resize or the shift below moves.
    T copy(v);
    if (index >= size_) {
      // With size 3, inserting 2 copies at 5 gives size 7, slots 3 and 4 being the default-filled
      // gap.
      SetSize(index + count);
    } else {
      int old = size_;
      SetSize(size_ + count);
      // Runs from the top down so that no element is overwritten before it has moved: for size 4,
      // index 1 and count 2 the moves are 3 to 5, 2 to 4, 1 to 3.
      for (int i = old - 1; i >= index; --i) data_[i + count] = std::move(data_[i]);
    }
    for (int i = 0; i < count; ++i) data_[index + i] = copy;
  }
  void InsertAt(int index, const CArray* o) {
    if (!o || o->size_ == 0) return;
    CArray copy(*o);
    // Opens the gap with repeated copies of the first element, which the loop then overwrites with
    // the real values.
    InsertAt(index, copy.data_[0], copy.size_);
    for (int i = 0; i < copy.size_; ++i) data_[index + i] = copy.data_[i];
  }
  void RemoveAt(int index, int count = 1) {
    if (count <= 0 || index < 0 || index >= size_) return;
    // A count past the end is clipped: with size 5, RemoveAt(3, 10) removes two.
    count = std::min(count, size_ - index);
    for (int i = index + count; i < size_; ++i) data_[i - count] = std::move(data_[i]);
    for (int i = size_ - count; i < size_; ++i) data_[i].~T();
    size_ -= count;
  }

 protected:
  // newMax must be at least size_, since all live elements move across. Each old one is destroyed
  // right after its move, because operator delete frees memory without running destructors.
  void Reallocate(int newMax) {
    T* fresh = newMax > 0 ? static_cast<T*>(::operator new(sizeof(T) * static_cast<size_t>(newMax))) : nullptr;
    for (int i = 0; i < size_; ++i) {
      new (&fresh[i]) T(std::move(data_[i]));
      data_[i].~T();
    }
    ::operator delete(data_);
    data_ = fresh;
    maxSize_ = newMax;
  }
  void Destroy() {
    for (int i = 0; i < size_; ++i) data_[i].~T();
    ::operator delete(data_);
    data_ = nullptr;
    size_ = maxSize_ = 0;
  }

  T* data_ = nullptr;
  int size_ = 0;
  int maxSize_ = 0;
  int growBy_ = 0;
};

// Holds bare pointers: removing entries does not delete what they point to.
class CPtrArray : public CArray<void*> {
  DECLARE_DYNAMIC(CPtrArray)
};

class CUIntArray : public CArray<UINT> {
  DECLARE_DYNAMIC(CUIntArray)
};

class CDWordArray : public CArray<DWORD> {
  DECLARE_SERIAL(CDWordArray)
  void Serialize(CArchive& ar) override;
};

class CWordArray : public CArray<WORD> {
  DECLARE_SERIAL(CWordArray)
  void Serialize(CArchive& ar) override;
};

// Archived as a count and the strings.
class CStringArray : public CArray<CString> {
  DECLARE_SERIAL(CStringArray)
  void Serialize(CArchive& ar) override;
};
