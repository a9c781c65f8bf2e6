// window_title.cpp -- the window's title from the program's status.
#include "host/window_title.h"

#include "host/safe_text.h"
#include "pc/screen.h"

namespace vx {

namespace {

// A movie named with its folder shows under its own name.
Text withoutFolder(const Text& name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == Text::npos ? name : name.substr(slash + 1);
}

}  // namespace

Text statusLine(const ProgramStatus& status, const HostTitleState& host) {
  Text line;
  auto add = [&](const Text& part) {
    if (part.empty()) return;
    if (!line.empty()) line += " - ";
    line += part;
  };
  add(withoutFolder(status.movieName));
  if (status.screen) {
    add(status.screen);
  } else if (status.paused) {
    add("paused");
  } else if (status.recording) {
    // Only a new movie named at the start is saved at the end; a create loop without one, or
    // a substitute create in playback, keeps its orders in the movie buffer.
    add(status.savesRecording ? "recording" : creatingNote);
  } else if (status.playing) {
    add("playing");
  }
  if (host.capturing) add("capturing GIF");
  if (host.mouseCaptured) add("Ctrl+F10 releases the mouse");
  if (status.bufferFull) add(bufferFullNote);
  add(host.note);
  return line;
}

Text windowTitle(const ProgramStatus& status, const HostTitleState& host) {
  const Text line = statusLine(status, host);
  return line.empty() ? Text("VORTANEX") : "VORTANEX - " + line;
}

std::string statusLineText(const ProgramStatus& status, const HostTitleState& host) {
  return titleText(statusLine(status, host));
}

Text showTitle(const std::string& show, const Text& note) {
  Text title = "VORTANEX - " + show;
  if (!note.empty()) title += " - " + note;
  return title;
}

std::string titleText(const Text& title) {
  return escapedText(textToUtf8(title));
}

std::string windowTitleText(const ProgramStatus& status, const HostTitleState& host) {
  return titleText(windowTitle(status, host));
}

}  // namespace vx
