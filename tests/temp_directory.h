// temp_directory.h -- a new, empty directory of a test's own: the one way the tests, their
// support code and the fuzz harnesses make one. mkdtemp is not enough where its names come from
// a millisecond clock (emscripten's C library): test programs started in the same millisecond
// then draw the same names. These names take 64 bits from std::random_device, in upper case: a
// path the program upper-cases stays the same, so it finds it without a scan of the directories
// above.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace vx::testing {

// The path of a new directory named prefix and 16 hex digits, or "" when none could be made.
inline std::string makeTempDirectory(const std::string& prefix) {
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const uint64_t r = (static_cast<uint64_t>(entropy()) << 32) | entropy();
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llX", static_cast<unsigned long long>(r));
    const std::string path = prefix + suffix;
    if (::mkdir(path.c_str(), 0700) == 0) return path;
    if (errno != EEXIST) return "";
  }
  return "";
}

// A directory made by makeTempDirectory, removed with all it holds when the object goes. path()
// is "" when none could be made.
class TempDirectory {
 public:
  explicit TempDirectory(const std::string& prefix) : path_(makeTempDirectory(prefix)) {}
  ~TempDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::string& path() const { return path_; }
  // The path of name in the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace vx::testing
