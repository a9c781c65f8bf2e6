// keyboard.h -- the BIOS keyboard buffer: characters, extended keys as 0 then the scan code.
#pragma once

#include <cstdint>

#include "core/keys.h"

namespace vx {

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
