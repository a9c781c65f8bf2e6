// keyboard.cpp -- the BIOS keyboard buffer. An empty buffer asks the backend for input; once the
// window is closed a test reports ESC and a wait ends with WindowClosed.
#include "pc/keyboard.h"

#include "pc/machine.h"

namespace vx {

namespace {

// No backend means nobody can type: the input counts as closed.
bool inputClosed() {
  return machine().closed || machine().backend == nullptr;
}

}  // namespace

bool keyPressed() {
  Machine& m = machine();
  if (m.keyBuffer.empty() && m.backend) m.backend->keyboardLook(false);
  if (m.keyBuffer.empty() && inputClosed()) m.keyBuffer.push_back(keyEsc);
  return !m.keyBuffer.empty();
}

uint8_t readKey() {
  Machine& m = machine();
  while (m.keyBuffer.empty()) {
    if (inputClosed()) throw WindowClosed{};
    m.backend->keyboardLook(true);
  }
  const uint8_t character = m.keyBuffer.front();
  m.keyBuffer.pop_front();
  if (m.backend) m.backend->keyConsumed();
  return character;
}

void pushKey(uint8_t character) {
  machine().keyBuffer.push_back(character);
}

void pushExtendedKey(uint8_t scanCode) {
  machine().keyBuffer.push_back(0);
  machine().keyBuffer.push_back(scanCode);
}

}  // namespace vx
