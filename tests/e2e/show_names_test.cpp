// show_names_test.cpp -- an export of a gallery movie or of the show, with a gallery one of whose
// files is cut (its image shorter than a picture), says what happened with the gallery's and the
// show's names for the files, not the copies in the temporary folder it plays; a show that stops
// at such a movie exports nothing and exits 2 (it used to end short of its minutes, with 0).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "run_support.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;

// The program with its module and a copy of its gallery whose STEREO.RAW is cut to 1000 bytes.
struct DamagedGallery {
  explicit DamagedGallery(const TempDir& dir) {
    const fs::path built = fs::path(VX_BINARY).parent_path();
    const std::string root = dir.file("installed");
    fs::create_directories(root + "/lib/vortanex");
    fs::copy_file(VX_BINARY, root + "/vortanex");
    fs::copy_file(built / "lib/vortanex/export.so", root + "/lib/vortanex/export.so");
    fs::copy(built / "gallery", root + "/gallery");
    fs::resize_file(root + "/gallery/STEREO.RAW", 1000);
    fs::create_directory(dir.file("tmp"));
    program = root + "/vortanex";
  }
  RunResult run(const TempDir& dir, std::vector<std::string> args) const {
    args.insert(args.begin(), {"TMPDIR=" + dir.file("tmp"), program});
    return runProgramAt("/usr/bin/env", dir, args);
  }
  std::string program;
};

TEST(ShowNames, ACutGalleryFileIsNamedByTheGalleryOrTheShow) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"the gallery's movie",
       {"--export", "out.gif", "--gallery", "stereogram"},
       "vortanex: image file is shorter than 64000 bytes: the gallery's stereogram "
       "(STEREO.RAW)\n"},
      // The show opens with a composed movie; the show of seed 42 comes to the stereogram second
      // (tests/golden/hashes/show/seed21.hashes): it stops at the file's error prompt.
      {"a later movie of the show",
       {"--export", "out.gif", "--attract", "42", "--export-minutes", "3"},
       "vortanex: the show's stereogram (STEREO.MOV) waits for a key that nobody types in an "
       "export, and the show cannot go on; nothing exported\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const DamagedGallery gallery(dir);
    const RunResult run = gallery.run(dir, c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(dir.exists("out.gif"));
    EXPECT_EQ(listDirectory(dir.file("tmp")), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace vx::e2e
