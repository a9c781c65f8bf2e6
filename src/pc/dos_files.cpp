// dos_files.cpp -- DOS file services on the host file system. Each component of a name is
// matched case-insensitively (an exact match first) and "\" separates components, as the
// program's names expect. A created file is written to a temporary beside it and put in place
// at close only when every write succeeded, so a failed save keeps the file that was there.
#include "pc/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "pc/machine.h"

namespace vx {

namespace {

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The entry of dir that component names: itself when it exists, else the first (in byte order)
// that differs only in case, else the component unchanged (a file still to be created).
std::string matchEntry(const std::string& dir, const std::string& component) {
  if (component == "." || component == "..") return component;
  const std::string exact =
      dir.empty() ? component : (dir.back() == '/' ? dir : dir + "/") + component;
  struct stat st {};
  if (::lstat(exact.c_str(), &st) == 0) return component;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return component;
  std::string best;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (sameIgnoringCase(name, component) && (best.empty() || name < best)) best = name;
  }
  ::closedir(d);
  return best.empty() ? component : best;
}

// A name that stands for no file: a device, a FIFO, a socket (a FIFO opened for reading and
// writing would wait for ever, and a save would rename a file over the device).
constexpr int notAFile = -1;

enum class Step { open, create, transfer };

// The status number of every host error of a create, read, write or close, one row per cause;
// docs/behaviour.md lists them. A create that fails for a cause not listed reports 103 (the file is
// not open), a read, write or close the host's own number. An open of an existing file reports 103
// whatever the cause: files are opened for writing too, so a read-only one does not open either.
struct ErrorNumber {
  int hostError;
  int number;
};
constexpr ErrorNumber errorNumbers[] = {
    {ENOENT, statusNotOpen},         // a directory of the path is missing
    {ENOTDIR, statusNotOpen},        //
    {EACCES, statusNotOpen},         // a read-only file, a directory that may not be written
    {EPERM, statusNotOpen},          //
    {EMFILE, statusNotOpen},         // no free handle
    {ENFILE, statusNotOpen},         //
    {ENAMETOOLONG, statusNotOpen},   // a name longer than the file system takes
    {EROFS, statusWriteProtected},   // a read-only disk (mount)
    {EISDIR, statusAccessDenied},    // the name is a directory, also "." and ".."
    {notAFile, statusAccessDenied},  // the name is a device, a FIFO or a socket
    {ENOSPC, statusShortWrite},      // a full disk, also when not even the file fits
    {EDQUOT, statusShortWrite},      //
    {EEXIST, statusFileExists},      // a file that was to be new has been written meanwhile
};

int statusOf(int hostError, Step step) {
  if (step == Step::open) return statusNotOpen;
  for (const ErrorNumber& row : errorNumbers) {
    if (row.hostError == hostError) return row.number;
  }
  return step == Step::create ? statusNotOpen : hostError;
}

int fail(DosFile& file, Step step) {
  const int error = errno != 0 ? errno : EIO;
  file = DosFile{};
  return statusOf(error, step);
}

void splitPath(const std::string& path, std::string& dir, std::string& base) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
    base = path;
  } else {
    dir = slash == 0 ? "/" : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
}

// The mode a new file gets: that of the file it replaces, else 0666 less the umask.
mode_t modeFor(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A file put in place, in the list of the files saved: from the folder it was saved in, as a
// path of its own.
void noteSaved(const std::string& path) {
  std::filesystem::path absolute(path);
  if (absolute.is_relative()) {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error) return;
    absolute = here / absolute;
  }
  const std::string saved = absolute.lexically_normal().string();
  std::vector<std::string>& files = machine().filesSaved;
  if (std::find(files.begin(), files.end(), saved) == files.end()) files.push_back(saved);
}

}  // namespace

