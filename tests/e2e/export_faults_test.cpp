// export_faults_test.cpp -- exports under hostile requests, run as whole processes: movies that
// hand over to the user, interrupted runs, outputs that are inputs, directories of an earlier
// export, full disks, long names and outputs too large to make.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/mounts.h"
#include "export/gif_reader.h"
#include "run_support.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (const int v : values) s.push_back(static_cast<char>(v));
  return s;
}

bool hasHiddenEntry(const std::string& dir) {
  for (const std::string& name : listDirectory(dir)) {
    if (name[0] == '.') return true;
  }
  return false;
}

// A substitute create (code 34) waits for the user, who never comes during an export: the export
// ends there with the picture the movie stands at, wherever the code stands. At the first pair
// the create loop starts running instead of paused, and the export used to run on for ever.
TEST(ExportFaults, SubstituteCreateEndsTheExportWhereverItStands) {
  struct Case {
    std::string name;
    std::string movie;
    int frames;  // the frames before the code, and the one showing where it stands
  };
  const std::vector<Case> cases = {
      {"first pair", bytes({34, 5, 0}), 1},
      {"first pair, more behind", bytes({34, 0, 12, 2, 0}), 1},
      {"after three frames", bytes({12, 3, 34, 5, 12, 9, 0}), 4},
  };
  for (const Case& c : cases) {
    for (const std::string out : {"out.gif", "seq"}) {
      TempDir dir;
      dir.write("S.MOV", c.movie);
      if (out == "seq") fs::create_directory(dir.file("seq"));
      const RunResult run = runProgram(dir, {"--export", out, "S.MOV"});
      ASSERT_EQ(run.exitCode, 0) << c.name << ' ' << out << ": " << run.err;
      EXPECT_NE(run.err.find(out + ": " + std::to_string(c.frames) + " frame"), std::string::npos)
          << c.name << ": " << run.err;
      if (out == "seq") {
        // One picture per 70 Hz tick, nothing else.
        std::vector<std::string> expected;
        for (int i = 1; i <= c.frames; ++i)
          expected.push_back("00000" + std::to_string(i) + ".png");
        EXPECT_EQ(listDirectory(dir.file("seq")), expected) << c.name;
      } else {
        testing::ShownGif gif;
        EXPECT_EQ(testing::readGif(dir.file(out), gif), "") << c.name;
        EXPECT_EQ(listDirectory(dir.path()), (std::vector<std::string>{"S.MOV", "out.gif"}));
      }
    }
  }
}

// SIGINT, SIGTERM and SIGHUP stop an export part-way: exit code 128 + the signal, one line, and
// no temporary file or picture left behind.
TEST(ExportFaults, InterruptedExportLeavesNothing) {
  // Big window, then Increasing Plasma looping for ever (ended only by the signal).
  const std::string loop = bytes({63, 0, 12, 255, 33, 0, 0});
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const std::string out : {"out.mkv", "seq"}) {
      TempDir dir;
      dir.write("L.MOV", loop);
      std::string watched = dir.path();
      if (out == "seq") {
        fs::create_directory(dir.file("seq"));
        watched = dir.file("seq");
      }
      const RunResult run = runProgramAndSignal(
          dir, {"--export", out, "--export-frames", "100000000", "L.MOV"},
          [&] { return hasHiddenEntry(watched); }, signal);
      EXPECT_EQ(run.exitCode, 128 + signal) << out << ": " << run.err;
      EXPECT_EQ(run.err, "vortanex: interrupted; nothing exported\n") << out;
      const std::vector<std::string> left = listDirectory(dir.path());
      EXPECT_EQ(left, (out == "seq" ? std::vector<std::string>{"L.MOV", "seq"}
                                    : std::vector<std::string>{"L.MOV"}));
      if (out == "seq") {
        EXPECT_EQ(listDirectory(dir.file("seq")), std::vector<std::string>{});
      }
    }
  }
}

