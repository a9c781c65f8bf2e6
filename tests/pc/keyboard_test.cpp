// keyboard_test.cpp -- the keyboard buffer with keys from a script, and its closed state.
#include "pc/keyboard.h"

#include "test_support.h"

namespace vx {
namespace {

using KeyboardTest = testing::ProgramTest;

TEST_F(KeyboardTest, ExtendedKeysArriveAsZeroThenScanCode) {
  struct Case {
    const char* name;
    uint8_t scanCode;
  };
  // Both reads are needed to tell a key: the second byte alone is ambiguous, since 59 is the scan
  // code of F1 and also the character ';'.
  const Case cases[] = {
      {"F1", 59},    {"F10", 68},  {"Up", 72},   {"PgUp", 73},   {"Left", 75},
      {"Right", 77}, {"Down", 80}, {"PgDn", 81}, {"Alt+1", 120}, {"Alt+9", 128},
      {"Home", 71},  {"End", 79},  {"Ins", 82},  {"Del", 83},
  };
  for (const Case& c : cases) {
    useScript(std::string("key ") + c.name + "\n");
    EXPECT_EQ(readKey(), 0) << c.name;
    EXPECT_EQ(readKey(), c.scanCode) << c.name;
  }
}

TEST_F(KeyboardTest, OrdinaryKeysArriveAsTheirCharacters) {
  // The script text is UTF-8, but the program reads code page 437, so Ä is expected as the single
  // byte 0x8E.
  useScript("key q\nkey Enter\nkey Esc\nkey Space\nkey Backspace\nkey Tab\ntype Ä;\n");
  for (uint8_t expected : {uint8_t{'q'}, uint8_t{13}, uint8_t{27}, uint8_t{' '}, uint8_t{8},
                           uint8_t{9}, uint8_t{0x8E}, uint8_t{';'}}) {
    ASSERT_TRUE(keyPressed());
    EXPECT_EQ(readKey(), expected);
  }
}

TEST_F(KeyboardTest, ClosedInputReportsEscToATestAndEndsAWait) {
  useScript("key a\n");
  EXPECT_EQ(readKey(), 'a');
  // With the script used up, keyPressed() answers true and leaves one Esc to be read; the read
  // after that finds nothing and throws.
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), keyEsc);
  EXPECT_THROW(readKey(), WindowClosed);
}

TEST_F(KeyboardTest, WithoutABackendTheInputCountsAsClosed) {
  setBackend(nullptr);
  // No keyPressed() came before this read, so no Esc is waiting and it throws at once. A key
  // pushed later is still delivered first.
  EXPECT_THROW(readKey(), WindowClosed);
  pushExtendedKey(scan::f2);
  EXPECT_EQ(readKey(), 0);
  EXPECT_EQ(readKey(), scan::f2);
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), keyEsc);
}

}  // namespace
}  // namespace vx
