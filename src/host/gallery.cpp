// gallery.cpp -- the gallery's index, its folder, its list and the arguments that play a movie.
#include "host/gallery.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/files_together.h"

namespace vx {

namespace {

// Turns an index text into checked entries, finds the folder their files are in, and builds the
// argument list that plays one, from the gallery itself or from copies elsewhere. The name checks
// made while parsing let the later steps join folder and file name with a bare "/". A "-" passes
// those checks for a palette or an image, and both argument builders treat it as no file.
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

// The whole of a regular file. 0 or the errno of the failure.
int readWhole(const std::string& path, std::vector<uint8_t>& bytes) {
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the check of the file
  // type then refuses it with EINVAL.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat st {};
  // Asked of the open descriptor, so the file checked is the one read even if the name changes
  // meanwhile.
  int failure = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  bytes.clear();
  uint8_t block[16384];
  while (failure == 0) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = errno;
    if (n <= 0) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  ::close(fd);
  return failure;
}

}  // namespace

GalleryIndex parseGalleryIndex(const std::string& text) {
  GalleryIndex index;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& message) {
    // One bad line discards the entries before it too, so a caller gets a whole index or none.
    index.entries.clear();
    index.errorLine = number;
    index.error = message;
    return index;
  };
  while (std::getline(lines, line)) {
    ++number;
    // Takes the carriage return off a CR LF line, which would otherwise end up in the description.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    GalleryEntry e;
    // Extraction skips leading blanks, so an indented '#' also starts a comment.
    if (!(fields >> e.name) || e.name[0] == '#') continue;
    if (!(fields >> e.movie >> e.palette >> e.image)) return fail("needs NAME MOVIE PALETTE IMAGE");
    // With nothing after the image, getline fails and the description stays empty, which is
    // refused below.
    std::getline(fields >> std::ws, e.description);
    if (!isGalleryName(e.name)) return fail("bad name '" + e.name + "'");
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
    // Resolving takes the ".." out of the installed candidate, so the list and the paths show the
    // real folder.
    char resolved[PATH_MAX];
    return ::realpath(candidate.c_str(), resolved) ? std::string(resolved) : candidate;
  }
  return "";
}

std::string executableDirectory() {
  char path[4096];
  // readlink writes no terminating zero; the string is built from the returned length instead.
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
    // Descriptions line up two blanks past the longest name: with width 8, a name of 5 gets 8 - 5
    // + 2 = 5 blanks.
    text += "  " + e.name + std::string(width - e.name.size() + 2, ' ') + e.description + '\n';
  }
  text += "vortanex --gallery NAME plays one.\n";
  return text;
}

std::vector<std::string> galleryProgramArgs(const std::string& argv0, const std::string& directory,
                                            const GalleryEntry& entry) {
  auto path = [&](const std::string& name) { return name == "-" ? name : directory + "/" + name; };
  // Only trailing "-" words are dropped: a movie with neither file leaves two arguments, but a "-"
  // palette before an image stays to hold its place.
  std::vector<std::string> args = {argv0, path(entry.movie), path(entry.palette),
                                   path(entry.image)};
  while (args.back() == "-") args.pop_back();
  return args;
}

std::vector<std::string> galleryCopyArgs(const std::string& argv0, const std::string& directory,
                                         const GalleryEntry& entry, const std::string& folder,
                                         std::string& error) {
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<FileToWrite> copies;
  // The copies point at elements of this vector, so it must not reallocate while they are added;
  // there are at most three.
  bytes.reserve(3);
  for (const std::string* name : {&entry.movie, &entry.palette, &entry.image}) {
    if (*name == "-") continue;
    const std::string from = directory + "/" + *name;
    bytes.emplace_back();
    // Every file is read before the first is written, so an unreadable one leaves the folder
    // untouched.
    if (const int failure = readWhole(from, bytes.back())) {
      error = "cannot copy " + from + " to " + folder + ": " + std::strerror(failure);
      return {};
    }
    copies.push_back({folder + "/" + *name, &bytes.back()});
  }
  // The copies are new files of the user's, whatever the gallery's files allow; all of them or
  // none.
  const FilesWritten written = writeFilesTogether(copies, ExistingFile::replace);
  if (written.failure != 0) {
    // The failed path begins with folder; cutting that off leaves "/NAME", which after directory
    // names the source file.
    error = "cannot copy " + directory + written.path.substr(folder.size()) + " to " + folder +
            ": " + std::strerror(written.failure);
    return {};
  }
  return galleryProgramArgs(argv0, folder, entry);
}

}  // namespace vx
