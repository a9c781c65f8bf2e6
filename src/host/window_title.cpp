// window_title.cpp -- the window's title from the program's status.
#include "host/window_title.h"

namespace vx {

namespace {

// A movie named with its folder shows under its own name.
Text withoutFolder(const Text& name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == Text::npos ? name : name.substr(slash + 1);
}

}  // namespace

Text windowTitle(const ProgramStatus& status, const HostTitleState& host) {
  Text title = "VORTANEX";
  auto add = [&](const Text& part) {
    if (!part.empty()) title += " - " + part;
  };
  add(withoutFolder(status.movieName));
  if (status.paused) {
    add("paused");
  } else if (status.recording) {
    add("recording");  // also a substitute create, which records into the movie it plays
  } else if (status.playing) {
    add("playing");
  }
  if (host.capturing) add("capturing GIF");
  if (host.mouseCaptured) add("Ctrl+F10 releases the mouse");
  if (status.bufferFull) add(bufferFullNote);
  add(host.fileNote);
  return title;
}

}  // namespace vx
