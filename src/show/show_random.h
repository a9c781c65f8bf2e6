// show_random.h -- the show's own generator (splitmix64): the composer's and the playlist's draws,
// the same on every processor. The program's generator is a different one and is not touched.
#pragma once

#include <cstdint>

namespace vx {

class ShowRandom {
 public:
  explicit ShowRandom(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0..n-1; n at least 1.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
  // lo..hi, both included; lo at most hi.
  int between(int lo, int hi) {
    return lo + static_cast<int>(below(static_cast<uint32_t>(hi - lo + 1)));
  }

 private:
  uint64_t state_;
};

}  // namespace vx
