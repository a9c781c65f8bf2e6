// json_writer_test.cpp -- JSON text as the page reads it: commas between members and elements at
// every depth, texts escaped where JSON needs it and passed through elsewhere.
#include "host/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vx {
namespace {

TEST(JsonWriterTest, PutsCommasBetweenMembersAndElementsAtEveryDepth) {
  JsonWriter json;
  json.beginObject()
      .field("name", "flight")
      .field("frames", 2724)
      .key("tags")
      .beginArray()
      .value("a")
      .beginObject()
      .endObject()
      .beginArray()
      .endArray()
      .value(false)
      .endArray()
      .key("inner")
      .beginObject()
      .field("on", true)
      .field("n", -3)
      .endObject()
      .field("last", std::string("x"))
      .endObject();
  EXPECT_EQ(json.text(), R"({"name":"flight","frames":2724,"tags":["a",{},[],false],)"
                         R"("inner":{"on":true,"n":-3},"last":"x"})");
}

TEST(JsonWriterTest, WritesArraysOfObjectsAndTheWholeRangeOfNumbers) {
  JsonWriter json;
  json.beginArray();
  for (int i = 0; i < 3; ++i) json.beginObject().field("i", i).endObject();
  json.value(std::numeric_limits<uint32_t>::max()).value(std::numeric_limits<int64_t>::min());
  json.endArray();
  EXPECT_EQ(json.text(), R"([{"i":0},{"i":1},{"i":2},4294967295,-9223372036854775808])");
}

TEST(JsonWriterTest, EscapesQuotesBackslashesAndControlCharactersOnly) {
  const struct {
    std::string text;
    const char* json;
  } cases[] = {
      {"", R"("")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\VX\\A.MOV", R"("C:\\VX\\A.MOV")"},
      {"a\nb\tc\x01", R"("a\u000ab\u0009c\u0001")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      // UTF-8 and the other printable characters go as they are.
      {"Gr\xc3\xbc\xc3\x9f / <b> \x7f", "\"Gr\xc3\xbc\xc3\x9f / <b> \x7f\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jsonString(c.text), c.json);
    JsonWriter json;
    json.beginObject().field(c.text, c.text).endObject();
    EXPECT_EQ(json.text(), std::string("{") + c.json + ":" + c.json + "}");
  }
}

}  // namespace
}  // namespace vx
