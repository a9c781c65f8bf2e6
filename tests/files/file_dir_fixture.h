// file_dir_fixture.h -- a fresh program state in an empty working directory of its own, with
// helpers to put host files there and read them back, and small file systems that fail for real
// (read-only, full) mounted in a mount namespace private to the test process.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_directory.h"
#include "test_support.h"

namespace vx::testing {

using Bytes = std::vector<uint8_t>;

class FileDirTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    oldDir_ = std::filesystem::current_path();
    dir_ = makeTempDirectory("/tmp/vx_files_");
    ASSERT_FALSE(dir_.empty());
    std::filesystem::current_path(dir_);
  }

  void TearDown() override {
    std::filesystem::current_path(oldDir_);
    for (const auto& m : mounts_) umount2(m.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    ProgramTest::TearDown();
  }

  static void writeHostFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  static Bytes hostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Names of the entries of a directory (to see that no temporary file is left behind).
  static std::vector<std::string> entries(const std::filesystem::path& path) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path))
      names.push_back(e.path().filename().string());
    return names;
  }

  // A tmpfs of the given size at dir/name; false when this machine does not allow mounting.
  bool mountSmallDisk(const std::string& name, size_t bytes) {
    if (!privateMountNamespace()) return false;
    const std::filesystem::path at = dir_ / name;
    std::filesystem::create_directory(at);
    const std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounts_.push_back(at);
    return true;
  }

  bool remountReadOnly(const std::string& name) {
    const std::filesystem::path at = dir_ / name;
    return mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

  std::filesystem::path dir_;

 private:
  // Mounts made here vanish with the test process and are seen by nobody else.
  static bool privateMountNamespace() {
    static const bool ok =
        unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ok;
  }

  std::filesystem::path oldDir_;
  std::vector<std::filesystem::path> mounts_;
};

inline Bytes pattern(size_t size, uint8_t seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

}  // namespace vx::testing
