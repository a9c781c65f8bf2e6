// screensaver_setup_test.cpp -- xscreensaver's programs list read and given one more entry, the
// hack's command, and the preferences file written (new, changed, kept as it was, unchanged).
#include "host/screensaver_setup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "temp_directory.h"

namespace vx {
namespace {

// The list as xscreensaver-settings writes it: a blank line ends it.
const std::string written =
    "# XScreenSaver Preferences File\n"
    "mode:\t\trandom\n"
    "selected:\t3\n"
    "\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "-\t\t\t\tnoseguy --root\t\t\t\t    \\n\\\n"
    "\n"
    "\n"
    "pointerHysteresis:  10\n";

// In these literals \\n\\\n is four characters: a backslash and an n that end an entry, then a
// backslash and a real newline that carry the list on to the next line. How the old last line ends
// decides what is put in. After "qix --root" with no ending, the entry's end and the continuation
// are added first; a list that already closes with a continued line needs just the new line before
// its blank end.
TEST(ScreensaverSetupTest, AddsTheEntryAsTheListsLastLineKeepingEveryOtherByte) {
  const struct {
    const char* what;
    std::string before;
    // Compared byte for byte, so spacing counts. Where the last entry has a continuation but no
    // \n, a space and the \n go in before its backslash, and "qix --root " ends up with two spaces
    // before the \n.
    std::string after;
  } cases[] = {
      {"as xscreensaver-settings writes it", written,
       "# XScreenSaver Preferences File\n"
       "mode:\t\trandom\n"
       "selected:\t3\n"
       "\n"
       "programs:\t\t\t\t\t\t\t\t      \\\n"
       "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
       "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
       "-\t\t\t\tnoseguy --root\t\t\t\t    \\n\\\n"
       "  vortanex --root \\n\\\n"
       "\n"
       "\n"
       "pointerHysteresis:  10\n"},
      {"a last entry ending the list with its \\n",
       "programs: \\\n  maze --root \\n\\\n  qix --root \\n\nlock: False\n",
       "programs: \\\n  maze --root \\n\\\n  qix --root \\n\\\n  vortanex --root \\n\nlock: "
       "False\n"},
      {"a last entry without its \\n", "programs: qix --root\nlock: False\n",
       "programs: qix --root \\n\\\n  vortanex --root \\n\nlock: False\n"},
      {"an entry without its \\n before the blank end",
       "programs: \\\n  qix --root \\\n\nlock: False\n",
       "programs: \\\n  qix --root  \\n\\\n  vortanex --root \\n\\\n\nlock: False\n"},
      {"a text ending in the list", "programs: \\\n  qix --root \\n\\",
       "programs: \\\n  qix --root \\n\\\n  vortanex --root \\n\n"},
      {"a text ending after the list's last line", "programs: qix --root",
       "programs: qix --root \\n\\\n  vortanex --root \\n\n"},
      {"an empty list", "programs:\nlock: False\n",
       "programs:\\\n  vortanex --root \\n\nlock: False\n"},
      {"no list", "lock: False\n", "lock: False\nprograms:\tvortanex --root\n"},
      {"no list, no last newline", "lock: False", "lock: False\nprograms:\tvortanex --root\n"},
      {"an empty file", "", "programs:\tvortanex --root\n"},
      // The last of two lists is the one xscreensaver takes; a comment is none.
      {"two lists and a comment",
       "programs: maze --root\n# programs: qix --root\nprograms: qix --root\n",
       "programs: maze --root\n# programs: qix --root\nprograms: qix --root \\n\\\n"
       "  vortanex --root \\n\n"},
      {"a list named with its class", "*programs: qix --root\n",
       "*programs: qix --root \\n\\\n  vortanex --root \\n\n"},
  };
  for (const auto& c : cases) {
    // The whole command goes in here, while the lookup below takes the program's name alone.
    const std::string after = withHackAdded(c.before, "vortanex --root");
    EXPECT_EQ(after, c.after) << c.what;
    // Reading the result back ties the writer to the reader: an entry with the right bytes that
    // listedHack could not find, or took as turned off, would fail here.
    const ListedHack listed = listedHack(after, "vortanex");
    EXPECT_TRUE(listed.listed && listed.enabled) << c.what;
    // The new entry is the last, after every one the list had.
    EXPECT_EQ(programsListed(after), programsListed(c.before) + 1) << c.what;
  }
}

// An entry counts as the program's by the name of the program it runs, whatever stands before it:
// a dash for turned off, a visual such as GL:, a quoted title, or a folder path.
TEST(ScreensaverSetupTest, FindsTheProgramInTheListTurnedOnOrOff) {
  const struct {
    std::string preferences;
    bool listed;
    bool enabled;
    // The place in the list counted from 1, with 0 for a program that is not listed.
    int number;
    // Entries turned off count too: the list in written has 3, two of them with a dash.
    int entries;
  } cases[] = {
      {written, false, false, 0, 3},
      {"programs: \\\n  maze --root \\n\\\n  vortanex --root \\n\n", true, true, 2, 2},
      {"programs: \\\n  -  vortanex --root \\n\\\n\n", true, false, 1, 1},
      {"programs: \\\n- GL: \"VORTANEX\" /usr/local/bin/vortanex --root --fps 30\\n\\\n\n", true,
       false, 1, 1},
      {"programs: default: vortanex --root\n", true, true, 1, 1},
      // Another program whose name only begins so, and the name in a comment, are none.
      {"programs: vortanexx --root\n# vortanex --root\n", false, false, 0, 1},
      {"lock: False\n", false, false, 0, 0},
  };
  for (const auto& c : cases) {
    const ListedHack listed = listedHack(c.preferences, "vortanex");
    // These cases have no names, so the preferences text itself tells which one failed.
    EXPECT_EQ(listed.listed, c.listed) << c.preferences;
    EXPECT_EQ(listed.enabled, c.enabled) << c.preferences;
    EXPECT_EQ(listed.number, c.number) << c.preferences;
    EXPECT_EQ(programsListed(c.preferences), c.entries) << c.preferences;
  }
}

TEST(ScreensaverSetupTest, ANewFileIsACommentAndTheListOfTheProgramAlone) {
  const std::string text = newPreferences("vortanex --root");
  // The last "programs:" up to the end of the text must be just this line, so nothing may follow
  // the list.
  EXPECT_EQ(text.substr(text.rfind("programs:")), "programs:\tvortanex --root\n");
  EXPECT_EQ(programsListed(text), 1);
  EXPECT_TRUE(listedHack(text, "vortanex").listed);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // rfind with position 0 matches at the start of the line or not at all, which makes it a test
    // for a prefix.
    if (line.rfind("programs:", 0) != 0) {
      // A blank line fails here as well, since it lacks the "# ".
      EXPECT_EQ(line.rfind("# ", 0), 0u) << line;
    }
  }
}

// A file that cannot be opened reads as an empty string, so a comparison with the expected text
// fails instead of the test stopping.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the caller's next step. A file already there is emptied first and keeps its mode.
void writeAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The mask drops the file type and leaves the permission bits. A missing file gives 0, which
// cannot pass for the 0600 expected below. stat follows links, so a link would report its target's
// mode.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// hackCommand takes this program's path, a list of folders separated by colons, and the folder of
// the hacks. The short name is right only if looking it up leads to this same program; otherwise
// the full path is used.
TEST(ScreensaverSetupTest, TheHackIsVortanexWhereXscreensaverFindsThisProgramElseItsPath) {
  testing::TempDirectory dir("/tmp/vx-hack-");
  ASSERT_FALSE(dir.path().empty());
  const std::string bin = dir.path() + "/bin";
  const std::string other = dir.path() + "/other";
  const std::string hacks = dir.path() + "/hacks";
  for (const std::string& d : {bin, other, hacks}) ASSERT_EQ(::mkdir(d.c_str(), 0755), 0);
  writeAll(bin + "/vortanex", "program");
  writeAll(other + "/vortanex", "another program");
  // The link's path differs from the program's, so the match expected below has to rest on the
  // file the link leads to, not on comparing path texts.
  ASSERT_EQ(::symlink((bin + "/vortanex").c_str(), (hacks + "/vortanex").c_str()), 0);
  const std::string program = bin + "/vortanex";
  // This folder is not created, so a lookup in it finds nothing and the folder list alone decides.
  const std::string none = dir.path() + "/none";
  EXPECT_EQ(hackCommand(program, bin, none), "vortanex --root");
  // The search goes on past a folder without a vortanex, which this case takes /usr/bin to be.
  EXPECT_EQ(hackCommand(program, "/usr/bin:" + bin, none), "vortanex --root");
  EXPECT_EQ(hackCommand(program, "", hacks), "vortanex --root");  // the hacks' link to it
  // Another vortanex comes first, or none is there, or only in a folder relative to the run.
  EXPECT_EQ(hackCommand(program, other + ":" + bin, none), program + " --root");
  EXPECT_EQ(hackCommand(program, "", none), program + " --root");
  EXPECT_EQ(hackCommand(program, ".:bin", none), program + " --root");
  // A path that a command line would take apart is no command.
  const std::string spaced = dir.path() + "/my bin";
  ASSERT_EQ(::mkdir(spaced.c_str(), 0755), 0);
  writeAll(spaced + "/vortanex", "program");
  // With no short name to fall back on, the path would have to be written out, and its space would
  // split it; the empty string says there is no command.
  EXPECT_EQ(hackCommand(spaced + "/vortanex", "", none), "");
  // The same folder is fine once it is searched, because the command then holds only the name and
  // no space.
  EXPECT_EQ(hackCommand(spaced + "/vortanex", spaced, none), "vortanex --root");
}

// The steps share one home and run in order: each starts from the files the step before left, and
// the kept copy must not appear until an existing file is changed.
TEST(ScreensaverSetupTest, WritesANewFileChangesAnOldOneKeepingItAndLeavesOneThatListsIt) {
  testing::TempDirectory home("/tmp/vx-home-");
  // An empty path would make the names below start at the root of the file system, as
  // "/.xscreensaver".
  ASSERT_FALSE(home.path().empty());
  const std::string file = home.path() + "/.xscreensaver";
  const std::string kept = home.path() + "/" + xscreensaverFileKept;

  // None: a new file, and the way to see the program at once.
  ScreensaverSetup done = setUpScreensaver(home.path(), "vortanex --root");
  EXPECT_EQ(done.exitCode, 0);
  EXPECT_EQ(readAll(file), newPreferences("vortanex --root"));
  EXPECT_NE(done.said.find("Wrote " + file), std::string::npos) << done.said;
  // The number is the entry's place in the list, 1 here as the new file lists nothing else.
  EXPECT_NE(done.said.find("xscreensaver-command -select 1\n"), std::string::npos) << done.said;
  EXPECT_FALSE(std::filesystem::exists(kept));

  // It lists the program: nothing changes.
  done = setUpScreensaver(home.path(), "vortanex --root");
  EXPECT_EQ(done.exitCode, 0);
  EXPECT_EQ(done.said.rfind(file + " lists VORTANEX already; nothing changed.\n", 0), 0u)
      << done.said;
  EXPECT_NE(done.said.find("xscreensaver-command -select 1\n"), std::string::npos) << done.said;
  EXPECT_EQ(readAll(file), newPreferences("vortanex --root"));

  // One of xscreensaver's own, private: the entry added, the old form beside it, both private.
  writeAll(file, written);
  // A mode narrower than new files usually get, so finding it on both files afterwards shows that
  // it was carried over from the old one.
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  done = setUpScreensaver(home.path(), "vortanex --root");
  EXPECT_EQ(done.exitCode, 0) << done.said;
  EXPECT_EQ(readAll(file), withHackAdded(written, "vortanex --root"));
  EXPECT_EQ(readAll(kept), written);
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(kept), 0600u);
  EXPECT_NE(done.said.find("Added VORTANEX (vortanex --root) to the screensavers of " + file),
            std::string::npos)
      << done.said;
  EXPECT_NE(done.said.find("the file as it was is " + kept), std::string::npos) << done.said;
  // The three entries of written come first, the two turned off included, so the new one is number
  // 4.
  EXPECT_NE(done.said.find("xscreensaver-command -select 4\n"), std::string::npos) << done.said;