// The output's folder moved away while the export writes into it: the temporary file is removed
// from the folder where it now is, whether the export is interrupted there or runs to its end
// (the output then cannot take its name: the folder named is gone).
TEST(ExportFaults, AnOutputFolderMovedAwayKeepsNoTemporaryFile) {
  const std::string loop = bytes({63, 0, 12, 255, 33, 0, 0});
  struct Case {
    std::vector<std::string> args;
    bool interrupted;
  };
  const std::vector<Case> cases = {
      {{"--export", "out/a.gif", "--export-frames", "100000000"}, true},
      {{"--export", "out/a.webp", "--export-frames", "100000000"}, true},
      {{"--export", "out/a.mkv", "--export-frames", "100000000"}, true},
      {{"--export", "out/a.mp4", "--export-frames", "100000000"}, true},
      {{"--export", "out/a.gif", "--export-max-bytes", "1G", "--export-frames", "100000000"}, true},
      {{"--export", "out/a.gif", "--export-frames", "1500"}, false},
      {{"--export", "out/a.webp", "--export-frames", "1500"}, false},
      {{"--export", "out/a.mkv", "--export-frames", "1500"}, false},
      {{"--export", "out/a.gif", "--export-max-bytes", "1G", "--export-frames", "1500"}, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("L.MOV", loop);
    fs::create_directory(dir.file("out"));
    std::vector<std::string> args = c.args;
    args.push_back("L.MOV");
    bool moved = false;
    const RunResult run = runProgramAndSignal(
        dir, args,
        [&] {
          if (!hasHiddenEntry(dir.file("out"))) return false;
          fs::rename(dir.file("out"), dir.file("moved"));
          moved = true;
          return true;
        },
        c.interrupted ? SIGINT : 0);
    const std::string what = args[1] + (c.interrupted ? " interrupted" : " to its end");
    ASSERT_TRUE(moved) << what << ": " << run.err;
    if (c.interrupted) {
      EXPECT_EQ(run.exitCode, 128 + SIGINT) << what << ": " << run.err;
      EXPECT_EQ(run.err, "vortanex: interrupted; nothing exported\n") << what;
    } else {
      EXPECT_EQ(run.exitCode, 2) << what << ": " << run.err;
      EXPECT_EQ(run.err, "vortanex: writing " + args[1] +
                             " failed (No such file or directory); nothing exported\n")
          << what;
    }
    EXPECT_EQ(listDirectory(dir.file("moved")), std::vector<std::string>{}) << what;
    EXPECT_EQ(listDirectory(dir.path()), (std::vector<std::string>{"L.MOV", "moved"})) << what;
  }
}

// Big window, 40 frames of Increasing Plasma, 60 of Plasma1, a fade to Neon, 30 more frames.
const std::string mixMovie = bytes({63, 0, 12, 40, 7, 60, 52, 30, 0});
constexpr int mixTicks = 180;  // its 130 frames and the fade's 50 retraces

// Every file of dir (not in subdirectories) with its bytes.
std::map<std::string, std::string> contents(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : listDirectory(dir.path())) {
    if (fs::is_regular_file(dir.file(name))) files[name] = dir.read(name);
  }
  return files;
}

