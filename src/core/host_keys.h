// host_keys.h -- the keys of a host keyboard (the window, the web page) as neutral ids, with
// their modifiers. Every front end maps its own key events to these once; pc/host_keys.h says
// what each gives the PC, host/host_commands.h which are the host's own.
#pragma once

#include <cstdint>

namespace vx {

// Keys by position; printable characters arrive as text instead (see pcKeyFor).
enum class HostKey : uint8_t {
  none,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  enter,
  keypadEnter,
  escape,
  backspace,
  tab,
  home,
  up,
  pageUp,
  left,
  right,
  end,
  down,
  pageDown,
  insert,
  del,
  keypad0,
  keypad1,
  keypad2,
  keypad3,
  keypad4,
  keypad5,
  keypad6,
  keypad7,
  keypad8,
  keypad9,
  keypadPeriod,
  digit1,
  digit2,
  digit3,
  digit4,
  digit5,
  digit6,
  digit7,
  digit8,
  digit9,
};

struct HostModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
};

}  // namespace vx
