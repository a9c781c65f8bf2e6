// export_picture.h -- a palettised picture of the screen as exports and captures write it: one
// colour index per pixel and a 256-entry table of 8-bit colours.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vx {

using ColourTable = std::array<uint8_t, 768>;  // red, green, blue (0..255) per entry

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height colour indices, row-major
  ColourTable colours{};
  int colourCount = 256;  // entries of colours in use

  bool operator==(const Picture&) const = default;
};

// The 6-bit DAC as the screen shows it.
ColourTable coloursOfDac(const uint8_t* dac);
// The 320 x 200 graphics screen: the frame buffer through the DAC.
Picture pictureOfGraphics(const uint8_t* frameBuffer, const uint8_t* dac);
// What the emulated screen shows now: the graphics screen, or the 720 x 400 text screen with its
// sixteen colours (blinking characters in their visible phase).
Picture pictureOfScreen();
// Each pixel as a block of blockWidth x blockHeight pixels.
Picture enlargePicture(const Picture& picture, int blockWidth, int blockHeight);
// Nearest-neighbour fit into width x height (a picture of the other screen mode in a capture).
Picture fitPicture(const Picture& picture, int width, int height);

}  // namespace vx
