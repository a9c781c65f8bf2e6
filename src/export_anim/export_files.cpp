// export_files.cpp -- temporary output files and directories, put in place when complete.
#include "export_anim/export_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

namespace vx {

namespace {

std::string directoryOf(const std::string& path) {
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

// The folder a temporary file is made in, opened for the *at calls only (O_PATH needs no read
// permission, as making a file in it needs none; the page's file system has no O_PATH).
#if defined(O_PATH) && !defined(__EMSCRIPTEN__)
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

bool isPictureName(const std::string& name) {
  const size_t dot = name.size() >= 5 ? name.size() - 4 : 0;
  if (dot == 0 || name.compare(dot, 4, ".png") != 0) return false;
  return std::all_of(name.begin(), name.begin() + static_cast<long>(dot),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A hidden name for a temporary entry beside an output: ".vx-" and six random letters or digits.
std::string temporaryName(std::random_device& entropy) {
  static constexpr char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".vx-";
  for (int i = 0; i < 6; ++i) name += letters[entropy() % (sizeof letters - 1)];
  return name;
}

}  // namespace

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept {
  *this = std::move(other);
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    remove();
    std::swap(folder_, other.folder_);
    std::swap(file_, other.file_);
    std::swap(name_, other.name_);
    std::swap(path_, other.path_);
    std::swap(output_, other.output_);
  }
  return *this;
}

bool TemporaryFile::create(const std::string& output) {
  remove();
  const std::string directory = directoryOf(output);
  const int folder = ::open(directory.empty() ? "." : directory.c_str(), folderFlags);
  if (folder < 0) return false;
  std::random_device entropy;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = temporaryName(entropy);
    const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    ::fchmod(fd, 0666 & ~creationMask());
    folder_ = folder;
    file_ = fd;
    name_ = name;
    path_ = directory + name;
    output_ = output;
    return true;
  }
  const int error = errno;
  ::close(folder);
  errno = error;
  return false;
}

std::FILE* TemporaryFile::openForWriting() const {
  const int fd = held() ? ::dup(file_) : -1;
  if (fd < 0) return nullptr;
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

std::string TemporaryFile::nameThroughDescriptor() const {
  return "/proc/self/fd/" + std::to_string(file_);
}

bool TemporaryFile::commit() {
  if (!held()) {
    errno = ENOENT;
    return false;
  }
  if (::renameat(folder_, name_.c_str(), AT_FDCWD, output_.c_str()) != 0) {
    const int error = errno;
    remove();
    errno = error;
    return false;
  }
  name_.clear();  // the output's now: nothing to remove
  remove();
  return true;
}

void TemporaryFile::remove() {
  if (!held()) return;
  const int error = errno;
  if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
  ::close(file_);
  ::close(folder_);
  folder_ = -1;
  file_ = -1;
  name_.clear();
  path_.clear();
  output_.clear();
  errno = error;
}

bool TemporaryDirectory::create(const std::string& directory) {
  remove();
  const int parent = ::open(directory.c_str(), folderFlags);
  if (parent < 0) return false;
  std::random_device entropy;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = temporaryName(entropy);
    if (::mkdirat(parent, name.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      break;
    }
    const int temp =
        ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    // Only the directory made here: another put in its place at once is left alone.
    if (temp < 0 || ::fstat(temp, &st) != 0 || st.st_uid != ::geteuid()) {
      const int error = temp < 0 ? errno : EEXIST;
      if (temp >= 0) ::close(temp);
      ::close(parent);
      errno = error;
      return false;
    }
    ::fchmod(temp, 0777 & ~creationMask());
    directory_ = parent;
    temp_ = temp;
    name_ = name;
    path_ = directory + (directory.ends_with('/') ? "" : "/") + name;
    return true;
  }
  const int error = errno;
  ::close(parent);
  errno = error;
  return false;
}

std::FILE* TemporaryDirectory::createFile(const std::string& name) const {
  const int fd = held() ? ::openat(temp_, name.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)
                        : -1;
  if (fd < 0) {
    if (!held()) errno = ENOENT;
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    const int error = errno;
    ::close(fd);
    ::unlinkat(temp_, name.c_str(), 0);
    errno = error;
  }
  return file;
}

bool TemporaryDirectory::moveOut(const std::string& name) const {
  if (!held()) {
    errno = ENOENT;
    return false;
  }
#if defined(RENAME_NOREPLACE)
  if (::renameat2(temp_, name.c_str(), directory_, name.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system without the flag: a hard link fails where the name exists.
  if (::linkat(temp_, name.c_str(), directory_, name.c_str(), 0) == 0) {
    ::unlinkat(temp_, name.c_str(), 0);
    return true;
  }
  if (errno != EMLINK && errno != EPERM && errno != ENOSYS) return false;
  // Nor hard links (the web page's file system, which no other program writes): look, then
  // rename.
  struct stat st {};
  if (::fstatat(directory_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(temp_, name.c_str(), directory_, name.c_str()) == 0;
}

void TemporaryDirectory::removeMoved(const std::string& name) const {
  if (held()) ::unlinkat(directory_, name.c_str(), 0);
}

void TemporaryDirectory::remove() {
  if (!held()) return;
  const int error = errno;
  // Its files (it holds no directories), through its own descriptor.
  const int listed = ::dup(temp_);
  if (DIR* d = listed >= 0 ? ::fdopendir(listed) : nullptr) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") ::unlinkat(temp_, name.c_str(), 0);
    }
    ::closedir(d);
  } else if (listed >= 0) {
    ::close(listed);
  }
  // Its name, while that still stands for it.
  struct stat held {};
  struct stat named {};
  if (::fstat(temp_, &held) == 0 &&
      ::fstatat(directory_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
    ::unlinkat(directory_, name_.c_str(), AT_REMOVEDIR);
  }
  ::close(temp_);
  ::close(directory_);
  temp_ = -1;
  directory_ = -1;
  name_.clear();
  path_.clear();
  errno = error;
}

std::vector<std::string> numberedPictures(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(directory.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (isPictureName(e->d_name)) names.emplace_back(e->d_name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vx
