// faults_saves_test.cpp -- whole runs of the built program whose saves fail for real: into a
// missing directory, onto a read-only mount, over a file on a read-only mount, onto a full file
// system, and a recording whose movie cannot be written at the end. Each reports its error,
// ends with exit code 0 and leaves every file that was there as it was.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/mounts.h"
#include "e2e/run_support.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Drives the program's save dialogs by script toward places that cannot take the file, then checks
// the error text, the exit code and the bytes that were there before. A mounted place is prepared
// in a fixed order: mount, write the old file, then fill the disk or make it read-only, and
// unmount at the end. The parameterised test crosses three dialogs with three faults. The single
// tests cover a recording saved at exit, names that are not regular files, and a read-only file
// mode.
enum class Fault { missingDirectory, readOnlyMount, fullDisk };

struct SaveCase {
  const char* label;
  Fault fault;
  const char* dialogKey;  // in the save menu: B palette, C image, D movie
  const char* extension;
  // Begins and ends with a space, as it is set straight between the error number and the file
  // name.
  const char* errorWords;  // " writing PAL-file ", ...
  // Follows the fault and not the dialog: 103 for a missing directory, 150 for a read-only mount,
  // 101 for a full disk.
  int status;
};

class SaveFaultTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveFaultTest, ReportsTheErrorEndsWithCode0AndKeepsTheOldFile) {
  const SaveCase& c = GetParam();
  TempDir dir;
  const std::string oldBytes = "the file that was there before the save";
  std::string place = "NODIR";
  // For the missing directory nothing is prepared, and NODIR must still be absent after the run.
  if (c.fault != Fault::missingDirectory) {
    place = c.fault == Fault::fullDisk ? "FULL" : "RO";
    if (!Place::mountDisk(dir, place, 64 * 1024)) {
      GTEST_SKIP() << "this machine does not allow mounting a small file system";
    }
    // Has to come before the two lines below, after which the place no longer takes a new file.
    dir.write(place + "/OLD." + c.extension, oldBytes);
    if (c.fault == Fault::fullDisk) Place::fill(dir, place);
    if (c.fault == Fault::readOnlyMount && !Place::remountReadOnly(dir, place)) {
      // GTEST_SKIP returns from the test at once, so the mount must be released first.
      Place::unmount(dir, place);
      GTEST_SKIP() << "this machine does not allow a read-only remount";
    }
  }
  // The program is given the name with a backslash, while the test reaches the same file with a
  // slash.
  const std::string name = place + "\\OLD." + c.extension;
  std::string script =
      "frames 2\nkey F10\nkey " + std::string(c.dialogKey) + "\ntype " + name + "\nkey Enter\n";
  // The image dialog takes one more entry after the name; without it the keys that follow would
  // answer the wrong question.
  if (std::string(c.dialogKey) == "C") script += "type 1\nkey Enter\n";
  // The screen is dumped before the next key is sent, while the error still shows. The remaining
  // keys lead out of the menu and end the run.
  script += "dump-text error.txt\nkey F1\nkey Esc\nframes 1\nkey Esc\n";

