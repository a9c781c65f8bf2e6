// pc_key_map.cpp -- neutral host keys to PC keyboard input, shared by the window and the web page.
#include "pc/pc_key_map.h"

#include "pc/keyboard.h"
#include "pc/screen.h"

namespace vx {

namespace {

constexpr PcKey character(uint8_t c) {
  return {PcKey::Kind::character, c, false};
}
constexpr PcKey extended(uint8_t scanCode) {
  return {PcKey::Kind::extended, scanCode, false};
}

// Both helpers work on the enumerators' numeric order, so f1..f10 and digit1..digit9 must each
// stay consecutive and ascending in HostKey.
int indexFrom(HostKey key, HostKey first) {
  return static_cast<int>(key) - static_cast<int>(first);
}

bool between(HostKey key, HostKey first, HostKey last) {
  return key >= first && key <= last;
}

}  // namespace

PcKey pcKeyFor(HostKey key, HostModifiers mods) {
  // Ctrl together with Alt is left out because it may be AltGr: the digit then falls through to an
  // empty PcKey and its text is still typed, in line with typesText.
  if (mods.alt && !mods.ctrl && between(key, HostKey::digit1, HostKey::digit9)) {
    PcKey k = extended(static_cast<uint8_t>(scan::alt1 + indexFrom(key, HostKey::digit1)));
    k.dropsText = true;
    return k;
  }
  if (between(key, HostKey::f1, HostKey::f10)) {
    // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift. Alt+F3 gives 59 + 45 +
    // 2 = 106.
    const int offset = mods.alt ? 45 : mods.ctrl ? 35 : mods.shift ? 25 : 0;
    return extended(static_cast<uint8_t>(scan::f1 + offset + indexFrom(key, HostKey::f1)));
  }
  switch (key) {
    case HostKey::enter:
    case HostKey::keypadEnter:
      return character(keyEnter);
    case HostKey::escape:
      return character(keyEsc);
    case HostKey::backspace:
      return character(keyBackspace);
    case HostKey::tab:
      return character(keyTab);
    case HostKey::home:
      return extended(scan::home);
    case HostKey::up:
      return extended(scan::up);
    case HostKey::pageUp:
      return extended(scan::pgUp);
    case HostKey::left:
      return extended(scan::left);
    case HostKey::right:
      return extended(scan::right);
    case HostKey::end:
      return extended(scan::end);
    case HostKey::down:
      return extended(scan::down);
    case HostKey::pageDown:
      return extended(scan::pgDn);
    case HostKey::insert:
      return extended(scan::ins);
    case HostKey::del:
      return extended(scan::del);
    default:
      break;
  }
  // Tested only after the switch above, so Num Lock never affects the separate navigation keys or
  // the keypad's Enter.
  if (mods.numLock) return {};  // the keypad types digits (as text)
  switch (key) {
    case HostKey::keypad7:
      return extended(scan::home);
    case HostKey::keypad8:
      return extended(scan::up);
    case HostKey::keypad9:
      return extended(scan::pgUp);
    case HostKey::keypad4:
      return extended(scan::left);
    case HostKey::keypad6:
      return extended(scan::right);
    case HostKey::keypad1:
      return extended(scan::end);
    case HostKey::keypad2:
      return extended(scan::down);
    case HostKey::keypad3:
      return extended(scan::pgDn);
    case HostKey::keypad0:
      return extended(scan::ins);
    case HostKey::keypadPeriod:
      return extended(scan::del);
    default:
      return {};
  }
}

// Inverts pcKeyFor by trying each row of hostKeyNames through it, so the two directions cannot
// drift apart. Only Alt with a digit is tried as a modifier; a shifted function key such as 84
// therefore finds no press.
std::optional<HostPress> hostPressFor(Key key) {
  const PcKey wanted{key.extended ? PcKey::Kind::extended : PcKey::Kind::character, key.code,
                     false};
  for (const HostKeyName& row : hostKeyNames) {
    const bool digit = between(row.key, HostKey::digit1, HostKey::digit9);
    const HostModifiers mods{false, false, digit, false};
    const PcKey given = pcKeyFor(row.key, mods);
    // dropsText is not compared: it is true for Alt+digit but false in wanted. The table's order
    // decides between keys that give the same code.
    if (given.kind == wanted.kind && given.code == wanted.code) return HostPress{row.key, mods};
  }
  return std::nullopt;
}

uint8_t textCharacter(uint32_t codePoint) {
  // unicodeToCp437 maps control codes to themselves, so they must be stopped here or a key like
  // Tab could arrive both as a key and as text.
  if (codePoint < 0x20 || codePoint == 0x7F) return 0;
  return unicodeToCp437(codePoint);
}

void pushPcKey(const PcKey& key) {
  if (key.kind == PcKey::Kind::character) pushKey(key.code);
  if (key.kind == PcKey::Kind::extended) pushExtendedKey(key.code);
}

}  // namespace vx
