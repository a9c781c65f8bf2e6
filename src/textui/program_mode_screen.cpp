// scaffold: replaced by the real implementation
#include "textui/program_mode_screen.h"
#include <type_traits>

namespace vx {

void programModeScreen(uint16_t&) {}  // TODO: scaffold
Text displayModeName() { return {}; }  // TODO: scaffold

}  // namespace vx
