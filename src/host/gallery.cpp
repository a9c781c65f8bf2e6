// gallery.cpp -- the gallery's index, its folder, its list and the arguments that play a movie.
#include "host/gallery.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace vx {

namespace {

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

// Copies the file from to a new file to, which its owner may read and write whatever from allows.
// "" when it is copied, else the reason, as the system gave it for the call that failed: a copy
// cut short by a full disk says so (a copy by sendfile that writes less than the whole file tells
// no reason).
std::string copyFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return std::strerror(errno);
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    const int error = errno;
    ::close(in);
    return std::strerror(error);
  }
  const mode_t mode = (st.st_mode & 0777) | S_IRUSR | S_IWUSR;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return std::strerror(error);
  }
  int error = 0;
  char block[65536];
  for (;;) {
    const ssize_t got = ::read(in, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    for (ssize_t done = 0; done < got && error == 0;) {
      const ssize_t put = ::write(out, block + done, static_cast<size_t>(got - done));
      if (put < 0 && errno != EINTR) error = errno;
      if (put > 0) done += put;
    }
    if (error != 0) break;
  }
  // The mode as asked, whatever the umask took away: the run opens the copy to write.
  if (error == 0 && ::fchmod(out, mode) != 0) error = errno;
  if (::close(out) != 0 && error == 0) error = errno;
  ::close(in);
  return error == 0 ? "" : std::strerror(error);
}

}  // namespace

GalleryIndex parseGalleryIndex(const std::string& text) {
  GalleryIndex index;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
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
    if (!(fields >> e.name) || e.name[0] == '#') continue;
    if (!(fields >> e.movie >> e.palette >> e.image)) return fail("needs NAME MOVIE PALETTE IMAGE");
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
    char resolved[PATH_MAX];
    return ::realpath(candidate.c_str(), resolved) ? std::string(resolved) : candidate;
  }
  return "";
}

std::string executableDirectory() {
  char path[4096];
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
    text += "  " + e.name + std::string(width - e.name.size() + 2, ' ') + e.description + '\n';
  }
  text += "vortanex --gallery NAME plays one.\n";
  return text;
}

std::vector<std::string> galleryProgramArgs(const std::string& argv0, const std::string& directory,
                                            const GalleryEntry& entry) {
  auto path = [&](const std::string& name) { return name == "-" ? name : directory + "/" + name; };
  std::vector<std::string> args = {argv0, path(entry.movie), path(entry.palette),
                                   path(entry.image)};
  while (args.back() == "-") args.pop_back();
  return args;
}

std::vector<std::string> galleryCopyArgs(const std::string& argv0, const std::string& directory,
                                         const GalleryEntry& entry, const std::string& folder,
                                         std::string& error) {
  for (const std::string* name : {&entry.movie, &entry.palette, &entry.image}) {
    if (*name == "-") continue;
    const std::string from = directory + "/" + *name;
    // The copy is the user's to open for writing, whatever the gallery's files allow.
    if (const std::string why = copyFile(from, folder + "/" + *name); !why.empty()) {
      error = "cannot copy " + from + " to " + folder + ": " + why;
      return {};
    }
  }
  return galleryProgramArgs(argv0, folder, entry);
}

}  // namespace vx