  const RunResult r = runHeadless(dir, script);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // For a palette and a missing directory this is " Error 103 writing PAL-file NODIR\OLD.PAL!".
  EXPECT_THAT(dir.read("error.txt"),
              HasSubstr(" Error " + std::to_string(c.status) + c.errorWords + name + "!"));
  if (c.fault == Fault::missingDirectory) {
    EXPECT_FALSE(dir.exists("NODIR"));
  } else {
    EXPECT_EQ(dir.read(place + "/OLD." + c.extension), oldBytes);
    // Looks for leftovers of the failed save, such as a temporary file. Names beginning with FILL
    // are let through for the full disk.
    for (const fs::directory_entry& e : fs::directory_iterator(dir.file(place))) {
      const std::string entry = e.path().filename().string();
      EXPECT_TRUE(entry == "OLD." + std::string(c.extension) || entry.rfind("FILL", 0) == 0)
          << "left behind: " << entry;
    }
    // Reached even when a check above fails, because after the mount is ready they are all EXPECT
    // and do not return. Keep it so when adding checks.
    Place::unmount(dir, place);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, SaveFaultTest,
    ::testing::Values(
        SaveCase{"PaletteMissingDirectory", Fault::missingDirectory, "B", "PAL",
                 " writing PAL-file ", 103},
        SaveCase{"PaletteReadOnly", Fault::readOnlyMount, "B", "PAL", " writing PAL-file ", 150},
        SaveCase{"PaletteFull", Fault::fullDisk, "B", "PAL", " writing PAL-file ", 101},
        SaveCase{"ImageMissingDirectory", Fault::missingDirectory, "C", "RAW", " saving RAW-file ",
                 103},
        SaveCase{"ImageReadOnly", Fault::readOnlyMount, "C", "RAW", " saving RAW-file ", 150},
        SaveCase{"ImageFull", Fault::fullDisk, "C", "RAW", " saving RAW-file ", 101},
        SaveCase{"MovieMissingDirectory", Fault::missingDirectory, "D", "MOV",
                 " saving movie-file ", 103},
        SaveCase{"MovieReadOnly", Fault::readOnlyMount, "D", "MOV", " saving movie-file ", 150},
        SaveCase{"MovieFull", Fault::fullDisk, "D", "MOV", " saving movie-file ", 101}),
    [](const ::testing::TestParamInfo<SaveCase>& p) { return std::string(p.param.label); });

TEST(SaveFaultTest, RecordingThatCannotBeSavedAtTheEndGoesToTheFallbackName) {
  TempDir dir;
  if (!Place::mountDisk(dir, "RO", 64 * 1024)) GTEST_SKIP() << "mounting is not allowed here";
  dir.write("RO/KEEP.RAW", "kept");
  if (!Place::remountReadOnly(dir, "RO")) {
    Place::unmount(dir, "RO");
    GTEST_SKIP() << "a read-only remount is not allowed here";
  }
  // The key between the two runs of five frames splits the recording into two pairs. The movie is
  // written when playback ends, and only then does the read-only mount get in the way.
  const RunResult r = runHeadless(dir, "frames 5\nkey q\nframes 5\nkey Esc\n", {"RO\\NEW.MOV"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr(" Error 150 saving movie-file RO\\NEW.MOV!"));
  EXPECT_THAT(r.out, HasSubstr("VXSAVE01.MOV"));
  // The movie itself: (12, 5), (7, 5) and the end code.
  EXPECT_EQ(dir.read("VXSAVE01.MOV"), std::string("\x0c\x05\x07\x05", 4) + std::string(1, '\0'));
  EXPECT_EQ(dir.read("RO/KEEP.RAW"), "kept");
  Place::unmount(dir, "RO");
}

// A name that stands for no file -- an existing directory, "." and "..", a FIFO -- is refused
// with 5 (access denied) by every dialog, and is left as it was: a save never renames a file over
// a directory or a device.
TEST(SaveFaultTest, NamesThatAreNoFileReport5AndStayAsTheyWere) {
  struct Dialog {
    const char* key;
    const char* extension;
    const char* words;
  };
  const Dialog dialogs[] = {{"B", "PAL", " writing PAL-file "},
                            {"C", "RAW", " saving RAW-file "},
                            {"D", "MOV", " saving movie-file "}};
  for (const Dialog& d : dialogs) {
    // "." and ".." are typed as they stand, while the directory and the FIFO carry the dialog's
    // extension.
    for (const std::string kind : {"directory", ".", "..", "fifo"}) {
      TempDir dir;
      const std::string ext = d.extension;
      fs::create_directory(dir.file("SUB." + ext));
      // Both objects are made for every kind, so one expected listing fits all. Opening a FIFO for
      // writing normally waits for a reader, so a save that simply opened it would hang here.
      ASSERT_EQ(mkfifo(dir.file("F." + ext).c_str(), 0644), 0);
      const std::string name = kind == "directory" ? "SUB." + ext
                               : kind == "fifo"    ? "F." + ext
                                                   : kind;
      std::string script =
          "frames 2\nkey F10\nkey " + std::string(d.key) + "\ntype " + name + "\nkey Enter\n";
      if (ext == "RAW") script += "type 1\nkey Enter\n";
      script += "dump-text error.txt\nkey F1\nkey Esc\nframes 1\nkey Esc\n";
      const RunResult r = runHeadless(dir, script);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_THAT(dir.read("error.txt"), HasSubstr(" Error 5" + std::string(d.words) + name + "!"))
          << kind;
      EXPECT_TRUE(fs::is_directory(dir.file("SUB." + ext)));
      EXPECT_TRUE(fs::is_empty(dir.file("SUB." + ext)));
      EXPECT_TRUE(fs::is_fifo(dir.file("F." + ext))) << kind;
      // Only the script's own dump may be new; a temporary file beside the refused name would show
      // up.
      EXPECT_EQ(listDirectory(dir.path()),
                (std::vector<std::string>{"F." + ext, "SUB." + ext, "error.txt"}))
          << kind;
    }
  }
}

TEST(SaveFaultTest, FileModesAreNoBarrierForRootSoOnlyTheMountCaseCounts) {
  // Root is not held back by file modes, so the save would succeed and the checks below would fail
  // for no fault of the program.
  if (geteuid() != 0) {
    TempDir dir;
    dir.write("OLD.PAL", "old");
    // Only the file is read-only and its directory stays writable, so a new file could still be
    // renamed over it. The unchanged bytes show that the save did not go that way.
    fs::permissions(dir.file("OLD.PAL"), fs::perms::owner_read);
    const RunResult r =
        runHeadless(dir,
                    "frames 2\nkey F10\nkey B\ntype OLD.PAL\nkey Enter\ndump-text e.txt\nkey F1\n"
                    "key Esc\nframes 1\nkey Esc\n");
    EXPECT_EQ(r.exitCode, 0);
    // Only the words and the name are checked here, not the error number.
    EXPECT_THAT(dir.read("e.txt"), HasSubstr(" writing PAL-file OLD.PAL!"));
    EXPECT_EQ(dir.read("OLD.PAL"), "old");
  } else {
    GTEST_SKIP() << "running as root, which writes over read-only file modes; the read-only "
                    "mount cases stand in for a read-only file";
  }
}

}  // namespace
}  // namespace vx::e2e
