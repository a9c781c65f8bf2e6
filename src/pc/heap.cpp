// heap.cpp -- the heap the planes come from: a fixed budget, each block a real allocation of its
// own (so the sanitizers watch every block), and a largest-free-block query that never lies.
#include "pc/heap.h"

#include <cstdlib>
#include <iostream>
#include <unordered_map>

#include "core/program_end.h"

namespace vx {

namespace {

struct Heap {
  size_t size = defaultHeapBytes;
  size_t used = 0;
  std::unordered_map<uint8_t*, size_t> blocks;
};

Heap& heap() {
  static Heap h;
  return h;
}

}  // namespace

void heapSetSize(size_t bytes) {
  if (heap().blocks.empty()) heap().size = bytes;
}

size_t heapLargestFreeBlock() {
  return heap().size - heap().used;
}

uint8_t* heapAllocate(size_t bytes) {
  Heap& h = heap();
  if (bytes > h.size - h.used) return nullptr;
  auto* block = static_cast<uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes));
  if (!block) {
    // The budget promised this block; the host could not give it.
    std::cerr << "vortanex: out of memory (" << bytes << " bytes)\n";
    throw ProgramEnd{1};
  }
  h.blocks.emplace(block, bytes);
  h.used += bytes;
  return block;
}

void heapFree(uint8_t* block) {
  Heap& h = heap();
  const auto found = h.blocks.find(block);
  if (found == h.blocks.end()) return;
  h.used -= found->second;
  h.blocks.erase(found);
  std::free(block);
}

size_t heapBlocksInUse() {
  return heap().blocks.size();
}

}  // namespace vx
