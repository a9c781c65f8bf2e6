// keyboard.h -- the BIOS keyboard buffer: characters, extended keys as 0 then the scan code.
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

inline constexpr uint8_t keyEnter = 13, keyEsc = 27, keyBackspace = 8, keyTab = 9;

// True when a character is waiting; never waits. Once the window is closed it reports ESC.
bool keyPressed();
// Waits for and returns one character; an extended key gives 0, then its scan code. Throws
// WindowClosed when the window is closed and nothing is waiting.
uint8_t readKey();
// Waits until a key is waiting (or the input is over) without taking it out of the buffer.
void waitUntilKeyWaiting();
// Empties the buffer without asking the backend for more keys (keys typed ahead of a prompt).
void discardWaitingKeys();
// Backends: put one ordinary key, or an extended key (0 and scan code), into the buffer.
void pushKey(uint8_t character);
void pushExtendedKey(uint8_t scanCode);

}  // namespace vx
