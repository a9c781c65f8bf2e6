// temporary_folder.h -- a folder of a run's own under $TMPDIR (or /tmp), removed with everything
// in it when its owner goes: the show's composed movies, the copies a gallery movie plays from.
// The owner holds a lock on the folder (flock) for as long as it lives, so a folder whose lock
// nobody holds is one whose owner is gone (killed, or crashed): making a folder first removes
// such folders of the program's, the user's own, and nothing else.
#pragma once

#include <string>

namespace vx {

class TemporaryFolder {
 public:
  TemporaryFolder() = default;  // no folder
  // A new folder named stem-XXXXXX, locked; one with no path (and error set) when none can be
  // made. Stale folders are removed first (removeStaleFolders).
  static TemporaryFolder make(const std::string& stem, std::string& error);
  ~TemporaryFolder();
  TemporaryFolder(TemporaryFolder&& other) noexcept;
  TemporaryFolder& operator=(TemporaryFolder&& other) noexcept;
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }  // "" for none

 private:
  TemporaryFolder(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  void remove();
  std::string path_;
  int fd_ = -1;  // the folder, open and locked while it lives
};

// The stems of the program's temporary folders.
inline constexpr const char* temporaryFolderStems[] = {"vortanex-show", "vortanex-gallery"};

// Removes the folders in parent that are stale: named STEM-XXXXXX for one of
// temporaryFolderStems (six letters or digits), folders themselves (not links to one), the
// user's own, whose lock no process holds. Their files go by descriptor, never through a link.
// The number of folders removed.
int removeStaleFolders(const std::string& parent);

}  // namespace vx
