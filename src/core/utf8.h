// utf8.h -- decoding UTF-8 into Unicode code points: script text, window text input and the font
// converter's Unicode table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vx {

// Decodes the sequence at text[at] and moves at behind it. False for a malformed sequence (a bad
// lead or continuation byte, a cut-off, an overlong form, a surrogate, beyond U+10FFFF); at then
// stands behind the bytes looked at, so a caller may skip and go on.
inline bool decodeUtf8At(std::string_view text, size_t& at, uint32_t& codePoint) {
  const auto lead = static_cast<uint8_t>(text[at++]);
  int extra = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    codePoint = lead & 0x1Fu;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    codePoint = lead & 0x0Fu;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    codePoint = lead & 0x07u;
    extra = 3;
  } else {
    return false;
  }
  for (int k = 0; k < extra; ++k, ++at) {
    if (at >= text.size()) return false;
    const auto next = static_cast<uint8_t>(text[at]);
    if ((next & 0xC0) != 0x80) return false;
    codePoint = codePoint << 6 | (next & 0x3Fu);
  }
  constexpr std::array<uint32_t, 4> minimum = {0, 0x80, 0x800, 0x10000};
  return codePoint >= minimum[extra] && codePoint <= 0x10FFFF &&
         !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
}

// The code points of a whole text; nullopt when any sequence is malformed.
inline std::optional<std::vector<uint32_t>> decodeUtf8(std::string_view text) {
  std::vector<uint32_t> out;
  size_t at = 0;
  while (at < text.size()) {
    uint32_t codePoint = 0;
    if (!decodeUtf8At(text, at, codePoint)) return std::nullopt;
    out.push_back(codePoint);
  }
  return out;
}

}  // namespace vx