  // Turned off in the list: left so, and said.
  writeAll(file, "programs: - vortanex --root\n");
  done = setUpScreensaver(home.path(), "vortanex --root");
  EXPECT_EQ(done.exitCode, 0);
  EXPECT_NE(done.said.find("turned off"), std::string::npos) << done.said;
  // An entry turned off counts as listed: no second one is added and the dash stays.
  EXPECT_EQ(readAll(file), "programs: - vortanex --root\n");
}

TEST(ScreensaverSetupTest, ALinkedFileIsChangedWhereItIsAndTheLinkStays) {
  testing::TempDirectory home("/tmp/vx-home-");
  ASSERT_FALSE(home.path().empty());
  const std::string settings = home.path() + "/settings";
  ASSERT_EQ(::mkdir(settings.c_str(), 0755), 0);
  const std::string target = settings + "/xscreensaver";
  writeAll(target, written);
  const std::string link = home.path() + "/.xscreensaver";
  // The target is relative, so it is resolved from the folder that holds the link, not from the
  // folder the test runs in.
  ASSERT_EQ(::symlink("settings/xscreensaver", link.c_str()), 0);
  const ScreensaverSetup done = setUpScreensaver(home.path(), "vortanex --root");
  EXPECT_EQ(done.exitCode, 0) << done.said;
  // Renaming a new file over the link's own path would leave a plain file here and the target
  // unchanged.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readAll(target), withHackAdded(written, "vortanex --root"));
  // The old form is kept beside the target and named after it, not beside the link in the home.
  EXPECT_EQ(readAll(target + ".before-vortanex"), written);
}

