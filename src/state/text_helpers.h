// text_helpers.h -- the small text helpers that every text screen uses.
#pragma once

#include <cstdint>

#include "core/types.h"
#include "pc/keyboard.h"
#include "state/state.h"

namespace vx {

// Decimal digits, a leading minus for negative values, no blanks.
Text numberText(int32_t value);
// Writes the text centred in the current row (column 40 - n/2) and a line break.
void writeCentred(const Text& text);
// Discards waiting keys, waits for one; an extended key stores its scan code.
void waitKey(uint8_t& key);
// a..z become A..Z; every other byte stays.
Text upperCase(const Text& text);
// Opens the named file for reading and writing and closes it again.
bool fileExists(const Text& name);
// 80 copies of the character.
Text ruleLine(char character);
// "VORTANEX" centred, the credit line centred, an empty line.
void writeTitleLines();
// The head of a file dialog: "VORTANEX" centred, the title on row 3 and the question on row 4,
// the cursor behind it.
void writeDialogHead(const char* title, const char* question);

// The rule of 80 "═" on row 2 in the given colour, then a line break (row 3 stays empty).
void writeRuleRow(int colour);

// The key step of the four-item menus: waits for a key into lastKey; Up and Down move the
// highlight within the items, Enter stands for the key of the highlighted item (its `key`).
// Returns the key to act on.
template <typename Items>
uint8_t menuKey(int& selection, const Items& items) {
  waitKey(state.lastKey);
  if (state.lastKey == scan::up) {
    if (selection > 1) --selection;
  } else if (state.lastKey == scan::down) {
    if (selection < static_cast<int>(items.size())) ++selection;
  } else if (state.lastKey == keyEnter) {
    state.lastKey = items[selection - 1].key;
  }
  return state.lastKey;
}

// The character "═" (code page 437 byte 0xCD) that the screens draw their rule with.
inline constexpr char doubleRule = static_cast<char>(0xCD);

}  // namespace vx
