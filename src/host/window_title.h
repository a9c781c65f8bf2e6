// window_title.h -- the window's title, read from the program's status and the host's own state:
// "VORTANEX - NEW.MOV - recording", "... - playing", "... - paused", "... - program-mode screen",
// "VORTANEX - creating - F10 saves", with "capturing GIF", the way to release a captured mouse,
// the buffer-full note and the host's note (a file failure) behind; during the show
// "VORTANEX - show 1234: flight", with the host's note (what Ctrl+F8 kept) behind.
#pragma once

#include <string>

#include "core/program_status.h"
#include "core/types.h"

namespace vx {

// What the host adds to the title.
struct HostTitleState {
  bool capturing = false;      // a GIF capture runs
  bool mouseCaptured = false;  // the mouse is the program's until Ctrl+F10
  Text note;                   // the host's note for now: a file failure ("" for none)
};

// What the title says of a create loop whose orders go to no file unless F10 saves them.
inline constexpr const char* creatingNote = "creating - F10 saves";

// The parts joined by " - ": the movie's name (without its folder), what the program does (the
// text screen it shows, else paused, else recording into the movie saved at the end or
// creatingNote, else playing), then the host's notes and the buffer-full note; "" when there is
// none. What a status line says of the program.
Text statusLine(const ProgramStatus& status, const HostTitleState& host);

// "VORTANEX", then the status line's parts.
Text windowTitle(const ProgramStatus& status, const HostTitleState& host);

// The title during the show, whatever the program does: "VORTANEX", the show (ShowRun::title())
// and the host's note for now ("" for none): "VORTANEX - show 1234: flight - kept: vortanex
// SHOW0001.MOV SHOW0001.PAL SHOW0001.RAW".
Text showTitle(const std::string& show, const Text& note);

// A title as the host shows it: UTF-8, a control character of a name as \xNN.
std::string titleText(const Text& title);

// The status line and the title as the host shows them (titleText).
std::string statusLineText(const ProgramStatus& status, const HostTitleState& host);
std::string windowTitleText(const ProgramStatus& status, const HostTitleState& host);

}  // namespace vx