// Each obstacle is removed before the next is set up, so that every failure has a single cause.
TEST(ScreensaverSetupTest, SaysWhyWhereTheFileCannotBeReadOrWritten) {
  testing::TempDirectory home("/tmp/vx-home-");
  ASSERT_FALSE(home.path().empty());
  const std::string file = home.path() + "/.xscreensaver";

  EXPECT_EQ(setUpScreensaver("", "vortanex --root").exitCode, 1);

  ASSERT_EQ(::mkdir(file.c_str(), 0755), 0);  // a folder of that name
  ScreensaverSetup done = setUpScreensaver(home.path(), "vortanex --root");
  EXPECT_EQ(done.exitCode, 1);
  EXPECT_EQ(done.said, "vortanex: cannot read " + file + ": is a directory\n");
  ASSERT_EQ(::rmdir(file.c_str()), 0);

  ASSERT_EQ(::symlink("gone", file.c_str()), 0);  // a link to nothing
  done = setUpScreensaver(home.path(), "vortanex --root");
  EXPECT_EQ(done.exitCode, 1);
  // Only the start is compared, since the system's reason follows it.
  EXPECT_EQ(done.said.rfind("vortanex: cannot follow the link " + file + ": ", 0), 0u) << done.said;
  ASSERT_EQ(::unlink(file.c_str()), 0);

  if (::geteuid() != 0) {  // root writes into any folder
    // Without write permission on the folder no file can be created in it, though it can still be
    // searched, so the missing file is found to be missing and the failure comes at the writing.
    ASSERT_EQ(::chmod(home.path().c_str(), 0555), 0);
    done = setUpScreensaver(home.path(), "vortanex --root");
    EXPECT_EQ(done.exitCode, 1);
    EXPECT_EQ(done.said, "vortanex: cannot write " + file + ": Permission denied\n");
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
  }
}

}  // namespace
}  // namespace vx
