// files_together.cpp -- temporary files beside their names, renamed into place at the end.
#include "host/files_together.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "pc/dos_files.h"

namespace vx {

namespace {

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// What a new file's mode is: 0644 less the umask.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0644 & ~mask;
}

// Writes bytes to a new temporary file in the folder of path, synced; its name in temp. 0 or the
// errno of the failure (the temporary then removed).
int writeTemporary(const std::string& path, const std::vector<uint8_t>& bytes, std::string& temp) {
  const std::string folder = folderOf(path);
  std::string pattern = (folder == "/" ? "" : folder) + "/.vx-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return errno;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  int failure = ::fchmod(fd, newFileMode()) == 0 ? 0 : errno;
  size_t done = 0;
  while (failure == 0 && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    ::unlink(pattern.c_str());
    return failure;
  }
  temp = std::move(pattern);
  return 0;
}

}  // namespace

FilesWritten writeFilesTogether(const std::vector<FileToWrite>& files, ExistingFile existing) {
  std::vector<std::string> temps;
  for (const FileToWrite& file : files) {
    std::string temp;
    if (const int failure = writeTemporary(file.path, *file.bytes, temp)) {
      for (const std::string& written : temps) ::unlink(written.c_str());
      return {failure, file.path};
    }
    temps.push_back(std::move(temp));
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const bool placed = existing == ExistingFile::replace
                            ? ::rename(temps[i].c_str(), files[i].path.c_str()) == 0
                            : renameNoReplace(temps[i], files[i].path);
    if (placed) continue;
    const int failure = errno;
    // The ones put in place go again, with the temporaries still waiting.
    for (size_t j = 0; j < i; ++j) ::unlink(files[j].path.c_str());
    for (size_t j = i; j < files.size(); ++j) ::unlink(temps[j].c_str());
    return {failure, files[i].path};
  }
  return {};
}

}  // namespace vx
