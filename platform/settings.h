// The user's settings (the profile): sections, nested as "A\B", holding keys with string
// or integer values. Core code reads them through this interface; the program keeps
// them in an INI file in the user's config folder, tests in memory.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cstring.h"

class ISettings {
 public:
  virtual ~ISettings() = default;
  // The stored value, or def when the key is absent.
  virtual CString GetString(const char* section, const char* key, const char* def) const = 0;
  virtual bool HasKey(const char* section, const char* key) const = 0;
  virtual bool WriteString(const char* section, const char* key, const char* value) = 0;
  virtual bool DeleteKey(const char* section, const char* key) = 0;
  // Deletes the section with its subsections.
  virtual bool DeleteSection(const char* section) = 0;
  virtual std::vector<CString> GetKeys(const char* section) const = 0;

  // Integers are stored as decimal text; a value that is not a number reads as def.
  int GetInt(const char* section, const char* key, int def) const;
  bool WriteInt(const char* section, const char* key, int value);
};

// Sections and keys compare without regard to ASCII case, as the registry's do.
class MemorySettings : public ISettings {
 public:
  CString GetString(const char* section, const char* key, const char* def) const override;
  bool HasKey(const char* section, const char* key) const override;
  bool WriteString(const char* section, const char* key, const char* value) override;
  bool DeleteKey(const char* section, const char* key) override;
  bool DeleteSection(const char* section) override;
  std::vector<CString> GetKeys(const char* section) const override;

  // section -> key -> value, in the stored spelling
  struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  using Section = std::map<std::string, std::string, NoCase>;
  using Store = std::map<std::string, Section, NoCase>;
  Store Snapshot() const;

 protected:
  mutable std::mutex mutex_;
  Store store_;
};

// Memory settings loaded from and saved to an INI file. Every write saves the file
// (a temporary beside it, then renamed over it), so a crash loses nothing.
class IniSettings : public MemorySettings {
 public:
  explicit IniSettings(std::string path);
  bool WriteString(const char* section, const char* key, const char* value) override;
  bool DeleteKey(const char* section, const char* key) override;
  bool DeleteSection(const char* section) override;
  const std::string& Path() const { return path_; }
  bool Save() const;

  // $XDG_CONFIG_HOME (or ~/.config) / maker / product ".ini".
  static std::string DefaultPath(const char* maker, const char* product);

 private:
  void Load();
  std::string path_;
};

// The maker's key under which the program keeps its settings.
constexpr const char* kMakerKey = "Tavelcor";
constexpr const char* kProductKey = "Quillomar 2000";

// The settings in force (a memory store until the program installs its file).
ISettings& Profile();
void SetProfile(std::shared_ptr<ISettings> settings);

// The profile functions the classes with settings call.
CString GetProfileString(const char* section, const char* key, const char* def = "");
int GetProfileInt(const char* section, const char* key, int def);
bool WriteProfileString(const char* section, const char* key, const char* value);
bool WriteProfileInt(const char* section, const char* key, int value);
