// scaffold: replaced by the real implementation
#include "platform/script.h"
#include <type_traits>

namespace vx {

ScriptParseResult parseScript(std::string_view) { return {}; }  // TODO: scaffold

}  // namespace vx
