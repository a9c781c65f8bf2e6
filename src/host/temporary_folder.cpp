// temporary_folder.cpp -- a folder made by mkdtemp and locked, removed with its files; stale
// folders of killed runs removed at the next start.
#include "host/temporary_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "pc/dos_files.h"

namespace vx {

namespace {

// Deeper than any folder of the program's: a stale folder's removal goes no further.
constexpr int deepestFolder = 16;

std::string temporaryParent() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// The names in the folder open as fd, without "." and "..".
std::vector<std::string> namesIn(int fd) {
  std::vector<std::string> names;
  const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return names;
  DIR* dir = ::fdopendir(listed);
  if (dir == nullptr) {
    ::close(listed);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// Removes everything in the folder open as fd: links as links, folders by their own
// descriptors (opened without following a link), never a path looked up from the top again.
void removeContents(int fd, int depth) {
  for (const std::string& name : namesIn(fd)) {
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      ::unlinkat(fd, name.c_str(), 0);
      continue;
    }
    if (depth >= deepestFolder) continue;
    const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) continue;
    removeContents(sub, depth + 1);
    ::close(sub);
    ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
  }
}

// STEM-XXXXXX for one of the program's stems, as mkdtemp makes them.
bool isTemporaryFolderName(const std::string& name) {
  for (const std::string stem : temporaryFolderStems) {
    if (name.size() != stem.size() + 7 || name.compare(0, stem.size(), stem) != 0 ||
        name[stem.size()] != '-') {
      continue;
    }
    bool suffix = true;
    for (size_t i = stem.size() + 1; i < name.size(); ++i) {
      const char c = name[i];
      suffix =
          suffix && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    }
    if (suffix) return true;
  }
  return false;
}

}  // namespace

int removeStaleFolders(const std::string& parent) {
  const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) return 0;
  int removed = 0;
  for (const std::string& name : namesIn(parentFd)) {
    if (!isTemporaryFolderName(name)) continue;
    const int fd =
        ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;  // a link, a file, gone
    struct stat st {};
    // Another user's folder, or one whose owner holds its lock: not stale.
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    removeContents(fd, 0);
    // Only while the name still stands for the folder emptied.
    struct stat now {};
    if (::fstatat(parentFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == st.st_dev && now.st_ino == st.st_ino &&
        ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0) {
      ++removed;
    }
    ::close(fd);
  }
  ::close(parentFd);
  return removed;
}

TemporaryFolder TemporaryFolder::make(const std::string& stem, std::string& error) {
  const std::string parent = temporaryParent();
#if !defined(__EMSCRIPTEN__)
  // (The page's file system is its own: no other run leaves a folder there.)
  removeStaleFolders(parent);
#endif
  // Made under a hidden name and locked before it takes its own: a start removing stale folders
  // at the same moment never sees it unlocked.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string hidden = parent + "/." + stem + "-XXXXXX";
    if (::mkdtemp(hidden.data()) == nullptr) break;
    const int fd = ::open(hidden.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      ::rmdir(hidden.c_str());
      break;
    }
    // A file system without locks: no start can lock it either, so none removes it.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const size_t slash = hidden.rfind('/');
    std::string path = hidden.substr(0, slash + 1) + hidden.substr(slash + 2);
    if (renameNoReplace(hidden, path)) return TemporaryFolder(std::move(path), fd);
    const int failure = errno;
    ::rmdir(hidden.c_str());
    ::close(fd);
    errno = failure;
    if (failure != EEXIST) break;
  }
  error = "cannot make a folder in " + parent + ": " + std::strerror(errno);
  return {};
}

TemporaryFolder::~TemporaryFolder() {
  remove();
}

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept
    : path_(std::exchange(other.path_, std::string())), fd_(std::exchange(other.fd_, -1)) {}

TemporaryFolder& TemporaryFolder::operator=(TemporaryFolder&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::exchange(other.path_, std::string());
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void TemporaryFolder::remove() {
  if (fd_ >= 0) {
    removeContents(fd_, 0);
    ::rmdir(path_.c_str());
    ::close(fd_);  // the lock goes last
  }
  fd_ = -1;
  path_.clear();
}

}  // namespace vx
