// dos_files.cpp -- DOS file services on the host file system. Each component of a name is
// matched case-insensitively (an exact match first) and "\" separates components, as the
// program's names expect. A created file is written to a temporary beside it and put in place
// at close only when every write succeeded, so a failed save keeps the file that was there.
#include "pc/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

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

int fail(DosFile& file) {
  const int error = errno != 0 ? errno : EIO;
  file = DosFile{};
  return error;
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
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    if (path.empty()) errno = ENOENT;
    return fail(file);
  }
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
    return fail(file);
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    // Creating over a directory or a read-only file fails, as a truncating create would.
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return fail(file);
    }
    if (::access(path.c_str(), W_OK) != 0) return fail(file);
  }
  // A short temporary name: any name that fits the directory fits its temporary too.
  std::string temp = (dir == "/" ? "" : dir) + "/.vx-XXXXXX";
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return fail(file);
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
      return errno;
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
      return (errno == ENOSPC || errno == EDQUOT) ? statusShortWrite : errno;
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
    if (::fsync(file.fd) != 0) status = errno;
  }
  if (::close(file.fd) != 0 && status == 0) status = errno;
  if (file.forWriting) {
    if (file.writeFailed || status != 0) {
      ::unlink(file.tempPath.c_str());
    } else if (file.mustBeNew ? !renameNoReplace(file.tempPath, file.path)
                              : ::rename(file.tempPath.c_str(), file.path.c_str()) != 0) {
      status = errno == EEXIST ? statusFileExists : errno;
      ::unlink(file.tempPath.c_str());
    }
  }
  file = DosFile{};
  return status;
}

}  // namespace vx
