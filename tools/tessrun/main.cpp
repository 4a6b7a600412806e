// tessrun: the nesting engine. The program starts it with argv (no shell) as
//   tessrun [--threads N] [--seed S] [--seconds T] MAINDIR WORKFILE CONTROLFILE
// MAINDIR is the installation folder (not used here); WORKFILE names everything else.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "tools/tessrun/job.h"

namespace {

// Older callers replaced every blank by '#': take such a name back when the name as
// given does not exist.
std::string Path(const char* arg) {
  std::string p(arg);
  struct stat st;
  if (stat(p.c_str(), &st) == 0 || p.find('#') == std::string::npos) return p;
  std::string blanks = p;
  for (char& c : blanks)
    if (c == '#') c = ' ';
  return stat(blanks.c_str(), &st) == 0 ? blanks : p;
}

int Usage() {
  std::fprintf(stderr, "usage: tessrun [--threads N] [--seed S] [--seconds T] MAINDIR WORKFILE CONTROLFILE\n");
  return 2;
}

bool Number(const char* s, double lo, double hi, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end && *end == '\0' && out >= lo && out <= hi;
}

// Decimal digits only, within 64 bits.
bool Seed(const char* s, std::uint64_t& out) {
  if (!*s || std::strspn(s, "0123456789") != std::strlen(s)) return false;
  errno = 0;
  out = std::strtoull(s, nullptr, 10);
  return errno != ERANGE;
}

}  // namespace

int main(int argc, char** argv) {
  tess::JobOptions o;
  int i = 1;
  for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    double v;
    std::uint64_t seed;
    if (!std::strcmp(argv[i], "--threads") && Number(argv[i + 1], 1, 1024, v) && v == std::floor(v)) o.threads = static_cast<int>(v);
    else if (!std::strcmp(argv[i], "--seed") && Seed(argv[i + 1], seed)) o.seed = seed;
    else if (!std::strcmp(argv[i], "--seconds") && Number(argv[i + 1], 0, 1e6, v)) o.seconds = v;
    else return Usage();
  }
  if (argc - i != 3) return Usage();
  o.workFile = Path(argv[i + 1]);
  o.controlFile = Path(argv[i + 2]);
  std::string message;
  const int status = tess::RunJob(o, message);
  std::fprintf(status == 0 ? stdout : stderr, "%s\n", message.c_str());
  return status;
}
