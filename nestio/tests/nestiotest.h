// What the tests of the nesting exchange files share: whole files read, small closed
// polygons, a folder of a test's own and a process id that no process has.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "geometry/cpoly.h"

namespace nestiotest {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The points, closed by the first again.
inline CPoly Poly(std::initializer_list<point2d> pts) {
  CPoly p;
  for (const point2d& q : pts) p.Add(q);
  p.Add(*pts.begin());
  return p;
}

// A folder of its own under the system's temporary folder, removed with its files.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/qm-nest-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A pid that no process has: a child that has been waited for.
inline pid_t DeadPid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  int st;
  waitpid(child, &st, 0);
  return child;
}

}  // namespace nestiotest
