// host_start.cpp -- the desktop folder and the gallery, set up before the program runs.
#include "host/host_start.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

#include "host/movie_kept.h"
#include "io/file_text.h"
#include "io/safe_text.h"
#include "show/gallery.h"
#include "show/show_run.h"

namespace vx {

namespace {

// Far more than an index of every movie there could be.
constexpr size_t maxGalleryIndexBytes = 1 << 20;

int failWith(int code, const std::string& message) {
  std::cerr << "vortanex: " << message << '\n';
  return code;
}

// Changes into the desktop folder, made on first start; the reason when it cannot.
std::optional<std::string> enterDesktopFolder() {
  const std::string folder = desktopFolder();
  if (folder.empty()) return "no home folder to work in";
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    return "cannot make the folder " + escapedText(folder) + ": " + std::strerror(errno);
  }
  if (::chdir(folder.c_str()) != 0) {
    return "cannot work in the folder " + escapedText(folder) + ": " + std::strerror(errno);
  }
  return std::nullopt;
}

// The files an entry plays must be there as files: a movie that is not would be recorded anew, into
// the gallery's folder. Returns the message for the first one that is not.
std::optional<std::string> missingGalleryFile(const std::string& directory,
                                              const GalleryEntry& entry) {
  const std::pair<const char*, const std::string*> files[] = {
      {"movie", &entry.movie}, {"palette", &entry.palette}, {"image", &entry.image}};
  for (const auto& [what, name] : files) {
    if (*name == "-") continue;
    struct stat st {};
    const std::string shown = std::string("the gallery's ") + what + " " + *name;
    if (::stat((directory + "/" + *name).c_str(), &st) != 0) return shown + " is missing";
    if (!S_ISREG(st.st_mode)) return shown + " is not a regular file";
  }
  return std::nullopt;
}

std::optional<int> startGallery(HostOptions& options, TemporaryFolder& copies) {
  const std::string directory = galleryDirectoryFor(executableDirectory());
  if (directory.empty()) return failWith(2, "no gallery beside this program");
  const std::string indexPath = directory + "/" + galleryIndexName;
  const FileText file = readFileText(indexPath, maxGalleryIndexBytes);
  if (file.result != FileText::Result::read) {
    const std::string why = file.result == FileText::Result::tooLarge ? "too large" : file.why;
    return failWith(2, "cannot read " + escapedText(indexPath) + ": " + why);
  }
  const GalleryIndex index = parseGalleryIndex(file.text);
  if (index.errorLine != 0) {
    return failWith(2, escapedText(indexPath) + " line " + std::to_string(index.errorLine) + ": " +
                           index.error);
  }
  if (!options.galleryName) {
    std::cout << galleryListText(directory, index.entries);
    return 0;
  }
  for (const GalleryEntry& entry : index.entries) {
    if (entry.name == *options.galleryName) {
      if (const std::optional<std::string> missing = missingGalleryFile(directory, entry)) {
        return failWith(2, *missing);
      }
      std::string error;
      copies = TemporaryFolder::make("vortanex-gallery", error);
      if (!copies.path().empty()) {
        options.programArgs =
            galleryCopyArgs(options.programArgs[0], directory, entry, copies.path(), error);
      }
      if (!error.empty()) return failWith(2, escapedText(error));
      return std::nullopt;
    }
  }
  return failWith(2, "no movie '" + escapedText(*options.galleryName) +
                         "' in the gallery (vortanex --gallery lists them)");
}

}  // namespace

std::string homeFolder() {
  if (const char* env = std::getenv("HOME"); env && *env) return env;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
  return "";
}

std::string desktopFolder() {
  std::string home = homeFolder();
  if (home.empty()) return "";
  if (home.size() > 1 && home.back() == '/') home.pop_back();
  return (home == "/" ? "" : home) + "/VORTANEX";
}

std::optional<int> prepareHostStart(HostOptions& options, TemporaryFolder& copies,
                                    const StartNotice& notice) {
  if (options.desktop) {
    // A script named on the command line is read from where the command was given.
    if (options.scriptPath && !options.scriptPath->empty() && options.scriptPath->front() != '/') {
      char here[PATH_MAX];
      if (::getcwd(here, sizeof here))
        options.scriptPath = std::string(here) + "/" + *options.scriptPath;
    }
    if (const std::optional<std::string> why = enterDesktopFolder()) {
      const int code = failWith(1, *why);
      // Started from a menu, nobody reads standard error: the notice shows it too.
      if (notice) notice(*why);
      return code;
    }
    // Started without a movie (the menu's way): the run records into a new movie of its own,
    // saved at its end, so nothing made is lost.
    if (!options.gallery && !options.attract && !options.exportPath &&
        options.programArgs.size() == 1) {
      if (const std::string name = nextFreeMovieName(); !name.empty()) {
        options.programArgs.push_back(name);
      }
    }
  }
  if (options.gallery) return startGallery(options, copies);
  if (options.attract && !options.attractSeed) {
    // Said once, so that a show one liked can be asked for again.
    options.attractSeed = freshShowSeed();
    std::cerr << "vortanex: the show's seed is " << *options.attractSeed << " (vortanex --attract "
              << *options.attractSeed << " shows it again)\n";
  }
  return std::nullopt;
}

std::string showGalleryDirectory(const HostOptions& options) {
  return options.composedOnly ? "" : galleryDirectoryFor(executableDirectory());
}

}  // namespace vx
