// script_test.cpp -- the headless script parser: every item and the lines it refuses.
#include "script/script.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using Kind = ScriptItem::Kind;
using Keys = std::vector<std::vector<uint8_t>>;

// Every key an item gives, in order.
Keys keysOf(const Script& script, const ScriptItem& item) {
  Keys keys;
  // Goes through keyOf index by index, so a repeated key is expanded here: "key q x3" comes back
  // as three separate one-byte keys.
  for (size_t i = 0; i < script.keysOf(item); ++i)
    keys.push_back(script.keyOf(item, i).characters());
  return keys;
}

TEST(ScriptParse, EveryItemKind) {
  const ScriptParseResult r = parseScript(
      "# a comment\n"
      "\n"
      "type ab c\n"
      "key F1\n"
      "key q x3\n"
      "  frames 40\n"
      "mouse -5 12\n"
      "buttons LR\n"
      "buttons none\n"
      "screenshot shot.png\n"
      "dump-vga v.bin\n"
      "dump-text t.txt\r\n"
      "dump-cells c.bin\n"
      "key Alt+9 # comment\n"
      "quit\n");
  // An ASSERT, like the size check below, because the indexing that follows would read past the
  // end of items if the script had been refused.
  ASSERT_EQ(r.errorLine, 0) << r.error;
  ASSERT_EQ(r.items.size(), 13u);
  const auto& it = r.items;
  EXPECT_EQ(it[0].kind, Kind::type);
  EXPECT_EQ(it[0].line, 3);
  EXPECT_EQ(keysOf(r, it[0]), (Keys{{'a'}, {'b'}, {' '}, {'c'}}));
  // A key without a character is two bytes, a zero and then its scan code; F1 is 59.
  EXPECT_EQ(keysOf(r, it[1]), (Keys{{0, 59}}));
  EXPECT_EQ(keysOf(r, it[2]), (Keys{{'q'}, {'q'}, {'q'}}));
  EXPECT_EQ(it[3].kind, Kind::frames);
  EXPECT_EQ(it[3].count, 40);
  EXPECT_EQ(it[4].kind, Kind::mouse);
  EXPECT_EQ(it[4].dx, -5);
  EXPECT_EQ(it[4].dy, 12);
  EXPECT_EQ(it[5].kind, Kind::buttons);
  // The buttons share count as a bit mask: L and R together give 3, none gives 0.
  EXPECT_EQ(it[5].count, 3);
  EXPECT_EQ(it[6].count, 0);
  EXPECT_EQ(it[7].kind, Kind::screenshot);
  EXPECT_EQ(r.pathOf(it[7]), "shot.png");
  EXPECT_EQ(it[8].kind, Kind::dumpVga);
  EXPECT_EQ(it[9].kind, Kind::dumpText);
  // This line ends in \r\n, and the \r must not end up in the path.
  EXPECT_EQ(r.pathOf(it[9]), "t.txt");
  EXPECT_EQ(it[10].kind, Kind::dumpCells);
  // The trailing comment is dropped. Alt+1 is 120 in the key table below, so Alt+9 is 128.
  EXPECT_EQ(keysOf(r, it[11]), (Keys{{0, 128}}));
  EXPECT_EQ(it[12].kind, Kind::quit);
  EXPECT_EQ(it[12].line, 15);
}

TEST(ScriptParse, TypeTakesTheRestVerbatimInCodePage437) {
  // One space separates the word from its text, so the second space is typed, and # starts no
  // comment here. Each UTF-8 character becomes one code page 437 byte, as é becomes 0x82.
  const ScriptParseResult r = parseScript("type  #x═■é\n");
  ASSERT_EQ(r.errorLine, 0) << r.error;
  ASSERT_EQ(r.items.size(), 1u);
  EXPECT_EQ(keysOf(r, r.items[0]), (Keys{{' '}, {'#'}, {'x'}, {0xCD}, {0xFE}, {0x82}}));
}

