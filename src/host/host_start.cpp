// host_start.cpp -- the desktop folder and the gallery, set up before the program runs.
#include "host/host_start.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include "host/gallery.h"
#include "host/movie_kept.h"

namespace vx {

namespace {

int failWith(int code, const std::string& message) {
  std::cerr << "vortanex: " << message << '\n';
  return code;
}

std::optional<int> enterDesktopFolder() {
  const std::string folder = desktopFolder();
  if (folder.empty()) return failWith(1, "no home folder to work in");
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    return failWith(1, "cannot make the folder " + folder + ": " + std::strerror(errno));
  }
  if (::chdir(folder.c_str()) != 0) {
    return failWith(1, "cannot work in the folder " + folder + ": " + std::strerror(errno));
  }
  return std::nullopt;
}

std::optional<int> startGallery(HostOptions& options) {
  const std::string directory = galleryDirectoryFor(executableDirectory());
  if (directory.empty()) return failWith(2, "no gallery beside this program");
  const std::string indexPath = directory + "/" + galleryIndexName;
  std::ifstream file(indexPath, std::ios::binary);
  if (!file) return failWith(2, "cannot read " + indexPath);
  const GalleryIndex index =
      parseGalleryIndex({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
  if (index.errorLine != 0) {
    return failWith(2, indexPath + " line " + std::to_string(index.errorLine) + ": " + index.error);
  }
  if (!options.galleryName) {
    std::cout << galleryListText(directory, index.entries);
    return 0;
  }
  for (const GalleryEntry& entry : index.entries) {
    if (entry.name == *options.galleryName) {
      options.programArgs = galleryProgramArgs(options.programArgs[0], directory, entry);
      return std::nullopt;
    }
  }
  return failWith(
      2, "no movie '" + *options.galleryName + "' in the gallery (vortanex --gallery lists them)");
}

}  // namespace

std::string desktopFolder() {
  std::string home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
    home = user->pw_dir;
  }
  if (home.empty()) return "";
  if (home.size() > 1 && home.back() == '/') home.pop_back();
  return (home == "/" ? "" : home) + "/VORTANEX";
}

std::optional<int> prepareHostStart(HostOptions& options) {
  if (options.desktop) {
    // A script named on the command line is read from where the command was given.
    if (options.scriptPath && !options.scriptPath->empty() && options.scriptPath->front() != '/') {
      char here[PATH_MAX];
      if (::getcwd(here, sizeof here))
        options.scriptPath = std::string(here) + "/" + *options.scriptPath;
    }
    if (const std::optional<int> end = enterDesktopFolder()) return end;
    // Started without a movie (the menu's way): the run records into a new movie of its own,
    // saved at its end, so nothing made is lost.
    if (!options.gallery && !options.exportPath && options.programArgs.size() == 1) {
      if (const std::string name = nextFreeMovieName(); !name.empty()) {
        options.programArgs.push_back(name);
      }
    }
  }
  if (options.gallery) return startGallery(options);
  return std::nullopt;
}

}  // namespace vx
