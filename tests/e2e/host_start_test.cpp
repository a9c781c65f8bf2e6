// host_start_test.cpp -- what the host does before the program runs, seen as whole runs: a
// gallery entry or index that cannot be played is refused with its reason and records nothing;
// a gallery the user may not write plays all the same, and stays as it was; a --desktop start
// without a folder to work in says so (window_host.sh: in a dialog too); the folders of runs that
// were killed go at the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run_support.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;

// A copy of the program in dir/bin (a hard link where it can be), with a gallery folder beside it
// that the program takes as its own.
std::string programWithGallery(const TempDir& dir) {
  fs::create_directories(dir.file("bin/gallery"));
  const std::string copy = dir.file("bin/vortanex");
  if (::link(VX_BINARY, copy.c_str()) != 0) fs::copy_file(VX_BINARY, copy);
  return copy;
}

TEST(HostStart, AGalleryThatCannotBePlayedIsRefusedAndNothingIsRecorded) {
  struct Case {
    std::string name;
    std::function<void(const TempDir&, const std::string& gallery)> lay;
    std::string galleryName;  // "" for the list
    std::string err;          // after "vortanex: "; GALLERY stands for the gallery's folder
  };
  const std::string index = "waves WAVES.MOV NEON.PAL - Waves of plasma\n";
  auto write = [](const std::string& path, const std::string& bytes) {
    TempDir::writeAt(path, bytes);
  };
  const std::vector<Case> cases = {
      {"movie missing",
       [&](const TempDir&, const std::string& g) {
         write(g + "/gallery.txt", index);
         write(g + "/NEON.PAL", std::string(768, '\0'));
       },
       "waves", "the gallery's movie WAVES.MOV is missing"},
      {"movie a directory",
       [&](const TempDir&, const std::string& g) {
         write(g + "/gallery.txt", index);
         write(g + "/NEON.PAL", std::string(768, '\0'));
         fs::create_directory(g + "/WAVES.MOV");
       },
       "waves", "the gallery's movie WAVES.MOV is not a regular file"},
      {"palette missing",
       [&](const TempDir&, const std::string& g) {
         write(g + "/gallery.txt", index);
         write(g + "/WAVES.MOV", std::string("\x0c\x05\x00", 3));
       },
       "waves", "the gallery's palette NEON.PAL is missing"},
      {"index a directory, a movie asked for",
       [&](const TempDir&, const std::string& g) { fs::create_directory(g + "/gallery.txt"); },
       "waves", "cannot read GALLERY/gallery.txt: is a directory"},
      {"index a directory, the list asked for",
       [&](const TempDir&, const std::string& g) { fs::create_directory(g + "/gallery.txt"); }, "",
       "cannot read GALLERY/gallery.txt: is a directory"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string program = programWithGallery(dir);
    const std::string gallery = dir.file("bin/gallery");
    c.lay(dir, gallery);
    const std::vector<std::string> before = listDirectory(gallery);
    dir.write("s.txt", "frames 2\nkey q\nframes 2\nkey Esc\n");
    std::vector<std::string> args = {"--headless", "--script", "s.txt", "--gallery"};
    if (!c.galleryName.empty()) args.push_back(c.galleryName);
    const RunResult run = runProgramAt(program, dir, args);
    std::string err = "vortanex: " + c.err + "\n";
    if (const size_t at = err.find("GALLERY"); at != std::string::npos) {
      err.replace(at, 7, gallery);
    }
    EXPECT_EQ(run.exitCode, 2) << c.name;
    EXPECT_EQ(run.err, err) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(listDirectory(gallery), before) << c.name << ": nothing recorded";
    EXPECT_EQ(listDirectory(dir.path()), (std::vector<std::string>{"bin", "s.txt"})) << c.name;
  }
}

// An installed gallery is root's, and read-only for a user: the program opens a movie, a palette
// and an image to read and write, so it must play from files of its own. Run as root, the test
// runs the program as the user nobody (root may write any file).
TEST(HostStart, AGalleryTheUserMayNotWritePlaysAndStaysAsItWas) {
  TempDir dir;
  const std::string program = programWithGallery(dir);
  const std::string gallery = dir.file("bin/gallery");
  TempDir::writeAt(gallery + "/gallery.txt", "waves WAVES.MOV NEON.PAL - Waves of plasma\n");
  const std::string movie("\x0c\x0a\x00", 3);  // order 12, then 10 frames
  TempDir::writeAt(gallery + "/WAVES.MOV", movie);
  TempDir::writeAt(gallery + "/NEON.PAL", std::string(768, '\x11'));
  dir.write("s.txt", "frames 100\n");
  for (const char* name : {"WAVES.MOV", "NEON.PAL", "gallery.txt"}) {
    fs::permissions(gallery + "/" + name,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  const fs::perms readAndEnter = fs::perms::owner_read | fs::perms::owner_exec |
                                 fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(gallery, readAndEnter);
  // The user may enter the folders and read the script, nothing more.
  fs::permissions(dir.path(), readAndEnter);
  fs::permissions(dir.file("bin"), readAndEnter);
  std::vector<std::string> args = {"--headless", "--script", "s.txt", "--gallery", "waves"};
  std::string binary = program;
  if (::geteuid() == 0) {
    args.insert(args.begin(), {"-u", "nobody", "--", program});
    binary = "/usr/sbin/runuser";
  }
  const RunResult run = runProgramAt(binary, dir, args);
  fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
  fs::permissions(gallery, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Computed images: 10\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(TempDir::readAt(gallery + "/WAVES.MOV"), movie);
  EXPECT_EQ(listDirectory(gallery),
            (std::vector<std::string>{"NEON.PAL", "WAVES.MOV", "gallery.txt"}));
}

// A run killed while it plays leaves its folder of copies in TMPDIR (nothing runs at a SIGKILL);
// the next start removes it, and its own folder at its end.
TEST(HostStart, FoldersOfKilledRunsGoAtTheNextStart) {
  TempDir dir;
  const std::string tmp = dir.file("tmp");
  fs::create_directory(tmp);
  std::optional<std::string> before;
  if (const char* value = std::getenv("TMPDIR")) before = value;
  ::setenv("TMPDIR", tmp.c_str(), 1);
  auto folders = [&] {
    std::vector<std::string> found;
    for (const std::string& name : listDirectory(tmp)) {
      if (name.starts_with("vortanex-")) found.push_back(name);
    }
    return found;
  };
  // Ready once the copy of the movie is in a folder of the run's own (not one left before it).
  std::vector<std::string> left;
  auto playing = [&] {
    for (const std::string& name : folders()) {
      if (std::find(left.begin(), left.end(), name) == left.end() &&
          fs::exists(tmp + "/" + name + "/FLIGHT.MOV")) {
        return true;
      }
    }
    return false;
  };
  dir.write("long.txt", "frames 100000\n");
  for (int kill = 1; kill <= 3; ++kill) {
    const RunResult run = runProgramAndSignal(
        dir, {"--headless", "--script", "long.txt", "--gallery", "flight"}, playing, SIGKILL);
    EXPECT_EQ(run.exitCode, 128 + SIGKILL) << run.err;
    // The one it left; the one the run killed before it left went at its start.
    const std::vector<std::string> now = folders();
    ASSERT_EQ(now.size(), 1u) << kill;
    EXPECT_EQ(std::find(left.begin(), left.end(), now[0]), left.end()) << kill;
    left = now;
  }
  dir.write("short.txt", "frames 5\n");
  const RunResult run =
      runProgram(dir, {"--headless", "--script", "short.txt", "--gallery", "flight"});
  if (before) {
    ::setenv("TMPDIR", before->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(listDirectory(tmp), std::vector<std::string>{});
}

}  // namespace
}  // namespace vx::e2e
