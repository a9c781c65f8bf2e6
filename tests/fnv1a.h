// fnv1a.h -- the 64-bit FNV-1a hash the tests keep of what the program showed and wrote: the frame
// buffer and the DAC of a frame (the golden and show hashes), a plane, a composed movie's files.
// A hash of several pieces goes on from the hash of the ones before.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx::testing {

inline constexpr uint64_t fnv1aStart = 1469598103934665603ULL;

inline uint64_t fnv1a(const void* data, size_t size, uint64_t hash = fnv1aStart) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace vx::testing
