// file_size_limit.h -- a write that fails part way, as on a full disk, for a user and for root
// alike: while a FileSizeLimit lives, no file of this process grows past its bytes (a write past
// them writes what fits and then fails with EFBIG, SIGXFSZ being ignored).
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace vx::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool set() const { return set_; }

 private:
  rlimit before_{};
  bool set_ = false;
  void (*handler_)(int) = SIG_DFL;
};

}  // namespace vx::testing
