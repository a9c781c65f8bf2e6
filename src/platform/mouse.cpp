// scaffold: replaced by the real implementation
#include "platform/mouse.h"
#include <type_traits>

namespace vx {

void mouseReset() {}  // TODO: scaffold
void mouseHideCursor() {}  // TODO: scaffold
uint16_t mouseButtonState() { return {}; }  // TODO: scaffold
void mouseReadMotion(int16_t&, int16_t&) {}  // TODO: scaffold
void mouseAddMotion(int32_t, int32_t) {}  // TODO: scaffold
void mouseSetButtons(uint16_t) {}  // TODO: scaffold

}  // namespace vx
