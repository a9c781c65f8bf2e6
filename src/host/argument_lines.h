// argument_lines.h -- a command line handed over as one text, an argument a line: how the web
// page gives a start's words to its program and to its export (a word the page splits off holds
// no line break, and a path may hold spaces).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// argv0, then each line of lines as an argument ("" between two line breaks is an empty
// argument; a line break at the end ends the last argument; "" gives argv0 alone).
std::vector<std::string> argumentsFromLines(std::string_view argv0, std::string_view lines);

}  // namespace vx
