// scaffold: replaced by the real implementation
#include "platform/window_backend.h"
#include <type_traits>

namespace vx {

std::unique_ptr<Backend> makeWindowBackend(const HostOptions& options,
                                           std::vector<ScriptItem> scriptItems,
                                           bool hasScript) { return {}; }  // TODO: scaffold

}  // namespace vx
