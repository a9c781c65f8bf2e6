// file_blocks.h -- one-block file transfers with the program's status numbers, and the
// continue-or-quit prompt that follows a file error. Shared by the movie, image and palette files.
#pragma once

#include <cstddef>
#include <string>

#include "core/types.h"

namespace vx {

// Opens the existing file, reads up to size bytes into buffer, closes. got = bytes stored.
// 0, 100 (shorter than size) or the number of the failure (the table in dos_files.cpp: 103 not
// opened, 5 a directory or device, 150 a read-only disk, ...).
int readFileBlock(const Text& name, void* buffer, size_t size, size_t& got);
// Creates the file, writes size bytes, closes. 0, 101 (disk full) or the number of the failure
// (as for reads). A failed write leaves the file that was there untouched.
int writeFileBlock(const Text& name, const void* data, size_t size);
// As writeFileBlock for a file that must be new: a file that exists under the name by the end of
// the write is left as it is, and the status is statusFileExists. written (when given) is set to
// the path the file went to, each folder as it is named on disk ("" when it was not written).
int writeNewFileBlock(const Text& name, const void* data, size_t size,
                      std::string* written = nullptr);

// After a failed file operation: writes errorLine and promptLine and waits. ESC quits the
// program; F1 (or ";", the same byte) continues, or any other key when anyKeyContinues. When the
// graphics screen is up, the text screen is shown for the prompt (headed by shownBefore, the
// operation's own line if it had one) and afterwards the picture and the DAC come back as they
// were, without a render.
void fileErrorPrompt(const Text& shownBefore, const Text& errorLine, const Text& promptLine,
                     bool anyKeyContinues);

inline constexpr const char* continueWithF1 = " Press F1 to continue or ESC to quit the program.";
inline constexpr const char* continueWithAnyKey =
    " Press any key to continue or ESC to quit the program.";

}  // namespace vx
