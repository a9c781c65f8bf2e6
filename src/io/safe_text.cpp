// safe_text.cpp -- escaping outside text for a terminal or a title.
#include "io/safe_text.h"

#include <cstdint>
#include <cstdio>

#include "core/utf8.h"

namespace vx {

namespace {

// Appends text escaped, at most maxShown characters (0: all); true when all of it was shown.
bool appendEscaped(std::string& out, std::string_view text, size_t maxShown, bool inQuotes) {
  size_t shown = 0;
  size_t at = 0;
  while (at < text.size() && (maxShown == 0 || shown < maxShown)) {
    const size_t start = at;
    uint32_t codePoint = 0;
    const bool decoded = decodeUtf8At(text, at, codePoint);
    if (decoded && inQuotes && (codePoint == '\\' || codePoint == '"')) {
      out += '\\';
      out += static_cast<char>(codePoint);
    } else if (decoded && ((codePoint >= 0x20 && codePoint < 0x7F) || codePoint >= 0xA0)) {
      out.append(text.substr(start, at - start));
    } else {
      at = start + 1;  // one byte at a time through anything else
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<uint8_t>(text[start]));
      out += escaped;
    }
    ++shown;
  }
  return at >= text.size();
}

}  // namespace

std::string escapedText(std::string_view text) {
  std::string out;
  appendEscaped(out, text, 0, false);
  return out;
}

std::string quotedWord(std::string_view word) {
  constexpr size_t maxShown = 40;
  std::string out = "\"";
  if (!appendEscaped(out, word, maxShown, true)) out += "...";
  return out + "\"";
}

}  // namespace vx
