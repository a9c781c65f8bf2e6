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
      {status("", true, false, false), none, "VORTANEX - recording"},
      {status("NEW.MOV", true, false, false), none, "VORTANEX - NEW.MOV - recording"},
      {status("M.MOV", false, true, false), none, "VORTANEX - M.MOV - playing"},
      {status("/TMP/DROP/M.MOV", false, true, false), none, "VORTANEX - M.MOV - playing"},
      {status("MOVIES\\M.MOV", false, true, false), none, "VORTANEX - M.MOV - playing"},
      {status("M.MOV", false, true, true), none, "VORTANEX - M.MOV - paused"},
      {status("NEW.MOV", true, false, true), none, "VORTANEX - NEW.MOV - paused"},
      // A substitute create records into the movie it plays.
      {status("M.MOV", true, true, false), none, "VORTANEX - M.MOV - recording"},
      {status("M.MOV", false, true, false),
       {true, false, ""},
       "VORTANEX - M.MOV - playing - capturing GIF"},
      {status("", true, false, false),
       {true, true, ""},
       "VORTANEX - recording - capturing GIF - Ctrl+F10 releases the mouse"},
      {full, none, "VORTANEX - NEW.MOV - recording - movie buffer full - orders are not recorded"},
      {status("", true, false, false),
       {false, false, "palette file NEON.PAL not read (Fehler 103)"},
       "VORTANEX - recording - palette file NEON.PAL not read (Fehler 103)"},
  };
  for (const auto& c : cases) EXPECT_EQ(windowTitle(c.status, c.host), c.title);
}

}  // namespace
}  // namespace vx
