// gallery.cpp -- the gallery's index, its folder, its list and the arguments that play a movie.
#include "host/gallery.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace vx {

namespace {

// Reads the gallery's index, finds its folder and builds the argument list that plays an entry,
// either in place or from copies in another folder. parseGalleryIndex checks the names, and the
// later functions join them to a folder without checking again, so entries made any other way must
// keep the same rules.
bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isGalleryName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  for (const char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// A name inside the folder: no path separators, no "." or "..", at most 64 characters.
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name.size() <= 64 && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

}  // namespace

GalleryIndex parseGalleryIndex(const std::string& text) {
  GalleryIndex index;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // One bad line rejects the whole index: the entries read so far are dropped, and the caller gets
  // the line number and message alone.
  auto fail = [&](const std::string& message) {
    index.entries.clear();
    index.errorLine = number;
    index.error = message;
    return index;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    GalleryEntry e;
    // Blank lines and # lines are skipped after number has counted them, so errorLine matches the
    // file.
    if (!(fields >> e.name) || e.name[0] == '#') continue;
    if (!(fields >> e.movie >> e.palette >> e.image)) return fail("needs NAME MOVIE PALETTE IMAGE");
    // The description is the rest of the line, spaces included: "demo demo.mov - - A short tour"
    // gives no palette, no image and "A short tour".
    std::getline(fields >> std::ws, e.description);
    if (!isGalleryName(e.name)) return fail("bad name '" + e.name + "'");
    // A dash stands for none and passes as a plain name, so the movie, which an entry must have,
    // needs its own test.
    if (e.movie == "-" || !isPlainFileName(e.movie)) return fail("bad movie '" + e.movie + "'");
    if (!isPlainFileName(e.palette)) return fail("bad palette '" + e.palette + "'");
    if (!isPlainFileName(e.image)) return fail("bad image '" + e.image + "'");
    if (e.description.empty()) return fail("no description");
    for (const GalleryEntry& other : index.entries) {
      if (other.name == e.name) return fail("name '" + e.name + "' given twice");
    }
    index.entries.push_back(std::move(e));
  }
  return index;
}

std::string galleryDirectoryFor(const std::string& exeDirectory) {
  for (const char* relative : {"/../share/vortanex/gallery", "/gallery"}) {
    const std::string candidate = exeDirectory + relative;
    if (!isDirectory(candidate)) continue;
    char resolved[PATH_MAX];
    // Resolved so that the path carries no "/../"; if that fails, the unresolved path is used.
    return ::realpath(candidate.c_str(), resolved) ? std::string(resolved) : candidate;
  }
  return "";
}

std::string executableDirectory() {
  char path[4096];
  // readlink adds no end byte, so the string is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  const std::string exe(path, static_cast<size_t>(length));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : exe.substr(0, slash);
}

std::string galleryListText(const std::string& directory,
                            const std::vector<GalleryEntry>& entries) {
  std::string text = "The gallery (" + directory + "):\n";
  size_t width = 0;
  for (const GalleryEntry& e : entries) width = std::max(width, e.name.size());
  for (const GalleryEntry& e : entries) {
    // Names ab and demo give a width of 4: ab gets 4 spaces behind it, demo 2.
    text += "  " + e.name + std::string(width - e.name.size() + 2, ' ') + e.description + '\n';
  }
  text += "vortanex --gallery NAME plays one.\n";
  return text;
}

std::vector<std::string> galleryProgramArgs(const std::string& argv0, const std::string& directory,
                                            const GalleryEntry& entry) {
  // Arguments count by position, so a dash in the middle stays and only trailing ones go: movie
  // and image without a palette give argv0, movie, -, image; a movie alone gives argv0 and movie.
  auto path = [&](const std::string& name) { return name == "-" ? name : directory + "/" + name; };
  std::vector<std::string> args = {argv0, path(entry.movie), path(entry.palette),
                                   path(entry.image)};
  while (args.back() == "-") args.pop_back();
  return args;
}

std::vector<std::string> galleryCopyArgs(const std::string& argv0, const std::string& directory,
                                         const GalleryEntry& entry, const std::string& folder,
                                         std::string& error) {
  namespace fs = std::filesystem;
  // The first failure ends the loop with an empty list and error set; copies already made stay,
  // and a later run overwrites them.
  for (const std::string* name : {&entry.movie, &entry.palette, &entry.image}) {
    if (*name == "-") continue;
    const fs::path from = fs::path(directory) / *name;
    const fs::path to = fs::path(folder) / *name;
    std::error_code failure;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, failure);
    // The copy is the user's to open for writing, whatever the gallery's files allow.
    if (!failure) {
      fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                      failure);
    }
    if (failure) {
      error = "cannot copy " + from.string() + " to " + folder + ": " + failure.message();
      return {};
    }
  }
  return galleryProgramArgs(argv0, folder, entry);
}

}  // namespace vx
