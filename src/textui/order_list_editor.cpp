// scaffold: replaced by the real implementation
#include "textui/order_list_editor.h"
#include <type_traits>

namespace vx {

void orderListEditor(uint16_t&) {}  // TODO: scaffold

}  // namespace vx
