// temporary_folder.cpp -- a folder made by mkdtemp, removed with its files.
#include "host/temporary_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace vx {

TemporaryFolder TemporaryFolder::make(const std::string& stem, std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp overwrites the six X's in place, so on success pattern itself holds the new folder's
  // path.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + stem + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a folder in " + pattern.substr(0, pattern.rfind('/')) + ": " +
            std::strerror(errno);
    return {};
  }
  return TemporaryFolder(std::move(pattern));
}

TemporaryFolder::~TemporaryFolder() {
  remove();
}

// A plain string move need not empty its source; the exchange does, so the moved-from object's
// destructor deletes nothing.
TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept
    : path_(std::exchange(other.path_, std::string())) {}

TemporaryFolder& TemporaryFolder::operator=(TemporaryFolder&& other) noexcept {
  // Without this test a self-move would delete the folder it should keep.
  if (this != &other) {
    remove();
    path_ = std::exchange(other.path_, std::string());
  }
  return *this;
}

void TemporaryFolder::remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  // A failed deletion lands in the error code instead of throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}

}  // namespace vx
