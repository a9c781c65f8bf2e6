// temporary_folder_test.cpp -- a run's temporary folder: locked while its owner lives, removed
// with its files when it goes; a start removes the folders whose owners are gone (killed runs)
// and nothing else: not a live run's, not another user's, no link, no other name.
#include "host/temporary_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A TMPDIR of the test's own.
class TemporaryFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::makeTempDirectory("/tmp/VX-TMPDIR-");
    ASSERT_FALSE(dir_.empty());
    if (const char* before = std::getenv("TMPDIR")) before_ = before;
    ::setenv("TMPDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (before_) {
      ::setenv("TMPDIR", before_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Folders made by another process that then ends as a killed one does, without removing them;
  // holding: the process lives on until releaseAll() (its pid then reaped).
  std::vector<std::string> foldersOfAnotherRun(const std::vector<std::string>& stems,
                                               bool holding) {
    int paths[2];
    int release[2];
    if (::pipe(paths) != 0 || ::pipe(release) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(paths[0]);
      ::close(release[1]);
      std::string made;
      for (const std::string& stem : stems) {
        std::string error;
        auto* folder = new TemporaryFolder(TemporaryFolder::make(stem, error));
        writeFile(fs::path(folder->path()) / "SHOW.RAW", std::string(64000, 'r'));
        made += folder->path() + "\n";
      }
      if (::write(paths[1], made.data(), made.size()) < 0) ::_exit(1);
      ::close(paths[1]);
      char byte;
      if (holding) (void)!::read(release[0], &byte, 1);
      ::_exit(0);  // as SIGKILL ends it: nothing removed
    }
    ::close(paths[1]);
    ::close(release[0]);
    std::vector<std::string> made(1);
    char c;
    while (::read(paths[0], &c, 1) == 1) {
      if (c == '\n') {
        made.emplace_back();
      } else {
        made.back().push_back(c);
      }
    }
    made.pop_back();
    ::close(paths[0]);
    if (holding) {
      held_.push_back({pid, release[1]});
    } else {
      ::close(release[1]);
      ::waitpid(pid, nullptr, 0);
    }
    return made;
  }
  void releaseAll() {
    for (const auto& [pid, fd] : held_) {
      ::close(fd);
      ::waitpid(pid, nullptr, 0);
    }
    held_.clear();
  }
  std::string dir_;
  std::optional<std::string> before_;
  std::vector<std::pair<pid_t, int>> held_;
};

TEST_F(TemporaryFolders, AFolderIsLockedWhileItLivesAndGoesWithItsFiles) {
  const fs::path outside = fs::path(dir_) / "outside";
  fs::create_directory(outside);
  writeFile(outside / "KEEP.MOV", "theirs");
  std::string path;
  {
    std::string error;
    TemporaryFolder folder = TemporaryFolder::make("vortanex-show", error);
    ASSERT_FALSE(folder.path().empty()) << error;
    path = folder.path();
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir_));
    EXPECT_EQ(fs::path(path).filename().string().rfind("vortanex-show-", 0), 0u) << path;
    EXPECT_EQ(fs::path(path).filename().string().size(), std::string("vortanex-show-").size() + 6);
    EXPECT_EQ(namesIn(dir_), (std::vector<std::string>{"outside", fs::path(path).filename()}));
    // Another open of it cannot take the lock: its owner holds it.
    const int other = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    // Moved, it is the new owner's.
    TemporaryFolder moved = std::move(folder);
    EXPECT_EQ(folder.path(), "");
    EXPECT_EQ(moved.path(), path);
    fs::create_directory(fs::path(path) / "sub");
    writeFile(fs::path(path) / "sub" / "C.RAW", "copy");
    writeFile(fs::path(path) / "SHOW.MOV", "movie");
    fs::create_directory_symlink(outside, fs::path(path) / "link");
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  EXPECT_EQ(namesIn(outside), std::vector<std::string>{"KEEP.MOV"});  // not through the link
  std::string error;
  const std::string missing = dir_ + "/missing";
  ::setenv("TMPDIR", missing.c_str(), 1);
  EXPECT_EQ(TemporaryFolder::make("vortanex-show", error).path(), "");
  EXPECT_EQ(error, "cannot make a folder in " + missing + ": No such file or directory");
}

