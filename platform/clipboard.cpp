/*
 * Gives clipboard format names their ids and supplies the in-memory clipboard used while no other
 * service is installed. Registration and name lookup share one list of names, guarded by a mutex
 * that covers that list alone.
 */
#include "platform/clipboard.h"

#include <algorithm>
#include <mutex>

namespace platform {

namespace {
// An id is this base plus the name's position in the list, so the third name registered gets
// 0xC002.
constexpr UINT kFirstFormat = 0xC000;

std::mutex& FormatMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::string>& FormatNames() {
  static std::vector<std::string> names;
  return names;
}

ClipboardService* installed = nullptr;
}  // namespace

void MemoryClipboard::Empty() {
  data_.clear();
  ++seq_;
}

void MemoryClipboard::SetData(UINT format, std::vector<std::uint8_t> bytes) {
  // Keeps one entry per format: known formats have their bytes replaced in place.
  auto it = std::find_if(data_.begin(), data_.end(), [&](const auto& e) { return e.first == format; });
  if (it != data_.end())
    it->second = std::move(bytes);
  else
    data_.emplace_back(format, std::move(bytes));
  ++seq_;
}

bool MemoryClipboard::IsFormatAvailable(UINT format) const {
  return std::any_of(data_.begin(), data_.end(), [&](const auto& e) { return e.first == format; });
}

std::optional<std::vector<std::uint8_t>> MemoryClipboard::GetData(UINT format) const {
  // Hands out a copy of the bytes. A format stored with no bytes gives an empty vector, an absent
  // one nullopt.
  for (const auto& e : data_)
    if (e.first == format) return e.second;
  return std::nullopt;
}

ClipboardService& Clipboard() {
  // Keeps its content while another service is installed.
  static MemoryClipboard memory;
  return installed ? *installed : memory;
}

void SetClipboard(ClipboardService* service) { installed = service; }

std::string ClipboardFormatName(UINT format) {
  std::lock_guard<std::mutex> g(FormatMutex());
  const auto& names = FormatNames();
  // The lower bound is tested first so that the unsigned subtraction cannot wrap.
  if (format < kFirstFormat || format - kFirstFormat >= names.size()) return {};
  return names[format - kFirstFormat];
}

}  // namespace platform

UINT RegisterClipboardFormat(const char* name) {
  if (!name || !*name) return 0;
  std::lock_guard<std::mutex> g(platform::FormatMutex());
  auto& names = platform::FormatNames();
  // Names are compared exactly, case included. The list only grows, so an id stays valid for the
  // life of the process.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return platform::kFirstFormat + static_cast<UINT>(i);
  names.emplace_back(name);
  return platform::kFirstFormat + static_cast<UINT>(names.size() - 1);
}
