// scaffold: replaced by the real implementation
#include "display/mouse_setup_screen.h"
#include <type_traits>

namespace vx {

void mouseSetupScreen() {}  // TODO: scaffold

}  // namespace vx
