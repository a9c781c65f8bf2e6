// scaffold: replaced by the real implementation
#include "platform/headless.h"
#include <type_traits>

namespace vx {

std::unique_ptr<Backend> makeHeadlessBackend(std::vector<ScriptItem>) { return {}; }  // TODO: scaffold

}  // namespace vx