std::string resolveDosPath(const std::string& name) {
  std::string path = name;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  std::string resolved = (!path.empty() && path[0] == '/') ? "/" : "";
  size_t pos = 0;
  while (pos < path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    const std::string component = path.substr(pos, end - pos);
    pos = end + 1;
    if (component.empty()) continue;
    const std::string entry = matchEntry(resolved, component);
    if (!resolved.empty() && resolved.back() != '/') resolved.push_back('/');
    resolved += entry;
  }
  return resolved;
}

int dosOpenExisting(const std::string& name, DosFile& file) {
  file = DosFile{};
  const std::string path = resolveDosPath(name);
  errno = 0;
  // Not blocking: a FIFO must not hold the open up; it is refused below.
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (path.empty()) errno = ENOENT;
    return fail(file, Step::open);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = notAFile;
    return fail(file, Step::open);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.fd = fd;
  file.path = path;
  return 0;
}

int dosCreate(const std::string& name, DosFile& file) {
  file = DosFile{};
  const std::string path = resolveDosPath(name);
  std::string dir;
  std::string base;
  splitPath(path, dir, base);
  errno = 0;
  if (base.empty() || base == "." || base == "..") {
    errno = path.empty() ? ENOENT : EISDIR;
    return fail(file, Step::create);
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    // Creating over a directory or a read-only file fails, as a truncating create would; a
    // device or a FIFO is never replaced by a file.
    if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : notAFile;
      return fail(file, Step::create);
    }
    if (::access(path.c_str(), W_OK) != 0) return fail(file, Step::create);
  }
  // A short temporary name: any name that fits the directory fits its temporary too.
  std::string temp = (dir == "/" ? "" : dir) + "/.vx-XXXXXX";
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return fail(file, Step::create);
  temp = pattern.data();
  ::fchmod(fd, modeFor(path));
  file.fd = fd;
  file.forWriting = true;
  file.path = path;
  file.tempPath = temp;
  return 0;
}

int dosCreateNew(const std::string& name, DosFile& file) {
  const int status = dosCreate(name, file);
  file.mustBeNew = status == 0;
  return status;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
#if defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system without the flag: a hard link fails where the name exists.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno != EMLINK && errno != EPERM && errno != ENOSYS) return false;
  // Nor hard links (the web page's file system, which no other program writes): look, then
  // rename.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

int dosRead(DosFile& file, void* buffer, size_t size, size_t& got) {
  got = 0;
  if (file.fd < 0) return statusNotOpen;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (got < size) {
    const ssize_t n = ::read(file.fd, bytes + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return statusOf(errno, Step::transfer);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got < size ? statusShortRead : 0;
}

int dosWrite(DosFile& file, const void* buffer, size_t size) {
  if (file.fd < 0) return statusNotOpen;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(file.fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      file.writeFailed = true;
      return statusOf(errno, Step::transfer);
    }
    if (n == 0) {
      file.writeFailed = true;
      return statusShortWrite;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

bool dosEof(DosFile& file) {
  if (file.fd < 0) return true;
  struct stat st {};
  const off_t at = ::lseek(file.fd, 0, SEEK_CUR);
  if (at < 0 || ::fstat(file.fd, &st) != 0) return true;
  return at >= st.st_size;
}

int dosClose(DosFile& file) {
  if (file.fd < 0) return statusNotOpen;
  int status = 0;
  if (file.forWriting && !file.writeFailed) {
    if (::fsync(file.fd) != 0) status = statusOf(errno, Step::transfer);
  }
  if (::close(file.fd) != 0 && status == 0) status = statusOf(errno, Step::transfer);
  if (file.forWriting) {
    if (file.writeFailed || status != 0) {
      ::unlink(file.tempPath.c_str());
    } else if (file.mustBeNew ? !renameNoReplace(file.tempPath, file.path)
                              : ::rename(file.tempPath.c_str(), file.path.c_str()) != 0) {
      status = statusOf(errno, Step::transfer);
      ::unlink(file.tempPath.c_str());
    } else {
      noteSaved(file.path);
    }
  }
  file = DosFile{};
  return status;
}

}  // namespace vx
