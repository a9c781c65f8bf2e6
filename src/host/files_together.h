// files_together.h -- files that belong together (a movie with its palette and image) written as
// one: each goes to a temporary file beside its name first, and only when every one of them is
// written are they put in place, one after another at once. A failure anywhere removes every file
// the write made: the files are there together or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct FileToWrite {
  std::string path;
  const std::vector<uint8_t>* bytes;
};

struct FilesWritten {
  int failure = 0;   // 0, or the errno of the first failure
  std::string path;  // the file it failed for
};

// What a name that exists when the files are put in place gets: replaced (a folder of the run's
// own), or refused: the write fails with EEXIST and leaves whatever is there as it is.
enum class ExistingFile { replace, refuse };

FilesWritten writeFilesTogether(const std::vector<FileToWrite>& files, ExistingFile existing);

}  // namespace vx
