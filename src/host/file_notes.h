// file_notes.h -- the program's file failures that a text screen shows only for a moment (a
// start file not read), said on standard error by every host, each once.
#pragma once

#include <cstdint>

namespace vx {

class FileNoteReporter {
 public:
  // Writes the program's latest file note to standard error when it has not been said yet.
  // True when it wrote one.
  bool report();

 private:
  uint32_t seen_ = 0;
};

}  // namespace vx