// The output takes its name by a rename at the end: an output that is one of the inputs (the
// same name, the same file under another case, a hard link) would replace it.
TEST(ExportFaults, OutputThatIsAnInputIsRefusedAndNothingIsTouched) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"movie as output",
       {"--export", "M.gif", "M.gif"},
       "cannot export to M.gif: it is the movie file"},
      {"other case",
       {"--export", "mv.gif", "MV.GIF"},
       "cannot export to mv.gif: it is the movie file"},
      {"palette",
       {"--export", "P.gif", "M.MOV", "P.gif"},
       "cannot export to P.gif: it is the palette file"},
      {"image",
       {"--export", "R.png", "M.MOV", "-", "r.png"},
       "cannot export to R.png: it is the image file"},
      {"hard link", {"--export", "H.mkv", "M.MOV"}, "cannot export to H.mkv: it is the movie file"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("M.MOV", mixMovie);
    dir.write("M.gif", mixMovie);
    dir.write("mv.gif", mixMovie);
    dir.write("P.gif", std::string(768, '\x11'));
    dir.write("R.png", std::string(64000, '\x22'));
    ASSERT_EQ(link(dir.file("M.MOV").c_str(), dir.file("H.mkv").c_str()), 0);
    const std::map<std::string, std::string> before = contents(dir);
    const RunResult run = runProgram(dir, c.args);
    EXPECT_EQ(run.exitCode, 2) << c.name;
    EXPECT_EQ(run.err, "vortanex: " + c.says + "\n") << c.name;
    EXPECT_EQ(contents(dir), before) << c.name;
  }
}

// An input that is not a regular file is named for what it is (a FIFO would block the read, and
// /dev/zero never ends); a movie name that the program reads as one of its own starts (the XD
// start would run the create loop for ever) and an image too short to read are refused with the
// reason.
TEST(ExportFaults, InputsThatCannotBePlayedAreRefusedWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--export", "o.gif", "NOPE.MOV"}, "movie file not found: NOPE.MOV"},
      {{"--export", "o.gif", "N\x1b]0;x\x07.MOV"}, "movie file not found: N\\x1b]0;x\\x07.MOV"},
      {{"--export", "o.gif", "SUB"}, "movie file is a directory: SUB"},
      {{"--export", "o.gif", "FIFO"}, "movie file is not a regular file: FIFO"},
      {{"--export", "o.gif", "/dev/null"}, "movie file is not a regular file: /dev/null"},
      {{"--export", "o.gif", "/dev/zero"}, "movie file is not a regular file: /dev/zero"},
      {{"--export", "o.gif", "M.MOV", "SUB"}, "palette file is a directory: SUB"},
      {{"--export", "o.gif", "M.MOV", "/dev/zero"},
       "palette file is not a regular file: /dev/zero"},
      {{"--export", "o.gif", "M.MOV", "-", "FIFO"}, "image file is not a regular file: FIFO"},
      {{"--export", "o.gif", "M.MOV", "-", "S.RAW"},
       "image file is shorter than 64000 bytes: S.RAW"},
      {{"--export", "o.gif", "xd"},
       "cannot export xd: the program takes it for its XD start, not for a movie (name the file "
       "as ./xd)"},
      {{"--export", "o.gif", "XM", "S.RAW"},
       "cannot export XM: the program takes it for its XM start, not for a movie (name the file "
       "as ./XM)"},
      {{"--export", "o.gif", "?"},
       "cannot export ?: the program takes it for its help screen, not for a movie (name the file "
       "as ./?)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("M.MOV", mixMovie);
    fs::create_directory(dir.file("SUB"));
    ASSERT_EQ(mkfifo(dir.file("FIFO").c_str(), 0644), 0);
    for (const std::string movie : {"XD", "XM", "?"}) dir.write(movie, mixMovie);
    dir.write("S.RAW", std::string(63999, '\x01'));
    const std::map<std::string, std::string> before = contents(dir);
    const RunResult run = runProgram(dir, c.args);
    EXPECT_EQ(run.exitCode, 2) << c.says;
    EXPECT_EQ(run.err, "vortanex: " + c.says + "\n");
    EXPECT_EQ(contents(dir), before);
    EXPECT_FALSE(dir.exists("o.gif"));
  }
}