TEST(ScriptParse, KeyNames) {
  struct Case {
    const char* line;
    std::vector<uint8_t> key;
  };
  // None of these lines ends in a newline, so the last line of a script must parse without one.
  // "key #" must give the character, although # after a key starts a comment.
  const Case cases[] = {
      {"key Enter", {13}},    {"key Esc", {27}},       {"key Space", {32}},
      {"key Backspace", {8}}, {"key Tab", {9}},        {"key F10", {0, 68}},
      {"key Up", {0, 72}},    {"key Down", {0, 80}},   {"key Left", {0, 75}},
      {"key Right", {0, 77}}, {"key PgUp", {0, 73}},   {"key PgDn", {0, 81}},
      {"key Home", {0, 71}},  {"key End", {0, 79}},    {"key Ins", {0, 82}},
      {"key Del", {0, 83}},   {"key Alt+1", {0, 120}}, {"key #", {'#'}},
      {"key X", {'X'}},       {"key ;", {';'}},        {"key ü", {0x81}},
  };
  for (const Case& c : cases) {
    const ScriptParseResult r = parseScript(c.line);
    ASSERT_EQ(r.errorLine, 0) << c.line << ": " << r.error;
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(keysOf(r, r.items[0]), Keys{c.key}) << c.line;
  }
}

// The form in memory grows with the lines, not with what they ask for: a repeated key is one
// item with its count, a typed text is held once.
TEST(ScriptParse, ARepeatStaysACountAndATypedTextIsHeldOnce) {
  const std::string text(200000, 'q');
  const ScriptParseResult r = parseScript("key Up x100000\ntype " + text + "\nkey q x100000\n");
  ASSERT_EQ(r.errorLine, 0) << r.error;
  ASSERT_EQ(r.items.size(), 3u);
  // Exact equality shows that neither repeated key adds characters to the shared text, not even
  // the q.
  EXPECT_EQ(r.texts, text);
  EXPECT_EQ(r.keysOf(r.items[0]), 100000u);
  EXPECT_EQ(r.keysOf(r.items[1]), 200000u);
  EXPECT_EQ(r.keysOf(r.items[2]), 100000u);
  // Expanding the items checks the far end of each range: the last repeat, and the last typed
  // character at index 199999.
  EXPECT_EQ(keysOf(r, r.items[0]).back(), (std::vector<uint8_t>{0, 72}));
  EXPECT_EQ(keysOf(r, r.items[1])[199999], std::vector<uint8_t>{'q'});
}

TEST(ScriptParse, MalformedLinesAreRefusedWithTheirNumber) {
  // Among these are a repeat of zero, a count without its x, words left over after a complete
  // item, a character code page 437 lacks, bytes that are not UTF-8, and a number too large for 32
  // bits.
  const char* bad[] = {
      "jump 3",        "key",         "key F11",    "key ab",
      "key q x0",      "key q 3",     "key q x",    "frames",
      "frames -1",     "frames ten",  "frames 4 5", "mouse 3",
      "mouse a b",     "buttons X",   "buttons",    "screenshot",
      "quit now",      "type",        "type ☃",     "type \xff\xfe",
      "dump-text a b", "typex hello", "key Alt+0",  "frames 99999999999",
  };
  for (const char* line : bad) {
    // The bad line stands third, after a good item and a comment, so the expected number also
    // proves that the comment line was counted.
    const std::string script = std::string("key a\n# fine\n") + line + "\nkey b\n";
    const ScriptParseResult r = parseScript(script);
    EXPECT_EQ(r.errorLine, 3) << line;
    EXPECT_FALSE(r.error.empty()) << line;
    EXPECT_EQ(r.error.find("line"), std::string::npos) << r.error;  // the caller names the line
    // A refusal is all or nothing: "key a" parsed before the error, yet it is not handed out.
    EXPECT_TRUE(r.items.empty()) << line;
  }
}

TEST(ScriptParse, AByteOrderMarkStartsNoItem) {
  // The first mark is skipped; the second stays part of its word, which makes the item unknown.
  const ScriptParseResult r = parseScript("\xEF\xBB\xBFkey a\n\xEF\xBB\xBFkey b\n");
  EXPECT_EQ(r.errorLine, 2);  // only at the very start of the text
  EXPECT_EQ(r.error, "unknown item \"\xEF\xBB\xBFkey\"");
  const ScriptParseResult fine = parseScript("\xEF\xBB\xBF# a comment\nkey a\n");
  ASSERT_EQ(fine.errorLine, 0) << fine.error;
  EXPECT_EQ(fine.items.size(), 1u);
}

}  // namespace
}  // namespace vx
