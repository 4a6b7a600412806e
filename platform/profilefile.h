// An initialisation file of sections and keys, read as the platform's private-profile
// functions read one (names without regard to case, the first of a repeated section or
// key wins, values trimmed and unquoted). The translator's settings file and the ink-jet
// device's settings file are read so.
#pragma once

#include <cstddef>
#include <map>
#include <string>

class CProfileFile {
 public:
  CProfileFile() = default;
  // A missing or unreadable file reads as empty; only its first kMaxBytes are read.
  explicit CProfileFile(const std::string& path);
  static constexpr std::size_t kMaxBytes = 1 << 20;

  void Parse(const char* text, std::size_t size);
  bool Has(const char* section, const char* key) const;
  // The value, at most maxChars of it, or def when the key is absent.
  std::string GetString(const char* section, const char* key, const char* def,
                        std::size_t maxChars = 255) const;

 protected:
  // The stored text of a key; null when it is absent.
  const std::string* Find(const char* section, const char* key) const;

 private:
  static std::string Name(const char* section, const char* key);
  std::map<std::string, std::string> values_;  // "section\nkey" in lower case -> value
};
