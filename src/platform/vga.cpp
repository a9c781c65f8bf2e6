// scaffold: replaced by the real implementation
#include "platform/vga.h"
#include <type_traits>

namespace vx {

void setMode13h() {}  // TODO: scaffold
void writeFrameBuffer(const uint8_t*) {}  // TODO: scaffold
void outPort(uint16_t, uint8_t) {}  // TODO: scaffold
uint8_t inPort(uint16_t) { return {}; }  // TODO: scaffold
const uint8_t* vgaDefaultPalette() { return {}; }  // TODO: scaffold

}  // namespace vx
