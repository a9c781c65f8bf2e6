// json_writer.cpp -- JSON text written a value at a time.
#include "host/json_writer.h"

#include <cstdio>

namespace vx {

// Builds JSON by appending to one string. Brackets that open, keys and values first pass through
// beforeValue, which decides on the comma, and names and texts are quoted by jsonString. Nesting
// is the caller's to keep: each open call needs its close, and each key a value next.
std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

// A value right after its key takes no comma. In {"a":1,"b":2} the key b finds its level no longer
// empty and writes the comma; the 2 only clears afterKey_.
void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!empty_.empty()) {
    if (!empty_.back()) out_ += ',';
    empty_.back() = false;
  }
}

JsonWriter& JsonWriter::open(char bracket) {
  beforeValue();
  out_ += bracket;
  // Pushed after beforeValue, so the comma before a nested bracket is settled by the outer level.
  empty_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
  out_ += bracket;
  empty_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  beforeValue();
  out_ += jsonString(name);
  out_ += ':';
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
  beforeValue();
  out_ += jsonString(text);
  return *this;
}

JsonWriter& JsonWriter::value(bool on) {
  beforeValue();
  out_ += on ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::writeNumber(const std::string& digits) {
  beforeValue();
  out_ += digits;
  return *this;
}

}  // namespace vx
