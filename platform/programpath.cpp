/*
 * Asks Linux for the running program's path through the /proc/self/exe link.
 */
#include "platform/programpath.h"

#include <filesystem>

std::string ProgramFilePath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}
