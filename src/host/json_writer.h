// json_writer.h -- JSON text written a value at a time, for what a host hands to JavaScript (the
// web page reads the program's status, its gallery and its key panel as JSON). Commas go in by
// themselves; a text is written as it is but for '"', '\' and control characters, so UTF-8
// passes through.
//
//   JsonWriter json;
//   json.beginObject().field("name", "flight").field("frames", 2724).endObject();
//   json.text()  // {"name":"flight","frames":2724}
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class JsonWriter {
 public:
  JsonWriter& beginObject() { return open('{'); }
  JsonWriter& endObject() { return close('}'); }
  JsonWriter& beginArray() { return open('['); }
  JsonWriter& endArray() { return close(']'); }
  // The name of the object's next member.
  JsonWriter& key(std::string_view name);

  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
  JsonWriter& value(bool on);
  template <std::integral T>
  requires(!std::same_as<T, bool>) JsonWriter& value(T number) {
    return writeNumber(std::to_string(number));
  }

  // key(name).value(v).
  template <typename T>
  JsonWriter& field(std::string_view name, const T& v) {
    return key(name).value(v);
  }

  const std::string& text() const { return out_; }

 private:
  JsonWriter& open(char bracket);
  JsonWriter& close(char bracket);
  JsonWriter& writeNumber(const std::string& digits);
  void beforeValue();
  std::string out_;
  std::vector<bool> empty_;  // per open object or array: nothing in it yet
  bool afterKey_ = false;
};

// A text as a JSON string, quotes included.
std::string jsonString(std::string_view text);

}  // namespace vx
