// heap_test.cpp -- the heap budget: the largest free block is what an allocation can get.
#include "pc/heap.h"

#include <gtest/gtest.h>

#include <vector>

namespace vx {
namespace {

TEST(Heap, TheLargestFreeBlockIsWhatIsLeftOfTheBudget) {
  heapSetSize(3 * 64000 + 100);
  std::vector<uint8_t*> blocks;
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(heapLargestFreeBlock(), 64000u);
    blocks.push_back(heapAllocate(64000));
    ASSERT_NE(blocks.back(), nullptr);
  }
  EXPECT_EQ(heapLargestFreeBlock(), 100u);
  EXPECT_EQ(heapAllocate(64000), nullptr);
  EXPECT_EQ(heapBlocksInUse(), 3u);
  blocks[1][63999] = 1;  // each block is usable to its end
  heapFree(blocks[1]);
  EXPECT_EQ(heapLargestFreeBlock(), 64100u);
  uint8_t* again = heapAllocate(64000);
  EXPECT_NE(again, nullptr);
  heapFree(again);
  heapFree(blocks[0]);
  heapFree(blocks[2]);
  EXPECT_EQ(heapBlocksInUse(), 0u);
  heapSetSize(defaultHeapBytes);
  EXPECT_EQ(heapLargestFreeBlock(), defaultHeapBytes);
}

TEST(Heap, TheSizeChangesOnlyWhileNothingIsAllocated) {
  heapSetSize(64000);
  uint8_t* block = heapAllocate(64000);
  ASSERT_NE(block, nullptr);
  heapSetSize(10 * 64000);
  EXPECT_EQ(heapLargestFreeBlock(), 0u);
  heapFree(block);
  heapSetSize(defaultHeapBytes);
  EXPECT_EQ(heapLargestFreeBlock(), defaultHeapBytes);
}

}  // namespace
}  // namespace vx
