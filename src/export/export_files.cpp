// export_files.cpp -- temporary output files and directories, put in place when complete.
#include "export/export_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace vx {

namespace {

// Creates temporaries where their output will go and puts finished files in place by renaming,
// which works only within one file system. mkstemp and mkdtemp create private entries, so both
// creators then set the mode the umask allows. The directory helpers treat a directory that cannot
// be opened as having no files.
std::string directoryOf(const std::string& path) {
  // The slash is kept so that a name can be appended directly: "out/a.gif" gives "out/", and
  // "a.gif" gives "".
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Read once, before any encoder starts threads (umask can only be read by setting it).
mode_t creationMask() {
  static const mode_t mask = [] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return mask;
}

bool isPictureName(const std::string& name) {
  // The shortest match has five characters, one digit and ".png"; dot is 0 for anything shorter.
  const size_t dot = name.size() >= 5 ? name.size() - 4 : 0;
  if (dot == 0 || name.compare(dot, 4, ".png") != 0) return false;
  return std::all_of(name.begin(), name.begin() + static_cast<long>(dot),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string createTemporaryBeside(const std::string& path) {
  std::string pattern = directoryOf(path) + ".vx-XXXXXX";
  // mkstemp replaces the X's in place, so pattern then holds the real name.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return "";
  ::fchmod(fd, 0666 & ~creationMask());
  ::close(fd);
  return pattern;
}

std::string createTemporaryDirectoryIn(const std::string& directory) {
  std::string pattern = directory + (directory.ends_with('/') ? "" : "/") + ".vx-XXXXXX";
  if (!::mkdtemp(pattern.data())) return "";
  ::chmod(pattern.c_str(), 0777 & ~creationMask());
  return pattern;
}

bool commitTemporary(const std::string& temp, const std::string& path) {
  if (std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

void removeDirectoryOfFiles(const std::string& directory) {
  if (DIR* d = ::opendir(directory.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") ::unlink((directory + "/" + name).c_str());
    }
    ::closedir(d);
  }
  ::rmdir(directory.c_str());
}

std::vector<std::string> numberedPictures(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(directory.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (isPictureName(e->d_name)) names.emplace_back(e->d_name);
    }
    ::closedir(d);
  }
  // readdir promises no order. The sort is by text, which follows the numbers while all names have
  // equally many digits.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vx
