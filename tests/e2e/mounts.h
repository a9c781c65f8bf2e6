// mounts.h -- small tmpfs mounts for the fault tests, private to the test process and the
// programs it starts (a mount namespace of its own).
#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/run_support.h"

namespace vx::e2e {

// Mounts made by this test process are private to it and to the programs it starts.
inline bool privateMounts() {
  static const bool ok =
      unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

class Place {
 public:
  // A tmpfs of `bytes` at dir/name.
  static bool mountDisk(const TempDir& dir, const std::string& name, size_t bytes) {
    if (!privateMounts()) return false;
    std::filesystem::create_directory(dir.file(name));
    const std::string options = "size=" + std::to_string(bytes);
    return mount("tmpfs", dir.file(name).c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  static bool remountReadOnly(const TempDir& dir, const std::string& name) {
    return mount(nullptr, dir.file(name).c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Writes filler files until the file system refuses a single byte more.
  static void fill(const TempDir& dir, const std::string& name) {
    for (int i = 0;; ++i) {
      std::ofstream out(dir.file(name + "/FILL" + std::to_string(i)), std::ios::binary);
      const std::string block(4096, 'f');
      if (!out.write(block.data(), static_cast<std::streamsize>(block.size())) || !out.flush()) {
        break;
      }
      if (i > 4096) break;
    }
  }
  static void unmount(const TempDir& dir, const std::string& name) {
    umount2(dir.file(name).c_str(), MNT_DETACH);
  }
};

}  // namespace vx::e2e
