// scaffold: replaced by the real implementation
#include "control/create_loop.h"

namespace vx {

void createLoop(uint16_t) {}  // TODO: scaffold
void recordOrder(OrderCode) {}  // TODO: scaffold

}  // namespace vx
