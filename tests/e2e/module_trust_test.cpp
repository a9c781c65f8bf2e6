// module_trust_test.cpp -- a copy of the program in a folder of a shared folder (as one in /tmp)
// does not load an export module that another user could have put beside that folder: the
// export says why in one line, exits 2 and writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_support.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;

constexpr uid_t otherUser = 65534;  // nobody

// shared/copy/vortanex, whose module is looked for in shared/lib/vortanex: there a working
// module (the build's own), which would load and export.
struct SharedCopy {
  explicit SharedCopy(const TempDir& dir) {
    shared = fs::canonical(dir.path()).string() + "/shared";
    fs::create_directories(shared + "/copy");
    fs::create_directories(shared + "/lib/vortanex");
    ::chmod(shared.c_str(), 01777);  // every user may make a folder here, as in /tmp
    fs::copy_file(VX_BINARY, shared + "/copy/vortanex");
    fs::copy_file(fs::path(VX_BINARY).parent_path() / "lib/vortanex/export.so",
                  shared + "/lib/vortanex/export.so");
    movie = (fs::path(VX_BINARY).parent_path() / "gallery/WAVES.MOV").string();
  }
  RunResult exportGif(const TempDir& dir) const {
    return runProgramAt(shared + "/copy/vortanex", dir,
                        {"--export", "out.gif", "--export-frames", "5", movie});
  }
  std::string refused(const std::string& why) const {
    return "vortanex: the export module cannot be loaded (" + shared +
           "/lib/vortanex/export.so: " + why + "); exports, screenshots and captures need it\n";
  }
  std::string shared;
  std::string movie;
};

TEST(ModuleTrust, AModuleOfTheUsersOwnIsLoaded) {
  TempDir dir;
  const SharedCopy copy(dir);
  const RunResult run = copy.exportGif(dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(dir.exists("out.gif"));
}

TEST(ModuleTrust, AFolderEveryUserCanWriteIsNotLoadedFrom) {
  TempDir dir;
  const SharedCopy copy(dir);
  ::chmod((copy.shared + "/lib").c_str(), 0777);
  const RunResult run = copy.exportGif(dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            copy.refused("the folder " + copy.shared + "/lib can be written by every user"));
  EXPECT_FALSE(dir.exists("out.gif"));
}

TEST(ModuleTrust, AnotherUsersFolderIsNotLoadedFrom) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a folder of another user's needs root";
  TempDir dir;
  const SharedCopy copy(dir);
  for (const char* part : {"/lib", "/lib/vortanex", "/lib/vortanex/export.so"}) {
    ASSERT_EQ(::lchown((copy.shared + part).c_str(), otherUser, otherUser), 0);
  }
  const RunResult run = copy.exportGif(dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            copy.refused("the folder " + copy.shared + "/lib belongs to another user, uid " +
                         std::to_string(otherUser)));
  EXPECT_FALSE(dir.exists("out.gif"));
}

}  // namespace
}  // namespace vx::e2e
