// pc_key_map.h -- what each neutral host key (core/host_key_ids.h) gives the BIOS keyboard buffer,
// one mapping for the window and the web page.
#pragma once

#include <cstdint>
#include <optional>

#include "core/host_key_ids.h"
#include "core/keys.h"

namespace vx {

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
// A press that gives a PC key: a host key alone, or Alt with a digit.
struct HostPress {
  HostKey key = HostKey::none;
  HostModifiers mods;
};
// The press that gives this key (the first host key that does: Enter before the keypad's); none
// for a key typed as text.
std::optional<HostPress> hostPressFor(Key key);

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
