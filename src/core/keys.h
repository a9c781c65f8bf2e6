// keys.h -- keys as the PC's keyboard buffer gives them: a character, or an extended key (a 0,
// then its scan code). The scan codes and control characters by name, and a key as one value.
#pragma once

#include <cstdint>

namespace vx {

namespace scan {
inline constexpr uint8_t f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66,
                         f9 = 67, f10 = 68;
inline constexpr uint8_t home = 71, up = 72, pgUp = 73, left = 75, right = 77, end = 79, down = 80,
                         pgDn = 81, ins = 82, del = 83;
inline constexpr uint8_t alt1 = 120;  // Alt+1..Alt+9 are 120..128
}  // namespace scan

inline constexpr uint8_t keyEnter = 13, keyEsc = 27, keyBackspace = 8, keyTab = 9, keySpace = 32;

// One key: a character, or an extended key by its scan code.
struct Key {
  bool extended = false;
  uint8_t code = 0;

  static constexpr Key character(uint8_t c) { return {false, c}; }
  static constexpr Key character(char c) { return {false, static_cast<uint8_t>(c)}; }
  static constexpr Key extendedKey(uint8_t scanCode) { return {true, scanCode}; }
  friend constexpr bool operator==(const Key&, const Key&) = default;
};

}  // namespace vx
