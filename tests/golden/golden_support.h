// golden_support.h -- in-process runs of the program that hash what each shown frame put on the
// screen (frame buffer and DAC), for replays compared against committed hashes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace vx::golden {

struct FrameHash {
  uint32_t frame = 0;  // 1-based count of frames shown
  uint64_t hash = 0;
};

// What a frame put on the screen: FNV-1a of the frame buffer, then of the DAC.
uint64_t frameHash(const Machine& m);

// Runs the program with args (args[0] the program name) on the headless script, in dir (the
// working directory for the run). Returns the hash of every frame shown, in order.
std::vector<FrameHash> runHashingFrames(const std::string& dir,
                                        const std::vector<std::string>& args,
                                        const std::string& script, int* exitCode = nullptr);

// Every Nth frame and the last: what a hash file keeps.
std::vector<FrameHash> everyNthAndLast(const std::vector<FrameHash>& all, uint32_t n);

std::string formatHashes(const std::vector<FrameHash>& hashes);
// false when the text is not a hash file.
bool parseHashes(const std::string& text, std::vector<FrameHash>& hashes);

}  // namespace vx::golden
