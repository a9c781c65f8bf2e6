// argument_lines.cpp -- a command line handed over as one text, an argument a line.
#include "host/argument_lines.h"

#include <algorithm>

namespace vx {

std::vector<std::string> argumentsFromLines(std::string_view argv0, std::string_view lines) {
  std::vector<std::string> args{std::string(argv0)};
  size_t at = 0;
  while (at < lines.size()) {
    const size_t end = std::min(lines.find('\n', at), lines.size());
    args.emplace_back(lines.substr(at, end - at));
    at = end + 1;
  }
  return args;
}

}  // namespace vx
