// keyboard_discard.cpp -- throwing away the keys typed ahead of a prompt, and waiting for a key
// without reading it.
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace vx {

void discardWaitingKeys() {
  Machine& m = machine();
  while (!m.keyBuffer.empty()) {
    m.keyBuffer.pop_front();
    if (m.backend) m.backend->keyConsumed();  // a discarded key counts as read
  }
}

void waitUntilKeyWaiting() {
  Machine& m = machine();
  while (m.keyBuffer.empty() && !m.closed && m.backend) m.backend->keyboardLook(true);
}

}  // namespace vx
