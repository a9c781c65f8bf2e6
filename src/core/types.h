// types.h -- the shared types of the program: planes, palettes, the work window, order codes,
// and the two kinds of exchangeable procedure.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vx {

inline constexpr int planeWidth = 320;
inline constexpr int planeHeight = 200;
inline constexpr int planeSize = planeWidth * planeHeight;  // 64000 bytes

// A plane is one 64000-byte heap block: pixel (x, y) is byte y * 320 + x.
using PlanePtr = uint8_t*;

// 256 entries of red, green, blue, each 0..63 as the DAC takes them.
using Palette = std::array<uint8_t, 768>;

using OrderCode = uint8_t;

// Texts are code page 437 byte strings of at most 255 characters.
using Text = std::string;

// All four values are inclusive plane coordinates.
struct WorkWindow {
  uint16_t xStart;
  uint16_t yStart;
  uint16_t xEnd;
  uint16_t yEnd;
  friend bool operator==(const WorkWindow&, const WorkWindow&) = default;
};

inline constexpr WorkWindow bigWindow{0, 0, 319, 199};
inline constexpr WorkWindow smallWindow{110, 49, 210, 149};

// Effects change workPlane within workWindow once per call; renderers show a plane.
using EffectProc = void (*)(PlanePtr plane);
using RendererProc = void (*)(PlanePtr plane);

// The movie buffer has positions 1..15000; index 0 exists only so positions index directly.
inline constexpr uint16_t movieSize = 15000;
using MovieBuffer = std::array<uint8_t, movieSize + 1>;

}  // namespace vx
