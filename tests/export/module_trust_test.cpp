// module_trust_test.cpp -- the export module is loaded only from folders that no other user can
// change: each folder on its path and the file belong to root, the user or the program's owner,
// and none is writable by every user, but for a sticky one such as /tmp.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "export/export_module.h"
#include "temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

constexpr uid_t otherUser = 65534;  // nobody

class ModuleTrust : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::makeTempDirectory((fs::temp_directory_path() / "vx_trust_").string());
    ASSERT_FALSE(dir_.empty());
    dir_ = fs::canonical(dir_).string();
    // The layout of a program copied into a folder of a shared one: shared/copy/vortanex loads
    // shared/lib/vortanex/export.so.
    fs::create_directories(dir_ + "/shared/lib/vortanex");
    fs::create_directories(dir_ + "/shared/copy");
    module_ = dir_ + "/shared/lib/vortanex/export.so";
    std::ofstream(module_) << "not loaded";
    ::chmod(module_.c_str(), 0755);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
  std::string module_;
};

TEST_F(ModuleTrust, TheUsersOwnFoldersAreTrusted) {
  EXPECT_EQ(moduleTrustFault(module_), "");
  // Through a link of the user's to a folder of the user's: the real path is checked.
  fs::create_directory_symlink(dir_ + "/shared/lib", dir_ + "/linked");
  EXPECT_EQ(moduleTrustFault(dir_ + "/linked/vortanex/export.so"), "");
  // A sticky folder writable by all (as /tmp is) holding the user's own folder.
  ::chmod((dir_ + "/shared").c_str(), 01777);
  EXPECT_EQ(moduleTrustFault(module_), "");
  // A missing module is left to the loader, in a folder of the user's.
  EXPECT_EQ(moduleTrustFault(dir_ + "/shared/lib/vortanex/none.so"), "");
  EXPECT_EQ(moduleTrustFault(dir_ + "/shared/lib/none/export.so"), "");
}

// Where the module is missing, the last folder there is what another user could make it in
// before the loader opens it: a folder of the user's, but not one every user can write in.
TEST_F(ModuleTrust, AMissingModulesFolderIsCheckedToo) {
  fs::remove_all(dir_ + "/shared/lib");
  ::chmod((dir_ + "/shared").c_str(), 01777);
  EXPECT_EQ(moduleTrustFault(dir_ + "/shared/lib/vortanex/export.so"),
            dir_ + "/shared/lib/vortanex/export.so: the folder " + dir_ +
                "/shared can be written by every user");
  ::chmod((dir_ + "/shared").c_str(), 0755);
  EXPECT_EQ(moduleTrustFault(dir_ + "/shared/lib/vortanex/export.so"), "");
}

TEST_F(ModuleTrust, AFolderOrFileEveryUserCanWriteIsRefused) {
  const struct {
    const char* what;
    std::string path;
    mode_t mode;
    std::string fault;
  } cases[] = {
      {"a folder without the sticky bit", dir_ + "/shared/lib", 0777,
       module_ + ": the folder " + dir_ + "/shared/lib can be written by every user"},
      {"the module's own folder", dir_ + "/shared/lib/vortanex", 0757,
       module_ + ": the folder " + dir_ + "/shared/lib/vortanex can be written by every user"},
      {"the file itself, even sticky", module_, 01777, module_ + " can be written by every user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    struct stat before {};
    ASSERT_EQ(::stat(c.path.c_str(), &before), 0);
    ASSERT_EQ(::chmod(c.path.c_str(), c.mode), 0);
    EXPECT_EQ(moduleTrustFault(module_), c.fault);
    ::chmod(c.path.c_str(), before.st_mode & 07777);
  }
}

TEST_F(ModuleTrust, AnotherUsersFolderOrFileIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user's needs root";
  // Another user's lib in a sticky folder: the folder any user could have made in /tmp.
  ::chmod((dir_ + "/shared").c_str(), 01777);
  const std::string other = " belongs to another user, uid " + std::to_string(otherUser);
  const struct {
    const char* what;
    std::string path;
    std::string fault;
  } cases[] = {
      {"the folder", dir_ + "/shared/lib",
       module_ + ": the folder " + dir_ + "/shared/lib" + other},
      {"the file", module_, module_ + other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::lchown(c.path.c_str(), otherUser, otherUser), 0);
    EXPECT_EQ(moduleTrustFault(module_), c.fault);
    ASSERT_EQ(::lchown(c.path.c_str(), 0, 0), 0);
  }
  // A link of the user's to another user's folder: the folder is what is loaded from.
  fs::create_directories(dir_ + "/theirs/vortanex");
  std::ofstream(dir_ + "/theirs/vortanex/export.so") << "not loaded";
  ASSERT_EQ(::lchown((dir_ + "/theirs").c_str(), otherUser, otherUser), 0);
  fs::create_directory_symlink(dir_ + "/theirs", dir_ + "/mine");
  EXPECT_EQ(moduleTrustFault(dir_ + "/mine/vortanex/export.so"),
            dir_ + "/theirs/vortanex/export.so: the folder " + dir_ + "/theirs" + other);
}

}  // namespace
}  // namespace vx
