// dropped_file.cpp -- the arguments of the run a dropped file starts.
#include "host/dropped_file.h"

#include <cctype>

namespace vx {

std::optional<std::vector<std::string>> droppedFileArguments(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (extension == "MOV") return std::vector<std::string>{path};
  if (extension == "PAL") return std::vector<std::string>{"-", path};
  if (extension == "RAW") return std::vector<std::string>{"-", "-", path};
  return std::nullopt;
}

}  // namespace vx
