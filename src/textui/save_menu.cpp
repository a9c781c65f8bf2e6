// scaffold: replaced by the real implementation
#include "textui/save_menu.h"
#include <type_traits>

namespace vx {

void saveMenu() {}  // TODO: scaffold

}  // namespace vx
