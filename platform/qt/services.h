// The Qt backends of the platform's services: message boxes (QMessageBox), file
// dialogs (QFileDialog), the clipboard with formats by name (QClipboard) and the
// settings (QSettings, INI, in the user's XDG config folder under the maker's key).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/clipboard.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/settings.h"

class QSettings;

namespace qt {

class QtMessageBoxes : public platform::MessageBoxService {
 public:
  int Show(const platform::MessageBoxRequest& request) override;
};

class QtFileDialogs : public platform::FileDialogService {
 public:
  bool Show(const platform::FileDialogRequest& request, std::vector<CString>& paths, int& filterIndex) override;
};

// Each registered format travels as the MIME type "application/x-quillomar-" and its
// name, percent-encoded.
class QtClipboard : public platform::ClipboardService {
 public:
  QtClipboard();
  ~QtClipboard() override;
  void Empty() override;
  void SetData(UINT format, std::vector<std::uint8_t> bytes) override;
  bool IsFormatAvailable(UINT format) const override;
  std::optional<std::vector<std::uint8_t>> GetData(UINT format) const override;
  std::uint64_t GetSequenceNumber() const override { return seq_; }
  static QString MimeTypeOf(UINT format);

 private:
  std::map<UINT, std::vector<std::uint8_t>> ours_;
  std::uint64_t seq_ = 0;
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

// Sections and keys compare without regard to case, as the registry's do; a section
// "A\B" is the group "A/B". Every write is saved at once. Strings are Windows-1252
// bytes here and UTF-8 in the file.
class QtSettings : public ISettings {
 public:
  // The file of the maker's key: $XDG_CONFIG_HOME/<maker>/<product>.ini.
  QtSettings();
  explicit QtSettings(const QString& path);
  ~QtSettings() override;

  CString GetString(const char* section, const char* key, const char* def) const override;
  bool HasKey(const char* section, const char* key) const override;
  bool WriteString(const char* section, const char* key, const char* value) override;
  bool DeleteKey(const char* section, const char* key) override;
  bool DeleteSection(const char* section) override;
  std::vector<CString> GetKeys(const char* section) const override;
  QString FileName() const;

 private:
  // The stored spelling of a section's group (empty when it has none) and of a key.
  QString FindGroup(const char* section) const;
  QString FindKey(const QString& group, const char* key) const;
  std::unique_ptr<QSettings> s_;
};

}  // namespace qt
