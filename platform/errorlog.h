// Faults of the program's own making that it goes on past (a resource it asks for and
// does not have): each is written to standard error and kept, so that a test that
// walks the windows can fail on them.
#pragma once

#include <string>
#include <vector>

namespace platform {

void LogError(const std::string& text);
// The errors logged since the last call, oldest first.
std::vector<std::string> TakeLoggedErrors();

}  // namespace platform
