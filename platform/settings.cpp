/*
 * Stores settings as text by section and key, in memory or mirrored to an INI file. IniSettings
 * loads its file once on construction, answers reads from the inherited store, and rewrites the
 * whole file after a change. Encode and Decode carry names and values through the file format
 * unharmed. The profile functions at the end work on one replaceable settings object, which starts
 * as a memory store. The mutex guards the store, not that object.
 */
#include "platform/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cformat.h"
#include "platform/exceptions.h"
#include "platform/safefile.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Section and key names may not hold the INI syntax characters; values only line
// breaks and the escape itself. Leading and trailing blanks are kept by escaping them.
std::string Encode(const std::string& s, bool name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Load trims lines, names and values, so a blank at either end would be lost unless escaped.
    bool edgeBlank = (c == ' ' || c == '\t') && (i == 0 || i + 1 == s.size());
    bool special = c == '%' || c == '\n' || c == '\r' || c == 0 || edgeBlank;
    // In a name, '=' would end the key early, brackets could pass for a section header, and a
    // leading ';' or '#' would make the line a comment.
    if (name) special = special || c == '=' || c == '[' || c == ']' || (i == 0 && (c == ';' || c == '#'));
    if (special) {
      out += '%';
      // Two hex digits, high half first: the value " 50%" becomes "%2050%25".
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A '%' without two hex digits after it is kept as it stands, so a handwritten "50%" reads as
    // "50%".
    if (s[i] == '%' && i + 2 < s.size()) {
      int h = HexVal(s[i + 1]), l = HexVal(s[i + 2]);
      if (h >= 0 && l >= 0) {
        out += static_cast<char>(h * 16 + l);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Creates missing parents first, by recursion; a path that exists but is no directory fails.
bool MakeDirs(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
  // EEXIST counts as success because another process may create the directory after the stat
  // above.
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::shared_ptr<ISettings>& Current() {
  static std::shared_ptr<ISettings> s = std::make_shared<MemorySettings>();
  return s;
}

}  // namespace

int ISettings::GetInt(const char* section, const char* key, int def) const {
  if (!HasKey(section, key)) return def;
  CString text = GetString(section, key, "");
  const char* p = text.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  long v = std::strtol(p, &end, 10);
  // Text without a leading number, or a number beyond 32 bits, gives def; trailing text is
  // ignored, so "12px" reads as 12.
  if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return def;
  return static_cast<int>(v);
}

bool ISettings::WriteInt(const char* section, const char* key, int value) {
  return WriteString(section, key, cformat::Format("%d", value).c_str());
}

// Orders by lower-cased ASCII bytes, a shorter name before a longer one it begins. "Ab" and "aB"
// are each not less than the other, so a map with this order treats them as one key.
bool MemorySettings::NoCase::operator()(const std::string& a, const std::string& b) const {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = Lower(a[i]), y = Lower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  return a.size() < b.size();
}

CString MemorySettings::GetString(const char* section, const char* key, const char* def) const {
  std::lock_guard lock(mutex_);
  auto s = store_.find(section ? section : "");
  if (s != store_.end()) {
    auto k = s->second.find(key ? key : "");
    // A key stored with an empty value returns that empty value, not def.
    if (k != s->second.end()) return CString(k->second);
  }
  return CString(def);
}

bool MemorySettings::HasKey(const char* section, const char* key) const {
  std::lock_guard lock(mutex_);
  auto s = store_.find(section ? section : "");
  return s != store_.end() && s->second.count(key ? key : "") != 0;
}

bool MemorySettings::WriteString(const char* section, const char* key, const char* value) {
  // Null names are refused here, while the lookups treat them as empty names.
  if (!section || !key) return false;
  std::lock_guard lock(mutex_);
  store_[section][key] = value ? value : "";
  return true;
}

bool MemorySettings::DeleteKey(const char* section, const char* key) {
  std::lock_guard lock(mutex_);
  auto s = store_.find(section ? section : "");
  if (s == store_.end()) return false;
  bool erased = s->second.erase(key ? key : "") != 0;
  // A section goes with its last key, so the saved file gets no bare header for it.
  if (s->second.empty()) store_.erase(s);
  return erased;
}

bool MemorySettings::DeleteSection(const char* section) {
  std::lock_guard lock(mutex_);
  std::string name = section ? section : "";
  // Subsections are named with a backslash: deleting "Main" also removes "Main\Recent" but leaves
  // "Mainframe".
  std::string prefix = name + "\\";
  bool any = false;
  for (auto it = store_.begin(); it != store_.end();) {
    const std::string& n = it->first;
    if (EqualNoCase(n, name) || (n.size() > prefix.size() && EqualNoCase(n.substr(0, prefix.size()), prefix))) {
      it = store_.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  return any;
}

std::vector<CString> MemorySettings::GetKeys(const char* section) const {
  std::lock_guard lock(mutex_);
  std::vector<CString> keys;
  auto s = store_.find(section ? section : "");
  if (s != store_.end())
    for (auto& kv : s->second) keys.emplace_back(kv.first);
  return keys;
}

MemorySettings::Store MemorySettings::Snapshot() const {
  std::lock_guard lock(mutex_);
  // A copy made under the lock, so the caller can walk it while others write.
  return store_;
}

IniSettings::IniSettings(std::string path) : path_(std::move(path)) { Load(); }

void IniSettings::Load() {
  std::ifstream in(path_, std::ios::binary);
  // A file that cannot be opened leaves the store empty; it is not an error.
  if (!in) return;
  std::lock_guard lock(mutex_);
  std::string line, section;
  bool inSection = false;
  while (std::getline(in, line)) {
    // Also drops the '\r' that getline leaves from CRLF line ends.
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      section = Decode(t.substr(1, t.size() - 2));
      inSection = true;
      continue;
    }
    size_t eq = t.find('=');
    // Entries before the first section header, and lines without '=', are skipped, so the next
    // Save does not write them back.
    if (!inSection || eq == std::string::npos) continue;
    // Splits at the first '=', so a value may contain more of them. Trimming comes before
    // decoding, or escaped edge blanks would be stripped too. A repeated key keeps its last value.
    store_[section][Decode(Trim(t.substr(0, eq)))] = Decode(Trim(t.substr(eq + 1)));
  }
}

bool IniSettings::Save() const {
  std::ostringstream out;
  {
    // Held only while the text is built, so readers do not wait for the disk.
    std::lock_guard lock(mutex_);
    for (auto& [name, keys] : store_) {
      out << '[' << Encode(name, true) << "]\n";
      for (auto& [k, v] : keys) out << Encode(k, true) << '=' << Encode(v, false) << '\n';
      out << '\n';
    }
  }
  size_t slash = path_.find_last_of('/');
  if (slash != std::string::npos && !MakeDirs(path_.substr(0, slash))) return false;
  // SafeFileWriter replaces the file only at Commit, so a failed write leaves the previous
  // settings on disk.
  try {
    SafeFileWriter file(path_.c_str());
    std::string data = out.str();
    file.File().Write(data.data(), static_cast<UINT>(data.size()));
    file.Commit();
  } catch (const CException&) {
    return false;
  }
  return true;
}

bool IniSettings::WriteString(const char* section, const char* key, const char* value) {
  // The base call has released the mutex before Save takes it. When Save fails the result is
  // false, but the new value stays in memory.
  return MemorySettings::WriteString(section, key, value) && Save();
}

bool IniSettings::DeleteKey(const char* section, const char* key) {
  bool r = MemorySettings::DeleteKey(section, key);
  // Deleting a key that is not there leaves the file untouched.
  if (r) Save();
  return r;
}

bool IniSettings::DeleteSection(const char* section) {
  bool r = MemorySettings::DeleteSection(section);
  if (r) Save();
  return r;
}

std::string IniSettings::DefaultPath(const char* maker, const char* product) {
  std::string base;
  // A relative XDG_CONFIG_HOME is ignored; with HOME=/home/u the base is then "/home/u/.config".
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::string(h) + "/.config";
  } else {
    base = "/tmp";
  }
  return base + "/" + maker + "/" + product + ".ini";
}

// The reference does not keep the object alive: after SetProfile it is valid only if someone else
// still holds the old settings.
ISettings& Profile() { return *Current(); }

void SetProfile(std::shared_ptr<ISettings> settings) {
  // Null installs a fresh, empty memory store, so Profile can always dereference the pointer.
  Current() = settings ? std::move(settings) : std::make_shared<MemorySettings>();
}

CString GetProfileString(const char* section, const char* key, const char* def) {
  return Profile().GetString(section, key, def);
}

int GetProfileInt(const char* section, const char* key, int def) { return Profile().GetInt(section, key, def); }

// As the profile functions always did: no key deletes the section, no value the key.
bool WriteProfileString(const char* section, const char* key, const char* value) {
  // The comma discards the deletion's result: removing something absent still reports true.
  if (!key) return Profile().DeleteSection(section), true;
  if (!value) return Profile().DeleteKey(section, key), true;
  return Profile().WriteString(section, key, value);
}

bool WriteProfileInt(const char* section, const char* key, int value) { return Profile().WriteInt(section, key, value); }
