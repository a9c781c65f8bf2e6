// messages_test.cpp -- what a run that cannot go on says, seen as whole runs: each message says
// what happened, with the names the user gave (a gallery movie by its gallery name, not the copy
// it plays from; a bad seed as typed), and the reason the system gave; the run ends with its
// documented exit code and leaves nothing in TMPDIR. The window's messages: window_messages.sh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "mounts.h"
#include "run_support.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;

const std::string gallery = fs::path(VX_BINARY).parent_path() / "gallery";

// A run of `vortanex ARGS` with TMPDIR set to a folder of its own, under a shell that sets the
// limits in `shell` first (when not empty).
struct Case {
  std::string name;
  std::vector<std::string> args;
  std::string shell;  // commands run before the program, as "ulimit -f 8"
  int exitCode;
  // The whole standard error, a regular expression; GALLERY and TMP stand for those folders.
  std::string err;
};

std::string escapedForRegex(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

// Runs the case with TMPDIR at tmp (an empty folder) and checks what it says, its exit code and
// that TMPDIR is empty again.
void checkCase(const Case& c, const TempDir& dir, const std::string& tmp) {
  std::vector<std::string> args = {"TMPDIR=" + tmp};
  if (!c.shell.empty()) {
    // An ignored signal stays ignored in the program: a write past the limit fails with EFBIG.
    args.insert(args.end(), {"/bin/sh", "-c", "trap '' XFSZ; " + c.shell + "; exec \"$0\" \"$@\""});
  }
  args.push_back(VX_BINARY);
  args.insert(args.end(), c.args.begin(), c.args.end());
  const RunResult run = runProgramAt("/usr/bin/env", dir, args);
  std::string err = c.err;
  for (const auto& [word, path] : {std::pair{"GALLERY", gallery}, std::pair{"TMP", tmp}}) {
    for (size_t at; (at = err.find(word)) != std::string::npos;) {
      err.replace(at, std::strlen(word), escapedForRegex(path));
    }
  }
  EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
  EXPECT_TRUE(std::regex_match(run.err, std::regex(err))) << c.name << ":\n" << run.err;
  EXPECT_EQ(listDirectory(tmp), std::vector<std::string>{}) << c.name << ": TMPDIR is left so";
}

const char* const copyFolder = "TMP/vortanex-gallery-[A-Za-z0-9]{6}";

TEST(Messages, SayWhatHappenedWithTheUsersNames) {
  const std::string seedRange = R"( \(0\.\.18446744073709551615\)\n)";
  const std::vector<Case> cases = {
      {"seed -1", {"--attract", "-1"}, "", 2, "vortanex: bad seed for --attract: '-1'" + seedRange},
      {"seed 1e9",
       {"--attract", "1e9"},
       "",
       2,
       "vortanex: bad seed for --attract: '1e9'" + seedRange},
      {"seed abc",
       {"--attract", "abc"},
       "",
       2,
       "vortanex: bad seed for --attract: 'abc'" + seedRange},
      {"seed empty", {"--attract", ""}, "", 2, "vortanex: bad seed for --attract: ''" + seedRange},
      // The 64000-byte image of the stereogram cut short by a file size limit of 4096 bytes.
      {"gallery copy cut short",
       {"--headless", "--script", "s.txt", "--gallery", "stereogram"},
       "ulimit -f 8",
       2,
       "vortanex: cannot copy GALLERY/STEREO\\.RAW to " + std::string(copyFolder) +
           ": File too large\n"},
      {"export from past the end of a gallery movie",
       {"--export", "out.gif", "--export-from", "3000", "--gallery", "waves"},
       "",
       2,
       "vortanex: cannot export the gallery's waves \\(WAVES\\.MOV\\) from frame 3000: it shows "
       "3000 frames \\(0\\.\\.2999\\)\n"},
      // A size for which the excerpt is shortened to a single frame, which is still too large.
      {"a size no excerpt fits",
       {"--export", "out.webp", "--export-frames", "300", "--export-max-bytes", "20k", "--gallery",
        "stars"},
       "",
       2,
       "vortanex: cannot fit out\\.webp into 20\\.0 kB: even the shortest excerpt tried, frame 0 "
       "\\(1 picture\\), makes [0-9.]+ kB; nothing exported\n"},
      // So small that the step is made as long as it goes and no excerpt is tried.
      {"a size far too small",
       {"--export", "out.webp", "--export-frames", "300", "--export-max-bytes", "2000", "--gallery",
        "stars"},
       "",
       2,
       "vortanex: cannot fit out\\.webp into 2\\.0 kB: frames 0 to 299 \\(300 frames, every "
       "14th frame: 22 pictures\\) make [0-9.]+ kB; nothing exported\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("s.txt", "frames 2\nkey Esc\n");
    fs::create_directory(dir.file("tmp"));
    checkCase(c, dir, dir.file("tmp"));
    EXPECT_EQ(listDirectory(dir.path()), (std::vector<std::string>{"s.txt", "tmp"})) << c.name;
  }
}

// A TMPDIR too full for the gallery's files: a small tmpfs (in a mount namespace of the test's
// own, which needs root) with room for the movie but not for its image.
TEST(Messages, AGalleryCopyOntoAFullDiskSaysTheDiskIsFull) {
  TempDir dir;
  if (!Place::mountDisk(dir, "tmp", 16 * 1024)) {
    GTEST_SKIP() << "mounting a small file system is not allowed here (it needs root)";
  }
  dir.write("s.txt", "frames 2\nkey Esc\n");
  checkCase({"gallery copy onto a full disk",
             {"--headless", "--script", "s.txt", "--gallery", "stereogram"},
             "",
             2,
             "vortanex: cannot copy GALLERY/STEREO\\.RAW to " + std::string(copyFolder) +
                 ": No space left on device\n"},
            dir, dir.file("tmp"));
  Place::unmount(dir, "tmp");
}

}  // namespace
}  // namespace vx::e2e
