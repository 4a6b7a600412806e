/*
 * Supplies the file access and strict text parsing the marker and session code is built on. Files
 * are read as raw bytes, split into lines without copying, and numbers are accepted only when the
 * whole trimmed field is valid. Failures come back as false, not as exceptions.
 */
#include "nestio/nesttext.h"

#include <cmath>
#include <cstdio>

#include "platform/cformat.h"
#include "platform/exceptions.h"
#include "platform/safefile.h"

namespace nestio {

bool ReadWholeFile(const std::string& path, std::string& out) {
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return false;
  out.clear();
  char buf[65536];
  bool ok = true;
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;) {
    // Checked before appending, so the string never grows past the limit. On failure out may hold
    // the part read so far.
    if (out.size() + n > kMaxFileBytes) {
      ok = false;
      break;
    }
    out.append(buf, n);
  }
  // fread returns zero both at the end and on an error, so the two are told apart here.
  if (std::ferror(fp)) ok = false;
  std::fclose(fp);
  return ok;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  try {
    SafeFileWriter out(path.c_str());
    out.File().Write(text.data(), static_cast<UINT>(text.size()));
    // Comes last, so an exception while opening or writing skips it.
    out.Commit();
    return true;
  } catch (const CException&) {
    return false;
  }
}

void AppendCrlf(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}


// The results point into text, which must outlive them. A final line break adds no empty line:
// "a\r\nb\n" gives "a" and "b", and empty text gives nothing.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}


bool ParseReal(std::string_view s, double& v, double bound) {
  s = Trim(s);
  if (s.empty() || s.size() > 64) return false;
  // The conversion needs a NUL-terminated string, which a view does not promise.
  std::string tmp(s);
  const char* end = nullptr;
  v = cformat::ToDouble(tmp.c_str(), &end);
  // The number must use up the whole field, so "1.5x" fails. v has been overwritten by then, so
  // callers must not use it after false.
  if (end != tmp.c_str() + tmp.size()) return false;
  return std::isfinite(v) && std::fabs(v) <= bound;
}

// Unlike ParseReal, leaves v unchanged on failure.
bool ParseInt(std::string_view s, long& v, long lo, long hi) {
  s = Trim(s);
  if (s.empty() || s.size() > 20) return false;
  std::size_t i = 0;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return false;
  long long acc = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    acc = acc * 10 + (s[i] - '0');
    // Tested after each digit, so the next multiplication by ten cannot overflow 64 bits.
    if (acc > 1'000'000'000'000LL) return false;
  }
  if (neg) acc = -acc;
  if (acc < lo || acc > hi) return false;
  v = static_cast<long>(acc);
  return true;
}

}  // namespace nestio
