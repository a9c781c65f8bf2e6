// dropped_file.cpp -- the arguments of the run a dropped file starts.
#include "host/dropped_file.h"

#include <sys/stat.h>

#include <cctype>

#include "io/safe_text.h"

namespace vx {

// Sorts a dropped path by the letters after the last dot of its last path part, and words the
// refusal. The refusal asks that name test first and looks at the disk only when it passes.
std::optional<std::vector<std::string>> droppedFileArguments(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // A leading dot alone makes no extension: ".MOV" is turned away, while "a.b.mov" gives "MOV".
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (extension == "MOV") return std::vector<std::string>{path};
  if (extension == "PAL") return std::vector<std::string>{"-", path};
  if (extension == "RAW") return std::vector<std::string>{"-", "-", path};
  return std::nullopt;
}

std::string droppedFileRefusal(const std::string& path) {
  const std::string name = escapedText(path);
  if (!droppedFileArguments(path)) return name + " is no .MOV, .PAL or .RAW file; it is not opened";
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file is accepted.
  if (::stat(path.c_str(), &st) != 0) return name + " is not there; it is not opened";
  if (!S_ISREG(st.st_mode)) return name + " is not a regular file; it is not opened";
  return "";
}

}  // namespace vx
