// file_text.cpp -- reading a whole text file with the reason it fails.
#include "io/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vx {

namespace {

FileText failed(const std::string& why) {
  FileText file;
  file.why = why;
  return file;
}

}  // namespace

FileText readFileText(const std::string& path, size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed(std::strerror(errno));
  FileText file;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    file = failed(std::strerror(errno));
  } else if (S_ISDIR(st.st_mode)) {
    file = failed("is a directory");
  } else if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > maxBytes) {
    file.result = FileText::Result::tooLarge;
  } else {
    // Read to the end, whatever the file says of its size (a pipe, a file that grows meanwhile).
    file.result = FileText::Result::read;
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        file = failed(std::strerror(errno));
        break;
      }
      if (got == 0) break;
      if (file.text.size() + static_cast<size_t>(got) > maxBytes) {
        file = FileText{FileText::Result::tooLarge, {}, {}};
        break;
      }
      file.text.append(buffer, static_cast<size_t>(got));
    }
  }
  ::close(fd);
  return file;
}

}  // namespace vx
