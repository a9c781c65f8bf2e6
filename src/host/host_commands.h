// host_commands.h -- the keys a host keeps for itself: never passed to the program, never
// recorded. The window and the web page map their key events to neutral host keys first.
#pragma once

#include <cstdint>

#include "core/host_key_ids.h"

namespace vx {

enum class HostCommand : uint8_t {
  none,          // the key is the program's
  fullScreen,    // full screen on / off
  releaseMouse,  // the mouse captured by a click into the picture goes free
  screenshot,    // the screen now as vortanex-NNNN.png and a 4:3 vortanex-NNNN-4x3.png
  capture,       // an animated GIF capture of the live screen starts or ends
  keyHelp,       // the key help over the picture on / off
  keepMovie,     // the show's movie now playing kept as SHOWNNNN.MOV with its palette and image
  swallowed,     // no command, but not the program's either (Ctrl+Alt+F5, Ctrl+Alt+F7)
};

struct HostCommandKey {
  HostCommand command;
  const char* keys;  // as the key help and the README name them
  const char* does;
};

inline constexpr HostCommandKey hostCommandKeys[] = {
    {HostCommand::keyHelp, "Ctrl+F1", "this key help on / off (Esc closes it too)"},
    {HostCommand::fullScreen, "Alt+Enter", "full screen on / off"},
    {HostCommand::releaseMouse, "Ctrl+F10",
     "release the mouse (a click into the picture takes it)"},
    {HostCommand::screenshot, "Ctrl+F5", "screenshot"},
    {HostCommand::capture, "Ctrl+F7", "GIF capture on / off"},
    {HostCommand::keepMovie, "Ctrl+F8", "in the show: keep the movie now playing (SHOWNNNN.MOV)"},
};

// The command of a key press: Alt+Enter (either Enter key) without Ctrl; Ctrl+F1, Ctrl+F5,
// Ctrl+F7, Ctrl+F8, Ctrl+F10 without Alt.
constexpr HostCommand hostCommandFor(HostKey key, HostModifiers mods) {
  if (mods.alt && !mods.ctrl && (key == HostKey::enter || key == HostKey::keypadEnter)) {
    return HostCommand::fullScreen;
  }
  if (!mods.ctrl) return HostCommand::none;
  if (mods.alt) {
    return key == HostKey::f5 || key == HostKey::f7 ? HostCommand::swallowed : HostCommand::none;
  }
  switch (key) {
    case HostKey::f1:
      return HostCommand::keyHelp;
    case HostKey::f5:
      return HostCommand::screenshot;
    case HostKey::f7:
      return HostCommand::capture;
    case HostKey::f8:
      return HostCommand::keepMovie;
    case HostKey::f10:
      return HostCommand::releaseMouse;
    default:
      return HostCommand::none;
  }
}

}  // namespace vx
