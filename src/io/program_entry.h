// program_entry.h -- the program's entry (programMain) as a host is handed it: the hosts sit
// beneath the program's layers and call it without including them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vx {

// Arguments in (argv[0] first), exit code out.
using ProgramEntry = std::function<int(const std::vector<std::string>& args)>;

}  // namespace vx
