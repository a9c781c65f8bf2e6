// export_files.cpp -- temporary output files and directories, put in place when complete.
#include "export/export_files.h"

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

// Creates outputs under temporary names and gives them their final name only when complete.
// TemporaryFile goes from create() through openForWriting() to commit(), and remove() ends it from
// whatever state it is in. It owns two descriptors, the folder and the file, and folder_ >= 0
// means both are held. Failure paths preserve errno across cleanup, since callers read the reason
// from it.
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
  // Requires at least one digit before the extension: "0012.png" puts dot at 4, while ".png" alone
  // gives 0 and is refused.
  const size_t dot = name.size() >= 5 ? name.size() - 4 : 0;
  if (dot == 0 || name.compare(dot, 4, ".png") != 0) return false;
  return std::all_of(name.begin(), name.begin() + static_cast<long>(dot),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept {
  *this = std::move(other);
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    // Dropping the own file first leaves this object empty, so the swaps hand that empty state to
    // other and its destructor removes nothing.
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
  static constexpr char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name = ".vx-";
    // The subtracted 1 keeps the string's terminating zero out of the 62 choices.
    for (int i = 0; i < 6; ++i) name += letters[entropy() % (sizeof letters - 1)];
    // O_EXCL refuses an existing name, so no other file is opened by accident; EEXIST just leads
    // to another random name. The mode stays 0600 until fchmod widens it, to 0644 with a umask of
    // 022.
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
  // The stream gets a duplicate, so fclose leaves file_ open for later use. Both share one file
  // offset, which is why it is set back to 0 below.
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
  // The old name is resolved in the held folder, the output's in the current directory if
  // relative. An existing output file is replaced in one step.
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
  // After a successful commit name_ is empty, so only the descriptors are closed and the finished
  // output stays.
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

std::string createTemporaryDirectoryIn(const std::string& directory) {
  // mkdtemp overwrites the six X characters in place, so pattern becomes the real path.
  std::string pattern = directory + (directory.ends_with('/') ? "" : "/") + ".vx-XXXXXX";
  if (!::mkdtemp(pattern.data())) return "";
  ::chmod(pattern.c_str(), 0777 & ~creationMask());
  return pattern;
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
  // readdir gives no particular order. Sorting compares text, which matches number order for names
  // of equal length: "0009.png" comes before "0010.png".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vx
