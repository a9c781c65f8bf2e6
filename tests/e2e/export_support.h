// export_support.h -- the export tests' movie and what they compare exports with: screen dumps
// and PNG pictures as 0xRRGGBB per pixel, the ticks and centiseconds of the movie's frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::e2e {

// Big window, 40 frames of Increasing Plasma, 60 of Plasma1, a fade to Neon, 30 more frames.
inline const std::string exportMovie = std::string("\x3f\x00\x0c\x28\x07\x3c\x34\x1e\x00", 9);
inline constexpr int exportMovieFrames = 130;
// The fade after frame 100: its 50 steps between the old and the new colours show for one
// retrace each, so frames after it come 50 ticks later.
inline constexpr int exportFadeTicks = 50;
inline constexpr int exportMovieTicks = exportMovieFrames + exportFadeTicks;

// The 70 Hz tick at which a frame (counted from 1) of the movie shows.
int tickOfFrame(int frame);
int64_t csOfTick(int64_t tick);
int64_t msOfTick(int64_t tick);

// A screen dump as 0xRRGGBB per pixel (each pixel a block x blockH block), and its DAC as an
// 8-bit colour table.
std::vector<uint32_t> rgbOfDump(const std::string& dump, int block = 1, int blockH = 1);
std::vector<uint8_t> tableOfDump(const std::string& dump);
// A PNG as 0xRRGGBB per pixel; empty when it cannot be read.
std::vector<uint32_t> readPngRgb(const std::string& path, int& width, int& height);
// The pictures of a directory export: 000001.png, 000002.png, ... as 0xRRGGBB per pixel.
std::vector<std::vector<uint32_t>> readPngSequence(const std::string& directory);

}  // namespace vx::e2e
