// temporary_folder.h -- a folder of a run's own under $TMPDIR (or /tmp), removed with everything
// in it when its owner goes: the show's composed movies, the copies a gallery movie plays from.
#pragma once

#include <string>

namespace vx {

class TemporaryFolder {
 public:
  TemporaryFolder() = default;  // no folder
  // A new folder named stem-XXXXXX; one with no path (and error set) when none can be made.
  static TemporaryFolder make(const std::string& stem, std::string& error);
  ~TemporaryFolder();
  TemporaryFolder(TemporaryFolder&& other) noexcept;
  TemporaryFolder& operator=(TemporaryFolder&& other) noexcept;
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }  // "" for none

 private:
  explicit TemporaryFolder(std::string path) : path_(std::move(path)) {}
  void remove();
  std::string path_;
};

}  // namespace vx
