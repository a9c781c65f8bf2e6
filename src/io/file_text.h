// file_text.h -- a whole file of text read for the host (a script, the gallery's index), with the
// reason when it cannot be: the system's, a directory, or more bytes than the host takes.
#pragma once

#include <cstddef>
#include <string>

namespace vx {

struct FileText {
  enum class Result { read, unreadable, tooLarge };
  Result result = Result::unreadable;
  std::string text;
  std::string why;  // unreadable: "No such file or directory", "is a directory", ...
};

// The file's bytes, at most maxBytes of them (a larger file is tooLarge, and is not read).
FileText readFileText(const std::string& path, size_t maxBytes);

}  // namespace vx
