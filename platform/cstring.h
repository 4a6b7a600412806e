// 8-bit string of the archives and settings: bytes as stored, shown as Windows-1252.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

// Wraps a std::string behind an int-based interface in which lengths and positions are int and a
// null pointer counts as an empty string. Editing methods change the object in place, while Left,
// Right and Mid return copies. The content may hold zero bytes: the length and the comparisons
// between two CString objects include them, but code reading through c_str() stops at the first
// one.
class CString {
 public:
  CString() = default;
  CString(const char* s) : s_(s ? s : "") {}
  // Takes exactly n bytes, zero bytes included, so s must have that many readable. A negative n
  // gives an empty string, not the length up to the terminator.
  CString(const char* s, int n) : s_(s ? std::string(s, n < 0 ? 0 : static_cast<size_t>(n)) : std::string()) {}
  CString(char c, int repeat = 1) : s_(repeat > 0 ? static_cast<size_t>(repeat) : 0, c) {}
  CString(std::string s) : s_(std::move(s)) {}
  CString(std::string_view s) : s_(s) {}

  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  const char* c_str() const { return s_.c_str(); }
  // The pointer belongs to s_ and may dangle once the string is modified or destroyed.
  operator const char*() const { return s_.c_str(); }
  const std::string& str() const { return s_; }
  std::string& str() { return s_; }

  // The index is not checked: the caller must keep i from 0 to below GetLength().
  char GetAt(int i) const { return s_[static_cast<size_t>(i)]; }
  void SetAt(int i, char c) { s_[static_cast<size_t>(i)] = c; }
  char operator[](int i) const { return s_[static_cast<size_t>(i)]; }

  CString& operator=(const char* s) { s_ = s ? s : ""; return *this; }
  CString& operator+=(const CString& o) { s_ += o.s_; return *this; }
  CString& operator+=(const char* s) { if (s) s_ += s; return *this; }
  CString& operator+=(char c) { s_ += c; return *this; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.s_ + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.s_); }
  friend CString operator+(const CString& a, char c) { return CString(a.s_ + c); }

  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CString& a, const char* b) { return a.s_ == (b ? b : ""); }
  friend bool operator!=(const CString& a, const CString& b) { return a.s_ != b.s_; }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }

  int Compare(const char* o) const;
  // Byte-wise comparison ignoring ASCII case.
  int CompareNoCase(const char* o) const;

  // Index of the first occurrence at or after start, -1 when absent.
  int Find(char c, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char c) const;
  int FindOneOf(const char* set) const;

  CString Left(int n) const;
  CString Right(int n) const;
  CString Mid(int first) const;
  CString Mid(int first, int n) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& TrimLeft();
  CString& TrimRight();
  // Trailing blanks go first, so the erase at the front has fewer bytes to shift.
  CString& Trim() { TrimRight(); return TrimLeft(); }
  int Replace(char from, char to);
  int Replace(const char* from, const char* to);
  int Remove(char c);
  // Insert clamps the index into the string; Insert and Delete both return the resulting length.
  int Insert(int index, char c);
  int Delete(int index, int count = 1);

  // printf formatting in the C locale, whatever the user's locale.
  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* fmt, va_list args);

 private:
  std::string s_;
};
