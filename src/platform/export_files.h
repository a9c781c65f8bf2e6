// export_files.h -- the temporary file an export writes before it takes the output's name.
#pragma once

#include <string>

namespace vx {

// A temporary name in the directory of path (hidden, unique to this process and call).
std::string temporaryPathBeside(const std::string& path);
// Renames temp over path; on failure removes temp. True when path now holds the file.
bool commitTemporary(const std::string& temp, const std::string& path);

}  // namespace vx