TEST_F(TemporaryFolders, AStartRemovesTheFoldersOfRunsThatAreGoneAndNothingElse) {
  const fs::path tmp = dir_;
  // What stays: a live run's folder in another process and in this one, and names that are not
  // the program's folders.
  const std::vector<std::string> otherLive = foldersOfAnotherRun({"vortanex-show"}, true);
  ASSERT_EQ(otherLive.size(), 1u);
  std::string error;
  const TemporaryFolder ownLive = TemporaryFolder::make("vortanex-gallery", error);
  ASSERT_FALSE(ownLive.path().empty()) << error;
  const fs::path outside = tmp / "outside";
  std::vector<std::string> kept = {fs::path(otherLive[0]).filename(),
                                   fs::path(ownLive.path()).filename(), "outside"};
  // Left by a run that is gone: each with a file the size of a start image.
  std::vector<std::string> stale =
      foldersOfAnotherRun({"vortanex-show", "vortanex-show", "vortanex-gallery"}, false);
  ASSERT_EQ(stale.size(), 3u);
  // A killed run's folder with a link to a folder outside, and a folder in it.
  fs::create_directory(outside);
  writeFile(outside / "KEEP.MOV", "theirs");
  const fs::path unlocked = tmp / "vortanex-gallery-Ab12Cd";
  fs::create_directories(unlocked / "sub");
  writeFile(unlocked / "sub" / "C.RAW", "copy");
  fs::create_directory_symlink(outside, unlocked / "link");
  fs::create_symlink(outside / "KEEP.MOV", unlocked / "file-link");
  stale.push_back(unlocked);

  for (const char* name : {"vortanex-show-abc", "vortanex-show-abcdefg", "vortanex-shows-ABCDEF",
                           "other-ABCDEF", ".vortanex-show-ABCDEF", "vortanex-show-AB.DEF"}) {
    fs::create_directory(tmp / name);
    writeFile(tmp / name / "F", "f");
    kept.push_back(name);
  }
  writeFile(tmp / "vortanex-show-FILE01", "a file of that name");
  fs::create_directory_symlink(outside, tmp / "vortanex-show-LINK01");
  kept.insert(kept.end(), {"vortanex-show-FILE01", "vortanex-show-LINK01"});
  if (::geteuid() == 0) {
    // Another user's folder, which nobody holds locked either.
    fs::create_directory(tmp / "vortanex-show-OTHER1");
    ASSERT_EQ(::chown((tmp / "vortanex-show-OTHER1").c_str(), 65534, 65534), 0);
    kept.push_back("vortanex-show-OTHER1");
  }

  const std::vector<std::string> before = namesIn(tmp);
  for (const std::string& path : stale) {
    ASSERT_NE(std::find(before.begin(), before.end(), fs::path(path).filename()), before.end());
  }
  {
    const TemporaryFolder started = TemporaryFolder::make("vortanex-show", error);
    ASSERT_FALSE(started.path().empty()) << error;
    std::vector<std::string> expected = kept;
    expected.push_back(fs::path(started.path()).filename());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(tmp), expected);
  }
  EXPECT_EQ(namesIn(outside), std::vector<std::string>{"KEEP.MOV"});
  EXPECT_EQ(namesIn(otherLive[0]), std::vector<std::string>{"SHOW.RAW"});
  // Its owner gone, the other run's folder is stale too.
  releaseAll();
  EXPECT_EQ(removeStaleFolders(dir_), 1);
  EXPECT_FALSE(fs::exists(otherLive[0]));
  EXPECT_TRUE(fs::exists(ownLive.path()));
  EXPECT_EQ(removeStaleFolders(dir_), 0);
}

}  // namespace
}  // namespace vx
