// The device settings file of the Lumerin port and the open sequence it steers. The
// file sits beside the program: the program's own name with ".INI" for its extension,
// else "Lumerin Tools.INI"; without either there are no settings and the device is
// opened with its defaults. Its values may carry backslash escapes; an empty value
// counts as an absent key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/lumerinioctl.h"
#include "platform/profilefile.h"
#include "platform/types.h"

class CLumerinPort;

// The settings file for a program file; "" when there is none.
std::string FindLumerinSettingsFile(const std::string& programFile);
// The settings file of the running program.
std::string FindLumerinSettingsFile();

// The text with its escapes resolved: \" \' \? \\ \| \~ give the character, \a \b \f \n
// \r \t \v the control bytes, \0 ends the text, \x and exactly two hexadecimal digits
// give that byte, a backslash before anything else gives that character; the letter
// after the backslash in any case.
std::string UnescapeLumerinValue(const std::string& raw);

class CLumerinSettings {
 public:
  // "" reads as no settings file.
  explicit CLumerinSettings(const std::string& path);
  bool Exists() const { return exists_; }

  // A value read into a buffer of bufferSize bytes (so at most bufferSize - 1 of its
  // characters), unescaped; false, and out left alone, when that is empty.
  bool ReadText(const char* section, const char* key, std::string& out, std::size_t bufferSize = 256) const;
  // The decimal prefix of the value (none: 0); false, out left, for an absent key.
  bool ReadUnsigned(const char* section, const char* key, DWORD& out) const;
  bool ReadSigned(const char* section, const char* key, LONG& out) const;
  // The [Options] keys over the record's fields; absent keys leave the fields.
  void ReadOptions(LumerinDeviceInfo& record) const;

 private:
  bool ReadNumber(const char* section, const char* key, bool isSigned, std::int64_t& out) const;
  bool exists_ = false;
  CProfileFile file_;
};

// Opens the device as the plot dialog does: the driver, names and timing divisor from
// the settings, then the device's record read and, with a settings file, the [Options]
// written over it. compression: the record's compression field. Null when the device
// could not be opened.
std::unique_ptr<CLumerinPort> OpenLumerinForPlot(const std::string& settingsPath, bool& compression);
