// host_keys.h -- the keys of a host keyboard (window or web page) as neutral ids, and what each
// gives the BIOS keyboard buffer. Every front end maps its own key events to these ids once.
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

// What a key press puts into the keyboard buffer.
struct PcKey {
  enum class Kind : uint8_t { none, character, extended };
  Kind kind = Kind::none;
  uint8_t code = 0;        // the character, or the scan code after the 0
  bool dropsText = false;  // the text the same press may bring is not typed (Alt+digit)
};

// The key's meaning on a PC keyboard: F1..F10 as 59..68 (with Shift 84..93, Ctrl 94..103, Alt
// 104..113), Enter, Esc, Backspace, Tab as characters, the navigation keys (and the keypad
// without Num Lock) as extended keys, Alt+1..Alt+9 by position as 120..128. Kind::none for a key
// that gives nothing by itself (a digit without Alt types its text).
PcKey pcKeyFor(HostKey key, HostModifiers mods);
// Puts the key into the keyboard buffer (nothing for Kind::none).
void pushPcKey(const PcKey& key);

// Ordinary text: true when the character, typed with these modifiers, reaches the program. Left
// Alt makes a key an Alt key on a PC (no character); right Alt may be AltGr and passes.
inline bool typesText(bool leftAlt, bool ctrl) {
  return !leftAlt || ctrl;
}
// A typed character in code page 437; 0 for none (control codes come from the keys above).
uint8_t textCharacter(uint32_t codePoint);

}  // namespace vx
