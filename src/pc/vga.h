// vga.h -- the VGA as the program sees it: mode 13h, its frame buffer, the DAC ports and the
// input status register.
#pragma once

#include <cstdint>

namespace vx {

inline constexpr uint16_t dacWriteIndexPort = 0x3C8;
inline constexpr uint16_t dacDataPort = 0x3C9;
inline constexpr uint16_t inputStatusPort = 0x3DA;
inline constexpr uint8_t verticalRetraceBit = 0x08;

// BIOS INT 10h function 0, mode 13h: clears the frame buffer, loads the default palette.
void setMode13h();
// The block copy of one picture (64000 bytes) into the frame buffer at A000:0000.
void writeFrameBuffer(const uint8_t* picture);
// Port output: 3C8h sets the DAC write index, 3C9h writes red, green, blue (low 6 bits count).
void outPort(uint16_t port, uint8_t value);
// Port input: 3DAh gives bit 3 set while a vertical retrace is in progress.
uint8_t inPort(uint16_t port);
// The 768 bytes the VGA BIOS loads into the DAC when it sets mode 13h.
const uint8_t* vgaDefaultPalette();
// A 6-bit DAC channel as 8 bits on the screen: (v << 2) | (v >> 4).
inline constexpr uint8_t dacTo8Bit(uint8_t v) {
  v &= 0x3F;
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

}  // namespace vx
