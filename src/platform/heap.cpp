// scaffold: replaced by the real implementation
#include "platform/heap.h"
#include <type_traits>

namespace vx {

void heapSetSize(size_t) {}  // TODO: scaffold
size_t heapLargestFreeBlock() { return {}; }  // TODO: scaffold
uint8_t* heapAllocate(size_t) { return {}; }  // TODO: scaffold
void heapFree(uint8_t*) {}  // TODO: scaffold
size_t heapBlocksInUse() { return {}; }  // TODO: scaffold

}  // namespace vx
