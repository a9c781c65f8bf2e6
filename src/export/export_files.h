// export_files.h -- the temporary files and directories an export writes before its output takes
// its name, and the checks of what an output name stands for.
#pragma once

#include <string>
#include <vector>

namespace vx {

// Creates a new empty file ".vx-XXXXXX" in the directory of path (a short name, so that any
// name that fits the directory also fits its temporary) with the mode a new file gets (0666 less
// the umask). Returns its path, or "" with errno set when it cannot be created.
std::string createTemporaryBeside(const std::string& path);
// Creates a new empty directory ".vx-XXXXXX" inside directory (so its files can be renamed into
// directory, on the same file system), mode 0777 less the umask. "" with errno set on failure.
std::string createTemporaryDirectoryIn(const std::string& directory);
// Renames temp over path; on failure removes temp. True when path now holds the file.
bool commitTemporary(const std::string& temp, const std::string& path);
// Removes directory and the files in it (it holds no directories).
void removeDirectoryOfFiles(const std::string& directory);
// The names in directory a picture sequence export writes: digits only, then ".png".
std::vector<std::string> numberedPictures(const std::string& directory);

}  // namespace vx
