// The settings file a host names for a job, with its numbers read as the translator
// reads every number.
#pragma once

#include <string>

#include "platform/profilefile.h"
#include "translator/decimal.h"

class ProfileFile : public CProfileFile {
 public:
  ProfileFile() = default;
  explicit ProfileFile(const std::string& path) : CProfileFile(path) {}

  // def when the key is absent; a value that is no number reads 0.
  int GetInt(const char* section, const char* key, int def) const;
  // The string read as a decimal number in the C locale; unreadable text gives 0.
  double GetNumber(const char* section, const char* key, const char* def) const;
};
