// pc_key_map_test.cpp -- the neutral host keys' PC meaning, shared by the window and the web page.
#include "pc/pc_key_map.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using Kind = PcKey::Kind;

// One key with its modifiers and the expected result; kind none goes with code 0 and means the key
// gives no input by itself, so its text counts instead.
struct KeyCase {
  const char* name;
  HostKey key;
  HostModifiers mods;
  Kind kind;
  uint8_t code;
};

// The flags are positional, in the order Shift, Ctrl, Alt, Num Lock; a change of that order in
// HostModifiers would silently change what these constants mean.
constexpr HostModifiers none{};
constexpr HostModifiers shift{true, false, false, false};
constexpr HostModifiers ctrl{false, true, false, false};
constexpr HostModifiers alt{false, false, true, false};
constexpr HostModifiers ctrlAlt{false, true, true, false};
constexpr HostModifiers numLock{false, false, false, true};

TEST(HostKeysTest, EachKeyGivesThePcInput) {
  // The function keys have a separate run of codes for each modifier: F1 is 59 and F10 is 68
  // alone, while Shift+F1 is 84, Ctrl+F10 is 103 and Alt+F5 is 108. The keypad keys give the codes
  // of the cursor keys as long as Num Lock is off, so keypad 8 is 72 like Up.
  const KeyCase cases[] = {
      {"F1", HostKey::f1, none, Kind::extended, 59},
      {"F10", HostKey::f10, none, Kind::extended, 68},
      {"Shift+F1", HostKey::f1, shift, Kind::extended, 84},
      {"Ctrl+F10", HostKey::f10, ctrl, Kind::extended, 103},
      {"Alt+F5", HostKey::f5, alt, Kind::extended, 108},
      {"Enter", HostKey::enter, none, Kind::character, 13},
      {"keypad Enter", HostKey::keypadEnter, numLock, Kind::character, 13},
      {"Esc", HostKey::escape, none, Kind::character, 27},
      {"Backspace", HostKey::backspace, none, Kind::character, 8},
      {"Tab", HostKey::tab, shift, Kind::character, 9},
      {"Home", HostKey::home, none, Kind::extended, 71},
      {"Up", HostKey::up, numLock, Kind::extended, 72},
      {"PgUp", HostKey::pageUp, none, Kind::extended, 73},
      {"Left", HostKey::left, none, Kind::extended, 75},
      {"Right", HostKey::right, none, Kind::extended, 77},
      {"End", HostKey::end, none, Kind::extended, 79},
      {"Down", HostKey::down, none, Kind::extended, 80},
      {"PgDn", HostKey::pageDown, none, Kind::extended, 81},
      {"Ins", HostKey::insert, none, Kind::extended, 82},
      {"Del", HostKey::del, none, Kind::extended, 83},
      {"keypad 8 without Num Lock", HostKey::keypad8, none, Kind::extended, 72},
      {"keypad 3 without Num Lock", HostKey::keypad3, none, Kind::extended, 81},
      {"keypad 0 without Num Lock", HostKey::keypad0, none, Kind::extended, 82},
      {"keypad . without Num Lock", HostKey::keypadPeriod, none, Kind::extended, 83},
      {"keypad 8 with Num Lock types text", HostKey::keypad8, numLock, Kind::none, 0},
      {"Alt+1", HostKey::digit1, alt, Kind::extended, 120},
      {"Alt+9", HostKey::digit9, alt, Kind::extended, 128},
      {"a digit alone types text", HostKey::digit5, none, Kind::none, 0},
      {"Ctrl+Alt+digit (AltGr) types text", HostKey::digit2, ctrlAlt, Kind::none, 0},
      {"no key", HostKey::none, none, Kind::none, 0},
  };
  for (const KeyCase& c : cases) {
    const PcKey pc = pcKeyFor(c.key, c.mods);
    EXPECT_EQ(pc.kind, c.kind) << c.name;
    EXPECT_EQ(pc.code, c.code) << c.name;
    // The expected value compares enumerators, so it depends on the order of HostKey. Alt+1 is
    // extended and must drop its text, or the digit could arrive as well; digit5 alone has kind
    // none and must keep it.
    EXPECT_EQ(pc.dropsText, c.key >= HostKey::digit1 && c.kind == Kind::extended) << c.name;
  }
}

TEST(HostKeysTest, TextIsCodePage437WithoutControlCodes) {
  EXPECT_EQ(textCharacter('q'), 'q');
  EXPECT_EQ(textCharacter(0xC4), 0x8E);  // Ä
  // Control codes give 0 here although code page 437 has pictures at 0x0D and 0x7F; Enter and its
  // like come through pcKeyFor instead, as characters.
  EXPECT_EQ(textCharacter(0x0D), 0);
  EXPECT_EQ(textCharacter(0x7F), 0);
  EXPECT_EQ(textCharacter(0x4E00), 0);  // no such character in code page 437
  // The second flag outweighs the first: Alt alone suppresses text, both together allow it, which
  // matches the Ctrl+Alt+digit case above that leaves the key to its text.
  EXPECT_TRUE(typesText(false, false));
  EXPECT_FALSE(typesText(true, false));  // left Alt: an Alt key, no character
  EXPECT_TRUE(typesText(true, true));    // AltGr
}

}  // namespace
}  // namespace vx