// A directory export writes its pictures into a private directory and moves them in only when
// all were written: a directory holding an earlier export's pictures is refused, and a failure
// part-way (a full disk) leaves the directory as it was, with one error line.
TEST(ExportFaults, DirectoryExportIsAllOrNothing) {
  TempDir dir;
  dir.write("M.MOV", mixMovie);

  // Other files stay beside the pictures; none of them is a picture the export writes.
  fs::create_directory(dir.file("seq"));
  dir.write("seq/notes.txt", "mine");
  dir.write("seq/cover.png", "not ours");
  RunResult run = runProgram(dir, {"--export", "seq", "M.MOV"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> names = listDirectory(dir.file("seq"));
  ASSERT_EQ(names.size(), mixTicks + 2u);
  EXPECT_EQ(names.front(), "000001.png");
  EXPECT_EQ(names[mixTicks - 1], "000180.png");
  EXPECT_EQ(names[mixTicks], "cover.png");
  EXPECT_EQ(dir.read("seq/notes.txt"), "mine");

  // A second export into it would mix its pictures with the first's.
  const std::string first = dir.read("seq/000001.png");
  run = runProgram(dir, {"--export", "seq", "--export-frames", "3", "M.MOV"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "vortanex: cannot export to seq: it already holds numbered pictures (000001.png ...); "
            "use an empty directory\n");
  EXPECT_EQ(listDirectory(dir.file("seq")), names);
  EXPECT_EQ(dir.read("seq/000001.png"), first);
}

// An export that meets a full disk part-way says why in one line (no message of the encoder's
// own) and leaves the disk as it was, for every kind of output.
TEST(ExportFaults, ExportOntoAFullDiskSaysWhyAndLeavesNothing) {
  struct Case {
    std::string out;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"small/o.gif", {}}, {"small/o.mp4", {}},
      {"small/o.mkv", {}}, {"small/o.png", {"--export-scale", "16"}},  // 226 kB for its last frame
      {"small", {}},                                                   // 180 pictures
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("M.MOV", mixMovie);
    if (!Place::mountDisk(dir, "small", 64 * 1024)) {
      GTEST_SKIP() << "this machine does not allow mounting a small file system";
    }
    dir.write("small/keep.txt", "kept");
    std::vector<std::string> args = {"--export", c.out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("M.MOV");
    const RunResult run = runProgram(dir, args);
    EXPECT_EQ(run.exitCode, 2) << c.out;
    EXPECT_EQ(run.err, "vortanex: writing " + c.out +
                           " failed (No space left on device); nothing exported\n");
    EXPECT_EQ(listDirectory(dir.file("small")), std::vector<std::string>{"keep.txt"}) << c.out;
    EXPECT_EQ(dir.read("small/keep.txt"), "kept");
    Place::unmount(dir, "small");
  }
}

// A movie longer than the program's 15000-byte buffer plays its first 15000 bytes, as playback
// does: the export notes the cut on standard error and answers the cut prompt itself.
TEST(ExportFaults, MovieLongerThanTheBufferExportsItsFirst15000Bytes) {
  std::string front = bytes({12, 5, 52, 3});               // a fade to Neon among them
  for (int i = 0; i < 7496; ++i) front += bytes({32, 0});  // no operation, no frames
  front += bytes({7, 3, 0, 0});
  ASSERT_EQ(front.size(), 15000u);
  TempDir dir;
  dir.write("LONG.MOV", front + bytes({9, 50, 0}));  // Circuit Board beyond the cut
  dir.write("FRONT.MOV", front);
  const RunResult run = runProgram(dir, {"--export", "long.gif", "LONG.MOV"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
            "vortanex: LONG.MOV is longer than 15000 bytes: the export plays its first 15000, as "
            "playback does\n");
  EXPECT_NE(run.err.find("long.gif: 11 frames"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
  ASSERT_EQ(runProgram(dir, {"--export", "front.gif", "FRONT.MOV"}).exitCode, 0);
  EXPECT_TRUE(dir.read("long.gif") == dir.read("front.gif"));
}

// Each kind of output has a largest picture: its format's largest side, and the pixels that keep
// the export's memory under 1 GB. A larger one is refused before anything starts, naming the
// largest --export-scale that works.
TEST(ExportFaults, OutputsTooLargeAreRefusedWithTheLargestScaleThatWorks) {
  struct Case {
    std::vector<std::string> options;
    std::string out;
    std::string size;
    std::string limit;
    std::string largest;
  };
  const std::string gif = ".gif (at most 160 million pixels and 65535 a side";
  const std::string mp4 = ".mp4 (at most 6.5 million pixels and 16384 a side";
  const std::string mkv = ".mkv (at most 5.3 million pixels and 16384 a side";
  const std::vector<Case> cases = {
      {{"--aspect", "--export-scale", "16"}, "o.gif", "25600 x 19200", gif, "with --aspect is 9"},
      {{"--aspect", "--export-scale", "10"}, "o.gif", "16000 x 12000", gif, "with --aspect is 9"},
      {{"--export-scale", "16"}, "o.mp4", "5120 x 3200", mp4, "is 10"},
      {{"--export-scale", "11"}, "o.mp4", "3520 x 2200", mp4, "is 10"},
      {{"--aspect", "--export-scale", "2"}, "o.mp4", "3200 x 2400", mp4, "with --aspect is 1"},
      {{"--export-scale", "10"}, "o.mkv", "3200 x 2000", mkv, "is 9"},
      {{"--aspect", "--export-scale", "16"}, "o.mkv", "25600 x 19200", mkv, "with --aspect is 1"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("M.MOV", mixMovie);
    std::vector<std::string> args = {"--export", c.out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("M.MOV");
    const RunResult run = runProgram(dir, args);
    EXPECT_EQ(run.exitCode, 2) << c.size;
    EXPECT_EQ(run.err, "vortanex: cannot export to " + c.out + ": " + c.size +
                           " pictures are too large for " + c.limit +
                           ", so that the export stays within 1 GB of memory); the largest "
                           "--export-scale that works " +
                           c.largest + "\n");
    EXPECT_EQ(listDirectory(dir.path()), std::vector<std::string>{"M.MOV"});
  }
}

// The summary counts in the singular where it is one, and a slow export's rate keeps its digits:
// the largest PNG (25600 x 19200) takes longer than a second for its one frame.
TEST(ExportFaults, SummaryGivesTheRealRate) {
  TempDir dir;
  dir.write("M.MOV", mixMovie);
  const RunResult run = runProgram(dir, {"--export", "big.png", "--aspect", "--export-scale", "16",
                                         "--export-frames", "1", "M.MOV"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("big.png: 1 frame, 0.01 s, 1 picture, "), std::string::npos) << run.err;
  // "in S s (R frames a second": R is 1 / S, within the rounding of S to a tenth.
  const size_t in = run.err.find(", in ");
  const size_t open = run.err.find(" s (", in);
  ASSERT_TRUE(in != std::string::npos && open != std::string::npos) << run.err;
  const double seconds = std::stod(run.err.substr(in + 5));
  const double rate = std::stod(run.err.substr(open + 4));
  ASSERT_GT(seconds, 0.0) << run.err;
  EXPECT_NEAR(rate * seconds, 1.0, 0.051 / seconds + 0.01) << run.err;
  EXPECT_NE(run.err.find(" frames a second, "), std::string::npos) << run.err;
}

// A name as long as the file system takes (255 bytes) is a valid output: the temporary beside it
// has a short name of its own.
TEST(ExportFaults, LongestNamesExport) {
  for (const std::string extension : {".gif", ".mp4", ".mkv", ".png"}) {
    for (const size_t length : {244u, 255u}) {
      TempDir dir;
      dir.write("M.MOV", mixMovie);
      const std::string out = std::string(length - extension.size(), 'a') + extension;
      const RunResult run = runProgram(dir, {"--export", out, "--export-frames", "4", "M.MOV"});
      EXPECT_EQ(run.exitCode, 0) << length << extension << ": " << run.err;
      EXPECT_EQ(listDirectory(dir.path()), (std::vector<std::string>{"M.MOV", out}));
    }
  }
}

}  // namespace
}  // namespace vx::e2e
