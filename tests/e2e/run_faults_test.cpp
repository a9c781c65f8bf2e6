// run_faults_test.cpp -- whole runs of the built program under hostile names, scripts and
// options: long movie names, recordings that race each other, movies that are not files,
// malformed scripts and bad host options.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/run_support.h"

namespace vx::e2e {
namespace {

// A recording saved under the longest name the file system takes, not under a fallback: the
// temporary file beside it has a short name of its own.
TEST(RunFaults, RecordingUnderTheLongestNameIsSavedUnderIt) {
  for (const size_t length : {250u, 255u}) {
    TempDir dir;
    const std::string name = std::string(length - 4, 'B') + ".MOV";
    const RunResult run = runHeadless(dir, "frames 3\nkey q\nframes 2\nkey Esc\n", {name});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("VXSAVE"), std::string::npos) << run.out;
    EXPECT_EQ(dir.read(name), std::string("\x0c\x03\x07\x02\x00", 5)) << length;
    EXPECT_EQ(listDirectory(dir.path()), std::vector<std::string>{name});
  }
}

// A file whose path is longer than the program keeps (255 characters) is used under its own name
// in its folder: a new movie is recorded there, one that is there plays with a palette beside it
// and the script's outputs still go where the run was started. Files of such a run in two folders
// are refused before the run, nothing recorded.
TEST(RunFaults, FilesAtPathsLongerThanTheProgramKeepsAreUsedWhereTheyAre) {
  const std::string palette = std::string(3, '\x20') + std::string(765, '\x05');
  struct Case {
    std::string name;
    std::string script;
    std::vector<std::string> args;  // DEEP and OTHER stand for two long folders
    int exitCode;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"a new movie", "frames 3\nkey q\nframes 2\nkey Esc\n", {"DEEP/NEW.MOV"}, 0, ""},
      {"a movie and its palette",
       "frames 3\ndump-vga v.bin\n",
       {"DEEP/PLAY.MOV", "DEEP/GREY.PAL"},
       0,
       ""},
      {"a long palette with a short movie",
       "frames 3\ndump-vga v.bin\n",
       {"PLAY.MOV", "DEEP/GREY.PAL"},
       0,
       ""},
      {"files in two folders",
       "frames 3\nkey Esc\n",
       {"DEEP/NEW.MOV", "OTHER/GREY.PAL"},
       2,
       "vortanex: OTHER/GREY.PAL is longer than 255 characters and not in the folder of "
       "DEEP/NEW.MOV: give the files from one folder\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // 273 characters to the movie, as the deepest folder a window drop may name.
    const std::string deep = dir.file(std::string(273 - dir.path().size() - 9, 'D'));
    const std::string other = dir.file(std::string(273 - dir.path().size() - 9, 'O'));
    ASSERT_EQ((deep + "/NEW.MOV").size(), 273u);
    for (const std::string& folder : {deep, other}) {
      std::filesystem::create_directory(folder);
      TempDir::writeAt(folder + "/PLAY.MOV", std::string("\x0c\x06\x00", 3));
      TempDir::writeAt(folder + "/GREY.PAL", palette);
    }
    dir.write("PLAY.MOV", std::string("\x0c\x06\x00", 3));
    auto expand = [&](std::string text) {
      for (const auto& [mark, folder] : {std::pair{"DEEP", deep}, std::pair{"OTHER", other}}) {
        const std::string word = mark;
        for (size_t at; (at = text.find(word)) != std::string::npos;) {
          text.replace(at, word.size(), folder);
        }
      }
      return text;
    };
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(expand(a));
    const std::string err = expand(c.err);
    const RunResult run = runHeadless(dir, c.script, args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
    EXPECT_EQ(run.err, err) << c.name;
    std::vector<std::string> inDeep = {"GREY.PAL", "PLAY.MOV"};
    if (c.name == "a new movie") {
      EXPECT_EQ(TempDir::readAt(deep + "/NEW.MOV"), std::string("\x0c\x03\x07\x02\x00", 5));
      inDeep = {"GREY.PAL", "NEW.MOV", "PLAY.MOV"};
    }
    if (c.exitCode == 0 && c.name != "a new movie") {
      EXPECT_NE(run.out.find(" Computed images: 3"), std::string::npos) << c.name << run.out;
      EXPECT_EQ(TempDir::readAt(deep + "/PLAY.MOV"), std::string("\x0c\x06\x00", 3)) << c.name;
      EXPECT_EQ(dir.read("v.bin").substr(64000), palette) << c.name << ": the palette, played";
    }
    EXPECT_EQ(listDirectory(deep), inDeep) << c.name << ": nothing under a cut name";
    std::vector<std::string> here = {deep.substr(dir.path().size() + 1), "PLAY.MOV",
                                     other.substr(dir.path().size() + 1)};
    if (dir.exists("v.bin")) here.push_back("v.bin");
    std::sort(here.begin(), here.end());
    EXPECT_EQ(listDirectory(dir.path()), here) << c.name;
  }
}

// Two runs record to the same new name at once. The one that ends first saves under it; the other
// finds the name taken at its end, keeps that file and saves under a fallback name, saying so on
// its closing screen. The first run's dumps into FIFOs block until the test reads them: the second
// run goes from start to end while the first is recording.
TEST(RunFaults, RecordingsRacingForOneNameKeepBoth) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("started.fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(dir.file("pause.fifo").c_str(), 0644), 0);
  dir.write("first.txt",
            "frames 3\nkey q\nframes 1\ndump-text started.fifo\nframes 1\n"
            "dump-text pause.fifo\nkey Esc\n");
  dir.write("second.txt", "frames 4\nkey w\nframes 1\nkey Esc\n");
  auto drain = [&](const std::string& fifo) {
    std::ifstream in(dir.file(fifo));
    return std::string{std::istreambuf_iterator<char>(in), {}};
  };
  RunResult second;
  const RunResult first =
      runProgramWhile(dir, {"--headless", "--script", "first.txt", "NEW.MOV"}, [&] {
        drain("started.fifo");  // the first run is recording
        second = runProgram(dir, {"--headless", "--script", "second.txt", "new.mov"});
        drain("pause.fifo");  // lets the first run go on to its end
      });
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(dir.read("NEW.MOV"), std::string("\x0c\x04\x08\x01\x00", 5));
  EXPECT_EQ(dir.read("VXSAVE01.MOV"), std::string("\x0c\x03\x07\x02\x00", 5));
  EXPECT_NE(first.out.find(" Movie-file NEW.MOV was written by another program during the run "
                           "and is kept!\n The movie was saved as VXSAVE01.MOV instead."),
            std::string::npos)
      << first.out;
  EXPECT_EQ(second.out.find("VXSAVE"), std::string::npos) << second.out;
}

// A movie name that stands for no file: the run records (there is no movie to play), and at its
// end the save reports 5 and goes to the fallback name; a FIFO is neither waited on nor replaced.
TEST(RunFaults, MovieNameThatIsNoFileRecordsUnderAFallback) {
  for (const std::string name : {"SUB", "FIFO"}) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("SUB"));
    ASSERT_EQ(mkfifo(dir.file("FIFO").c_str(), 0644), 0);
    const RunResult run = runHeadless(dir, "frames 3\nkey q\nframes 2\nkey Esc\n", {name});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(" Error 5 saving movie-file " + name +
                           "!\n The movie was saved as VXSAVE01.MOV instead."),
              std::string::npos)
        << run.out;
    EXPECT_EQ(dir.read("VXSAVE01.MOV"), std::string("\x0c\x03\x07\x02\x00", 5));
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("FIFO")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("SUB")));
  }
}

