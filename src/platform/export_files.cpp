// export_files.cpp -- temporary output files, renamed over the output's name when complete.
#include "platform/export_files.h"

#include <unistd.h>

#include <cstdio>

namespace vx {

// Builds a scratch name in the output's own directory, so the later rename stays within one
// directory and replaces the output in one step.
std::string temporaryPathBeside(const std::string& path) {
  static unsigned counter = 0;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // For "out/a.png", process 41 and a first call this gives "out/.a.png.41.1.part".
  return dir + "." + base + "." + std::to_string(getpid()) + "." + std::to_string(++counter) +
         ".part";
}

bool commitTemporary(const std::string& temp, const std::string& path) {
  if (std::rename(temp.c_str(), path.c_str()) == 0) return true;
  // A failed rename leaves any older file at path untouched.
  std::remove(temp.c_str());
  return false;
}

}  // namespace vx
