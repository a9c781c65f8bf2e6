// scaffold: replaced by the real implementation
#include "platform/host_options.h"
#include <type_traits>

namespace vx {

HostOptionsResult parseHostOptions(const std::vector<std::string>&) { return {}; }  // TODO: scaffold
std::string hostHelpText() { return {}; }  // TODO: scaffold

}  // namespace vx
