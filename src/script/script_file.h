// script_file.h -- a script file read and parsed before the run starts, with the one line that
// refuses it, the same in every host.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "script/script.h"

namespace vx {

// The most bytes a script file may have. Its form in memory is a few times its size at most, so
// the web page's fixed memory holds it with room to spare; every host takes the same scripts.
inline constexpr size_t maxScriptBytes = 4 * 1024 * 1024;

// The script at path; nullopt with the line to print after "vortanex: " when it cannot be run:
// "cannot read script NAME: WHY", "NAME is larger than 4194304 bytes (4 MiB), the most a script
// may have", "NAME line N: WHAT". NAME is shownName, or the path (escaped).
std::optional<Script> loadScript(const std::string& path, std::string& error,
                                 const std::string& shownName = "");

}  // namespace vx
