// movie_kept.cpp -- the end-of-run line about the movie, and the next free movie name.
#include "host/movie_kept.h"

#include <sys/stat.h>

#include <cstdio>

#include "pc/dos_files.h"

namespace vx {

std::string movieKeptLine(const ProgramStatus& status, const std::string& folder) {
  if (!status.movieSaved.empty()) {
    std::string path = status.movieSaved;
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    if (path.front() != '/' && !folder.empty()) {
      path = folder + (folder.back() == '/' ? "" : "/") + path;
    }
    return "Movie saved as " + path;
  }
  if (status.savesRecording) return "The movie could not be saved";
  if (status.created) return "Nothing was saved (F10 saves while creating)";
  return "";
}

std::string nextFreeMovieName(const std::string& folder) {
  for (int n = 1; n <= 9999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "VTX%04d.MOV", n);
    struct stat st {};
    const std::string path = resolveDosPath(folder.empty() ? name : folder + "/" + name);
    if (::lstat(path.c_str(), &st) != 0) return name;  // a dangling link is taken, too
  }
  return "";
}

}  // namespace vx
