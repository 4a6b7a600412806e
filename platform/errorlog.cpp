/*
 * Writes each error to standard error at once and keeps the latest 100 until TakeLoggedErrors
 * collects them.
 */
#include "platform/errorlog.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

// Built on first use, so logging also works from another file's static initialisers.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<std::string>& Logged() {
  static std::vector<std::string> logged;
  return logged;
}

}  // namespace

void LogError(const std::string& text) {
  std::fprintf(stderr, "quillomar: error: %s\n", text.c_str());
  const std::lock_guard<std::mutex> guard(Lock());
  // A program that runs long keeps the latest only.
  if (Logged().size() >= 100) Logged().erase(Logged().begin());
  Logged().push_back(text);
}

std::vector<std::string> TakeLoggedErrors() {
  const std::lock_guard<std::mutex> guard(Lock());
  std::vector<std::string> taken;
  // Swapping under the lock takes the texts and empties the log in one step.
  taken.swap(Logged());
  return taken;
}

}  // namespace platform
