/*
 * Loads an initialisation file into a map from section and key to value. The constructor reads the
 * text and hands it to Parse; lookups build the same lower-case name with Name and so find a key
 * in whatever case it is asked for.
 */
#include "platform/profilefile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folds only A to Z, independent of the locale; other bytes must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const char* b, const char* e) {
  while (b < e && Blank(*b)) ++b;
  while (e > b && Blank(e[-1])) --e;
  return std::string(b, e);
}

}  // namespace

CProfileFile::CProfileFile(const std::string& path) {
  if (path.empty()) return;
  // Only a plain file is read: a pipe or a device named here must not stall the reader.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  // Once fdopen succeeds the stream owns the descriptor and fclose closes it; in the other cases
  // it is closed by hand.
  std::FILE* f = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? fdopen(fd, "rb") : nullptr;
  if (!f) {
    close(fd);
    return;
  }
  std::string text;
  char piece[16384];
  // The limit of 1 << 20 bytes equals 64 full pieces of 16384; the last piece is cut if short
  // reads would carry the text past it.
  for (std::size_t n; text.size() < kMaxBytes && (n = std::fread(piece, 1, sizeof piece, f)) > 0;)
    text.append(piece, std::min(n, kMaxBytes - text.size()));
  std::fclose(f);
  Parse(text.data(), text.size());
}

std::string CProfileFile::Name(const char* section, const char* key) {
  std::string s;
  for (const char* p = section ? section : ""; *p; ++p) s += Lower(*p);
  // Lines are split at the newline, so no parsed name holds one, and section "ab" with key "c"
  // cannot be mistaken for "a" with "bc".
  s += '\n';
  for (const char* p = key ? key : ""; *p; ++p) s += Lower(*p);
  return s;
}

// Needs no terminating zero. A second call adds to the map, where values already stored win.
void CProfileFile::Parse(const char* text, std::size_t size) {
  const char* p = text;
  const char* end = text + size;
  std::string section;
  bool inSection = false;
  std::map<std::string, bool> seen;  // a section named again is not read: the first holds
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (!eol) eol = end;
    std::string line = Trim(p, eol);
    p = eol < end ? eol + 1 : end;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      std::size_t close = line.find(']');
      // A header without its bracket is passed over, and the keys below it still go to the section
      // before.
      if (close == std::string::npos) continue;
      section = Trim(line.data() + 1, line.data() + close);
      const std::string name = Name(section.c_str(), "");
      inSection = !seen[name];
      seen[name] = true;
      continue;
    }
    std::size_t eq = line.find('=');
    if (!inSection || eq == std::string::npos) continue;
    std::string key = Trim(line.data(), line.data() + eq);
    std::string value = Trim(line.data() + eq + 1, line.data() + line.size());
    // Quotes go only as a matching pair, so a lone quote stays. They go after trimming, which
    // keeps blanks inside them.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    // emplace leaves an existing entry as it is, so the first of a repeated key holds.
    values_.emplace(Name(section.c_str(), key.c_str()), std::move(value));
  }
}

bool CProfileFile::Has(const char* section, const char* key) const {
  return values_.count(Name(section, key)) != 0;
}

std::string CProfileFile::GetString(const char* section, const char* key, const char* def,
                                    std::size_t maxChars) const {
  auto it = values_.find(Name(section, key));
  std::string v = it != values_.end() ? it->second : std::string(def ? def : "");
  if (v.size() > maxChars) v.resize(maxChars);
  return v;
}

const std::string* CProfileFile::Find(const char* section, const char* key) const {
  auto it = values_.find(Name(section, key));
  return it != values_.end() ? &it->second : nullptr;
}
