// scaffold: replaced by the real implementation
#include "platform/keyboard.h"
#include <type_traits>

namespace vx {

bool keyPressed() { return false; }  // TODO: scaffold
uint8_t readKey() { return {}; }  // TODO: scaffold
void pushKey(uint8_t) {}  // TODO: scaffold
void pushExtendedKey(uint8_t) {}  // TODO: scaffold

}  // namespace vx
