// file_notes.cpp -- file notes on standard error.
#include "host/file_notes.h"

#include <cstdio>

#include "core/program_status.h"
#include "io/safe_text.h"
#include "pc/screen.h"

namespace vx {

// Compares the program's note count with the last one seen; several notes between two calls give
// one line, the latest text.
bool FileNoteReporter::report() {
  const ProgramStatus& status = programStatus();
  if (status.fileNotes == seen_) return false;
  seen_ = status.fileNotes;
  std::fprintf(stderr, "vortanex: %s\n", escapedText(textToUtf8(status.fileNote)).c_str());
  return true;
}

}  // namespace vx
