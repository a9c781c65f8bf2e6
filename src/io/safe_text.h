// safe_text.h -- words and file names from outside (a script, the command line, a drop) as the
// host shows them on a terminal or in a title: no control byte or escape sequence gets through.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// Printable text as it is (UTF-8 included); every other byte (controls, NUL, escape sequences,
// broken UTF-8) as \xNN. How the host shows a name from outside in a message or a title.
std::string escapedText(std::string_view text);

// A word in double quotes, escaped as above and a quote or backslash as \" or \\; cut after 40
// characters with "...". How a script's messages show the word they refuse.
std::string quotedWord(std::string_view word);

}  // namespace vx
