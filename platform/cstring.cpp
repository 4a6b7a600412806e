/*
 * Implements searching, slicing, case folding, trimming and editing for a byte string held in one
 * std::string. Out-of-range positions are clamped or answered with -1 or an unchanged string, so
 * the underlying std::string calls do not throw for them. Case and blank tests use fixed ASCII
 * ranges and ignore the locale. Formatting is handed to cformat, and its result replaces the
 * content.
 */
#include "platform/cstring.h"

#include <algorithm>
#include <cstring>

#include "platform/cformat.h"

namespace {
// Bytes outside a to z, including those above 127, pass through unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

int CString::Compare(const char* o) const {
  int r = s_.compare(o ? o : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* o) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(s_.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(o ? o : "");
  // Folding to lower case decides the order too: "_" (95) sorts before "A", which is compared as
  // "a" (97). The loop ends at the first zero byte, so anything behind an embedded zero is
  // ignored.
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(Lower(static_cast<char>(*a)));
    unsigned char cb = static_cast<unsigned char>(Lower(static_cast<char>(*b)));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

int CString::Find(char c, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t p = s_.find(c, static_cast<size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const {
  // Unlike the character search, start may equal the length here, where an empty sub still
  // matches.
  if (!sub || start < 0 || start > GetLength()) return -1;
  size_t p = s_.find(sub, static_cast<size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char c) const {
  size_t p = s_.rfind(c);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* set) const {
  if (!set) return -1;
  size_t p = s_.find_first_of(set);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

CString CString::Left(int n) const {
  n = std::clamp(n, 0, GetLength());
  return CString(s_.substr(0, static_cast<size_t>(n)));
}

CString CString::Right(int n) const {
  n = std::clamp(n, 0, GetLength());
  return CString(s_.substr(s_.size() - static_cast<size_t>(n)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int n) const {
  // first is clamped before n, so n is limited to what remains: on "abcdef", Mid(4, 10) gives "ef"
  // and Mid(-2, 3) gives "abc".
  first = std::clamp(first, 0, GetLength());
  n = std::clamp(n, 0, GetLength() - first);
  return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(n)));
}

CString& CString::MakeUpper() {
  for (char& c : s_) c = Upper(c);
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : s_) c = Lower(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(s_.begin(), s_.end());
  return *this;
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < s_.size() && IsBlank(s_[i])) ++i;
  s_.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = s_.size();
  while (n > 0 && IsBlank(s_[n - 1])) --n;
  s_.resize(n);
  return *this;
}

int CString::Replace(char from, char to) {
  int n = 0;
  for (char& c : s_)
    if (c == from) {
      c = to;
      ++n;
    }
  return n;
}

int CString::Replace(const char* from, const char* to) {
  if (!from || !*from) return 0;
  // Copies are taken because from or to may point into this string, which the loop rewrites.
  std::string f(from), t(to ? to : "");
  int n = 0;
  // The search resumes behind the inserted text, so a replacement containing from cannot loop: "a"
  // to "aa" turns "aba" into "aabaa" and returns 2.
  for (size_t p = s_.find(f); p != std::string::npos; p = s_.find(f, p + t.size())) {
    s_.replace(p, f.size(), t);
    ++n;
  }
  return n;
}

int CString::Remove(char c) {
  size_t before = s_.size();
  s_.erase(std::remove(s_.begin(), s_.end(), c), s_.end());
  return static_cast<int>(before - s_.size());
}

int CString::Insert(int index, char c) {
  index = std::clamp(index, 0, GetLength());
  s_.insert(s_.begin() + index, c);
  return GetLength();
}

int CString::Delete(int index, int count) {
  // A bad index or count leaves the string as it is; the current length is returned either way.
  if (index >= 0 && index < GetLength() && count > 0)
    s_.erase(static_cast<size_t>(index), static_cast<size_t>(std::min(count, GetLength() - index)));
  return GetLength();
}

void CString::FormatV(const char* fmt, va_list args) { s_ = cformat::FormatV(fmt, args); }

void CString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}
