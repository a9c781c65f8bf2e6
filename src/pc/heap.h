// heap.h -- the heap the planes come from: the largest free block and 64000-byte blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx {

inline constexpr size_t defaultHeapBytes = 16 * 64000;  // room for 3 planes and 10 X-planes

// Sets the heap's size (a testing aid); only when nothing is allocated.
void heapSetSize(size_t bytes);
// The size of the largest block that heapAllocate can give now (the query never lies).
size_t heapLargestFreeBlock();
// A real allocation of the given size, uncleared; nullptr when it does not fit.
uint8_t* heapAllocate(size_t bytes);
void heapFree(uint8_t* block);
size_t heapBlocksInUse();

}  // namespace vx
