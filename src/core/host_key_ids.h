// host_key_ids.h -- the keys of a host keyboard (the window, the web page) as neutral ids, with
// their modifiers and their names. Every front end maps its own key events to these once;
// pc/pc_key_map.h says what each gives the PC, host/host_commands.h which are the host's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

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

// A host key's names: its position as a browser's key events name it (KeyboardEvent.code), and
// its name as the key help and the README write it ("" for the keypad, which the help does not
// name). Indexed by the key.
struct HostKeyName {
  HostKey key;
  const char* code;
  const char* name;
};

inline constexpr HostKeyName hostKeyNames[] = {
    {HostKey::none, "", ""},
    {HostKey::f1, "F1", "F1"},
    {HostKey::f2, "F2", "F2"},
    {HostKey::f3, "F3", "F3"},
    {HostKey::f4, "F4", "F4"},
    {HostKey::f5, "F5", "F5"},
    {HostKey::f6, "F6", "F6"},
    {HostKey::f7, "F7", "F7"},
    {HostKey::f8, "F8", "F8"},
    {HostKey::f9, "F9", "F9"},
    {HostKey::f10, "F10", "F10"},
    {HostKey::enter, "Enter", "Enter"},
    {HostKey::keypadEnter, "NumpadEnter", "Enter"},
    {HostKey::escape, "Escape", "Esc"},
    {HostKey::backspace, "Backspace", "Backspace"},
    {HostKey::tab, "Tab", "Tab"},
    {HostKey::home, "Home", "Home"},
    {HostKey::up, "ArrowUp", "Up"},
    {HostKey::pageUp, "PageUp", "PgUp"},
    {HostKey::left, "ArrowLeft", "Left"},
    {HostKey::right, "ArrowRight", "Right"},
    {HostKey::end, "End", "End"},
    {HostKey::down, "ArrowDown", "Down"},
    {HostKey::pageDown, "PageDown", "PgDn"},
    {HostKey::insert, "Insert", "Ins"},
    {HostKey::del, "Delete", "Del"},
    {HostKey::keypad0, "Numpad0", ""},
    {HostKey::keypad1, "Numpad1", ""},
    {HostKey::keypad2, "Numpad2", ""},
    {HostKey::keypad3, "Numpad3", ""},
    {HostKey::keypad4, "Numpad4", ""},
    {HostKey::keypad5, "Numpad5", ""},
    {HostKey::keypad6, "Numpad6", ""},
    {HostKey::keypad7, "Numpad7", ""},
    {HostKey::keypad8, "Numpad8", ""},
    {HostKey::keypad9, "Numpad9", ""},
    {HostKey::keypadPeriod, "NumpadDecimal", ""},
    {HostKey::digit1, "Digit1", "1"},
    {HostKey::digit2, "Digit2", "2"},
    {HostKey::digit3, "Digit3", "3"},
    {HostKey::digit4, "Digit4", "4"},
    {HostKey::digit5, "Digit5", "5"},
    {HostKey::digit6, "Digit6", "6"},
    {HostKey::digit7, "Digit7", "7"},
    {HostKey::digit8, "Digit8", "8"},
    {HostKey::digit9, "Digit9", "9"},
};

constexpr bool namesInKeyOrder() {
  for (size_t i = 0; i < std::size(hostKeyNames); ++i) {
    if (static_cast<size_t>(hostKeyNames[i].key) != i) return false;
  }
  return std::size(hostKeyNames) == static_cast<size_t>(HostKey::digit9) + 1;
}
static_assert(namesInKeyOrder(), "one name row per host key, in the keys' order");

inline constexpr const HostKeyName& namesOf(HostKey key) {
  return hostKeyNames[static_cast<size_t>(key)];
}

struct HostModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
};

}  // namespace vx
