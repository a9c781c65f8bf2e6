// window_title_test.cpp -- the window's title from the program's status and the host's state.
#include "host/window_title.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(WindowTitleTest, SaysWhatTheProgramAndTheHostDo) {
  auto status = [](const char* movie, bool recording, bool playing, bool paused) {
    ProgramStatus s;
    s.movieName = movie;
    s.recording = recording;
    s.playing = playing;
    s.paused = paused;
    // A new movie named at the start is saved at the end.
    s.savesRecording = recording && !playing && *movie != '\0';
    return s;
  };
  auto onScreen = [](ProgramStatus s, const char* screen) {
    s.screen = screen;
    return s;
  };
  ProgramStatus full = status("NEW.MOV", true, false, false);
  full.bufferFull = true;
  const HostTitleState none;
  const struct {
    ProgramStatus status;
    HostTitleState host;
    const char* title;
  } cases[] = {
      {ProgramStatus{}, none, "VORTANEX"},
      // Orders that go to no file are no recording.
      {status("", true, false, false), none, "VORTANEX - creating - F10 saves"},
      {status("NEW.MOV", true, false, false), none, "VORTANEX - NEW.MOV - recording"},
      {status("M.MOV", false, true, false), none, "VORTANEX - M.MOV - playing"},
      {status("/TMP/DROP/M.MOV", false, true, false), none, "VORTANEX - M.MOV - playing"},
      {status("MOVIES\\M.MOV", false, true, false), none, "VORTANEX - M.MOV - playing"},
      {status("M.MOV", false, true, true), none, "VORTANEX - M.MOV - paused"},
      {status("NEW.MOV", true, false, true), none, "VORTANEX - NEW.MOV - paused"},
      // A substitute create records into the buffer of the movie it plays, saved only by F10.
      {status("M.MOV", true, true, false), none, "VORTANEX - M.MOV - creating - F10 saves"},
      // A text screen is what the window shows, whatever goes on beneath it.
      {onScreen(status("M.MOV", false, true, false), "program-mode screen"), none,
       "VORTANEX - M.MOV - program-mode screen"},
      {onScreen(status("NEW.MOV", true, false, true), "save menu"), none,
       "VORTANEX - NEW.MOV - save menu"},
      {status("M.MOV", false, true, false),
       {true, false, ""},
       "VORTANEX - M.MOV - playing - capturing GIF"},
      {status("", true, false, false),
       {true, true, ""},
       "VORTANEX - creating - F10 saves - capturing GIF - Ctrl+F10 releases the mouse"},
      {full, none, "VORTANEX - NEW.MOV - recording - movie buffer full - orders are not recorded"},
      {status("", true, false, false),
       {false, false, "palette file NEON.PAL not read (Fehler 103)"},
       "VORTANEX - creating - F10 saves - palette file NEON.PAL not read (Fehler 103)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windowTitle(c.status, c.host), c.title);
    // The status line is the title without the program's name: "" for the bare title.
    const std::string title = c.title;
    EXPECT_EQ(statusLine(c.status, c.host), title == "VORTANEX" ? "" : title.substr(11)) << title;
  }
}

TEST(WindowTitleTest, TheStatusLineEscapesControlCharactersAsTheTitleDoes) {
  ProgramStatus s;
  s.movieName =
      "A\x01"
      "B.MOV";
  s.playing = true;
  EXPECT_EQ(statusLineText(s, {}), "A\\x01B.MOV - playing");
  EXPECT_EQ(windowTitleText(s, {}), "VORTANEX - A\\x01B.MOV - playing");
}

// During the show the title says which movie plays, whatever the program does, and the host's
// note behind; as the host shows it, a control character of a name is escaped.
TEST(WindowTitleTest, TheShowsTitleNamesTheShowAndTheHostsNote) {
  const struct {
    const char* show;
    const char* note;
    const char* title;
  } cases[] = {
      {"show 1234: flight", "", "VORTANEX - show 1234: flight"},
      {"show 7: composed 2 (tunnel, rain)", "", "VORTANEX - show 7: composed 2 (tunnel, rain)"},
      {"show 7: quick", "kept: vortanex SHOW0001.MOV SHOW0001.PAL SHOW0001.RAW",
       "VORTANEX - show 7: quick - kept: vortanex SHOW0001.MOV SHOW0001.PAL SHOW0001.RAW"},
      {"show 7", "not kept: ./SHOW0001.MOV: No space left on device",
       "VORTANEX - show 7 - not kept: ./SHOW0001.MOV: No space left on device"},
  };
  for (const auto& c : cases) EXPECT_EQ(showTitle(c.show, c.note), c.title);
  EXPECT_EQ(titleText(showTitle("show 7: quick", "not kept: A\x1b[2JB")),
            "VORTANEX - show 7: quick - not kept: A\\x1b[2JB");
}

}  // namespace
}  // namespace vx
