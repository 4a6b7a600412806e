// Where the running program's file is.
#pragma once

#include <string>

// The program file's full path; "" when the system does not tell.
std::string ProgramFilePath();