// Scripts and host options that cannot be run are refused before the run starts, with one line
// that names the line once and shows the offending word escaped (no raw control bytes reach the
// terminal), or the limit of a script's size; a script that begins with a UTF-8 byte-order mark
// runs, and so does an empty one (a script without items).
TEST(RunFaults, ScriptsAndOptionsThatCannotRunAreRefusedInOneSafeLine) {
  struct Case {
    std::string name;
    std::string script;  // written as s.txt ("" for none)
    std::vector<std::string> args;
    int exitCode;
    std::string err;
    std::string outHas = " Computed images: 2";  // of a run that ends with exit code 0
  };
  constexpr size_t limit = 4 * 1024 * 1024;
  const std::string atLimit = "frames 2\nkey Esc\n#" + std::string(limit - 19, '#') + "\n";
  using std::string_literals::operator""s;
  const std::vector<Case> cases = {
      {"directory",
       "",
       {"--headless", "--script", "SUB", "NEW.MOV"},
       2,
       "vortanex: cannot read script SUB: is a directory\n"},
      {"missing",
       "",
       {"--headless", "--script", "nope.txt", "NEW.MOV"},
       2,
       "vortanex: cannot read script nope.txt: No such file or directory\n"},
      {"NUL and escape",
       "frames 1\njump\0\x1b[31m red\n"s,
       {},
       2,
       "vortanex: s.txt line 2: unknown item \"jump\\x00\\x1b[31m\"\n"},
      {"broken UTF-8",
       "key \xc3\xa4\xff\"\\x\n",
       {},
       2,
       "vortanex: s.txt line 1: unknown key \"\xc3\xa4\\xff\\\"\\\\x\"\n"},
      {"long word",
       "frames " + std::string(100, '9') + "\n",
       {},
       2,
       "vortanex: s.txt line 1: bad frame count \"" + std::string(40, '9') + "...\"\n"},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "frames 2\nkey Esc\n",
       {},
       0,
       ""},
      {"no heap",
       "frames 1\nkey Esc\n",
       {"--heap-bytes", "0"},
       2,
       "vortanex: bad value for --heap-bytes: '0' (1..4294967296)\n"},
      {"empty", "", {"--headless", "--script", "EMPTY", "?"}, 0, "", " Default Syntax:"},
      {"control characters in its name",
       "",
       {"--headless", "--script", "a\x1b]0;x\x07.txt", "NEW.MOV"},
       2,
       "vortanex: cannot read script a\\x1b]0;x\\x07.txt: No such file or directory\n"},
      {"an option with control characters",
       "frames 1\nkey Esc\n",
       {"--fps", "7\x1b[2J"},
       2,
       "vortanex: bad value for --fps: '7\\x1b[2J' (0..10000)\n"},
      {"at the size limit", atLimit, {}, 0, ""},
      {"over the size limit",
       atLimit + "\n",
       {},
       2,
       "vortanex: s.txt is larger than 4194304 bytes (4 MiB), the most a script may have\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("SUB"));
    dir.write("EMPTY", "");
    std::vector<std::string> args = c.args;
    if (!c.script.empty()) {
      dir.write("s.txt", c.script);
      args.insert(args.begin(), {"--headless", "--script", "s.txt"});
      args.push_back("NEW.MOV");
    }
    const RunResult run = runProgram(dir, args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    if (c.exitCode == 0) {
      EXPECT_NE(run.out.find(c.outHas), std::string::npos) << c.name << ": " << run.out;
    } else {
      EXPECT_EQ(run.out, "") << c.name;
      EXPECT_FALSE(dir.exists("NEW.MOV")) << c.name;  // nothing was recorded
    }
  }
}

// An output item that cannot be written stops the run with exit code 2 and says so once, also
// though output items still pending at the program's end are run then; the items after it still
// run there. One that fails at the end is reported the same way.
TEST(RunFaults, OutputThatCannotBeWrittenIsReportedOnce) {
  struct Case {
    std::string script;
    int exitCode;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"frames 2\nscreenshot NO/s.png\ndump-text t.txt\n", 2,
       "vortanex: script line 2: cannot write \"NO/s.png\"\n"},
      {"frames 2\ndump-vga NO/v.bin\ndump-text t.txt\n", 2,
       "vortanex: script line 2: cannot write \"NO/v.bin\"\n"},
      {"frames 2\ndump-cells NO/c.bin\ndump-text t.txt\n", 2,
       "vortanex: script line 2: cannot write \"NO/c.bin\"\n"},
      {"frames 2\nkey Esc\ndump-text NO/t.txt\ndump-text t.txt\n", 0,
       "vortanex: script line 3: cannot write \"NO/t.txt\"\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const RunResult run = runHeadless(dir, c.script, {"NEW.MOV"});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.script;
    EXPECT_EQ(run.err, c.err) << c.script;
    EXPECT_TRUE(dir.exists("t.txt")) << c.script;
  }
}

}  // namespace
}  // namespace vx::e2e
