// scaffold: replaced by the real implementation
#include "orders/order_table.h"

namespace vx {

const std::array<EffectProc, 256> effectTable{};
Text orderName(OrderCode) { return {}; }           // TODO: scaffold
void executeOrder(OrderCode) {}                    // TODO: scaffold
OrderCode codeOfEffect(EffectProc) { return 48; }  // TODO: scaffold

}  // namespace vx
