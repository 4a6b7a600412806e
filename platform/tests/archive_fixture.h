// Memory archives for the tests: write with a lambda, then read the bytes back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/archive.h"

using Bytes = std::vector<BYTE>;

inline Bytes Store(const std::function<void(CArchive&)>& write, const char* name = "test.pat") {
  CMemFile f;
  f.SetFilePath(name);
  CArchive ar(&f, CArchive::store);
  write(ar);
  // Flush comes before Detach, so that the returned bytes include everything written to the
  // archive.
  ar.Flush();
  return f.Detach();
}

struct LoadArchive {
  explicit LoadArchive(Bytes b, const char* name = "test.pat") : file(std::move(b)), ar(&file, CArchive::load) {
    file.SetFilePath(name);
  }
  // Must stay declared before ar: members are constructed in this order, and ar takes its address.
  CMemFile file;
  CArchive ar;
};

inline Bytes Hex(const std::string& s) {
  Bytes out;
  // Takes two digits at a time and skips spaces; a lone last digit is dropped.
  for (size_t i = 0; i + 1 < s.size();) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<BYTE>(std::stoi(s.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}
