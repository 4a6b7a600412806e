// tessrun: the nesting engine. The program starts it with argv (no shell) as
//   tessrun [--threads N] [--seed S] [--seconds T] MAINDIR WORKFILE CONTROLFILE
// MAINDIR is the installation folder (not used here); WORKFILE names everything else.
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

}  // namespace

int main(int argc, char** argv) {
  tess::JobOptions o;
  int i = 1;
  for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    double v;
    if (!std::strcmp(argv[i], "--threads") && Number(argv[i + 1], 1, 1024, v)) o.threads = static_cast<int>(v);
    else if (!std::strcmp(argv[i], "--seed") && Number(argv[i + 1], 0, 1e15, v)) o.seed = static_cast<std::uint64_t>(v);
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
