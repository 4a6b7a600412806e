// The clipboard: formats registered by name, each holding a block of bytes. Core code
// talks to the service in force; the desktop installs one over the system clipboard,
// tests and headless runs use the memory one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  // Drops every format and starts a new content.
  virtual void Empty() = 0;
  // Adds a format to the current content (replacing that format's bytes).
  virtual void SetData(UINT format, std::vector<std::uint8_t> bytes) = 0;
  virtual bool IsFormatAvailable(UINT format) const = 0;
  virtual std::optional<std::vector<std::uint8_t>> GetData(UINT format) const = 0;
  // Changes with every Empty and SetData, so an owner can tell whether its content
  // is still the one on the clipboard.
  virtual std::uint64_t GetSequenceNumber() const = 0;
};

class MemoryClipboard : public ClipboardService {
 public:
  void Empty() override;
  void SetData(UINT format, std::vector<std::uint8_t> bytes) override;
  bool IsFormatAvailable(UINT format) const override;
  std::optional<std::vector<std::uint8_t>> GetData(UINT format) const override;
  std::uint64_t GetSequenceNumber() const override { return seq_; }

 private:
  std::vector<std::pair<UINT, std::vector<std::uint8_t>>> data_;
  std::uint64_t seq_ = 0;
};

// The service in force: the installed one, else a process-wide memory clipboard.
ClipboardService& Clipboard();
// Installs a service (not owned) or, with null, goes back to the memory clipboard.
void SetClipboard(ClipboardService* service);

// The name a format was registered under, empty for an unknown id.
std::string ClipboardFormatName(UINT format);

}  // namespace platform

// The same name always gives the same id, from 0xC000 up; 0 for an empty name.
UINT RegisterClipboardFormat(const char* name);
