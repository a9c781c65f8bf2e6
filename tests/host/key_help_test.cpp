// key_help_test.cpp -- the host's own keys, and the key help made from the catalogue and the
// bindings.
#include "host/key_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "core/key_bindings.h"
#include "core/order_catalogue.h"
#include "host/host_commands.h"
#include "pc/font.h"
#include "pc/pc_key_map.h"

namespace vx {
namespace {

TEST(HostCommandsTest, TheHostsKeysAndNoOthers) {
  constexpr HostModifiers none{};
  constexpr HostModifiers ctrl{false, true, false, false};
  constexpr HostModifiers alt{false, false, true, false};
  constexpr HostModifiers ctrlAlt{false, true, true, false};
  constexpr HostModifiers ctrlShift{true, true, false, false};
  const struct {
    HostKey key;
    HostModifiers mods;
    HostCommand command;
  } cases[] = {
      {HostKey::enter, alt, HostCommand::fullScreen},
      {HostKey::keypadEnter, alt, HostCommand::fullScreen},
      {HostKey::enter, ctrlAlt, HostCommand::none},
      {HostKey::enter, none, HostCommand::none},
      {HostKey::f1, ctrl, HostCommand::keyHelp},
      {HostKey::f1, ctrlShift, HostCommand::keyHelp},
      {HostKey::f1, none, HostCommand::none},  // the program-mode screen
      {HostKey::f1, alt, HostCommand::none},
      {HostKey::f5, ctrl, HostCommand::screenshot},
      {HostKey::f7, ctrl, HostCommand::capture},
      {HostKey::f8, ctrl, HostCommand::keepMovie},
      {HostKey::f8, none, HostCommand::none},  // the star view
      {HostKey::f10, ctrl, HostCommand::releaseMouse},
      {HostKey::f5, ctrlAlt, HostCommand::swallowed},
      {HostKey::f7, ctrlAlt, HostCommand::swallowed},
      {HostKey::f2, ctrl, HostCommand::none},  // Ctrl+F2 is the PC's scan code 95
      {HostKey::f10, none, HostCommand::none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hostCommandFor(c.key, c.mods), c.command) << static_cast<int>(c.key);
  }
}

TEST(KeyHelpTest, KeyNames) {
  const std::pair<Key, const char*> cases[] = {
      {Key::character('q'), "q"},
      {Key::character('Q'), "Q"},
      {Key::character('\''), "'"},
      {Key::character(keyBackspace), "Backspace"},
      {Key::character(keyEnter), "Enter"},
      {Key::character(keyEsc), "Esc"},
      {Key::character(keySpace), "Space"},
      {Key::extendedKey(scan::f1), "F1"},
      {Key::extendedKey(scan::f10), "F10"},
      {Key::extendedKey(scan::pgUp), "PgUp"},
      {Key::extendedKey(scan::right), "Right"},
      {Key::extendedKey(scan::alt1 + 8), "Alt+9"},
      {Key::extendedKey(scan::f1 + 25), "scan 84"},   // Shift+F1: no key of its own in the help
      {Key::extendedKey(scan::f1 + 45), "scan 104"},  // Alt+F1
      {Key::character(keyTab), "Tab"},
      {Key::extendedKey(scan::del), "Del"},
  };
  for (const auto& [key, name] : cases) EXPECT_EQ(keyName(key), name);
}

// Every PC key a host key press gives is named by that press, and the press found for a key
// gives it back: the page's panel buttons press what they show.
TEST(KeyHelpTest, TheHostPressOfAKeyGivesIt) {
  int pressed = 0;
  for (const bool extended : {false, true}) {
    for (int code = 0; code < 256; ++code) {
      const Key key{extended, static_cast<uint8_t>(code)};
      const std::optional<HostPress> press = hostPressFor(key);
      if (!press) continue;
      ++pressed;
      const PcKey given = pcKeyFor(press->key, press->mods);
      EXPECT_EQ(given.kind == PcKey::Kind::extended, extended) << code;
      EXPECT_EQ(given.code, code);
    }
  }
  // F1..F10, Enter, Esc, Backspace, Tab, ten navigation keys, Alt+1..Alt+9.
  EXPECT_EQ(pressed, 10 + 4 + 10 + 9);
  EXPECT_EQ(hostPressFor(Key::character(keyEnter))->key, HostKey::enter);  // not the keypad's
  EXPECT_EQ(hostPressFor(Key::extendedKey(scan::home))->key, HostKey::home);
  EXPECT_FALSE(hostPressFor(Key::character('q')));
}

// The panel: each key once, what it does in each mode, the order keys grouped by their kind.
TEST(KeyHelpTest, PanelButtons) {
  const std::vector<KeyPanelButton> buttons = keyPanelButtons();
  const struct {
    const char* group;
    const char* label;
    const char* does;
  } cases[] = {
      {"Keys", "Esc", "end (a recording is saved) \xFA playback: stop"},
      {"Keys", "Enter", "pause \xFA paused: step one frame"},
      {"Keys", "Space", "paused: step one frame and run on"},
      {"X-planes", "Alt+3", "X-plane 3 as start"},
      {"Effects", "w", "Plasma2"},
      {"Effects", "'", "Lead back to start image, stepwise"},
      {"Views", "F9", "Steep voxel view"},
      {"Window", "PgUp", "Set big window"},
  };
  for (const auto& c : cases) {
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [&](const KeyPanelButton& b) { return b.label == c.label; });
    ASSERT_NE(found, buttons.end()) << c.label;
    EXPECT_STREQ(found->group, c.group) << c.label;
    EXPECT_EQ(found->does, c.does) << c.label;
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    for (size_t j = i + 1; j < buttons.size(); ++j) EXPECT_FALSE(buttons[i].key == buttons[j].key);
    EXPECT_EQ(buttons[i].title.rfind(buttons[i].label + ": ", 0), 0u) << buttons[i].title;
    EXPECT_EQ(buttons[i].does.find("\xFE"), std::string::npos) << buttons[i].does;
  }
}

bool anyLineHas(const std::vector<HelpLine>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const HelpLine& l) { return l.text.find(text) != std::string::npos; });
}

// Every order key with its order's name, every other key of each mode with what it does, every
// host key: nothing bound is left out, and every line fits.
TEST(KeyHelpTest, HoldsEveryBindingAndHostKey) {
  const std::vector<HelpLine> lines = keyHelpLines();
  for (const HelpLine& l : lines) EXPECT_LE(l.text.size(), size_t{keyHelpColumns}) << l.text;
  for (const KeyBinding& b : keyBindings) {
    const std::string key = keyName(b.key);
    if (b.action == KeyAction::order) {
      const OrderRow row = *orderRow(b.order);
      std::string entry = key + std::string(9 - std::min<size_t>(9, key.size()), ' ') + " ";
      entry += row.name ? row.name : "Steep voxel view";
      EXPECT_TRUE(anyLineHas(lines, entry)) << entry;
    } else if (b.action == KeyAction::xPlane) {
      EXPECT_TRUE(anyLineHas(lines, "Alt+1..Alt+9 X-plane N becomes the start image"));
    } else {
      EXPECT_TRUE(anyLineHas(lines, key + " ") || anyLineHas(lines, " or " + key)) << key;
    }
  }
  EXPECT_TRUE(anyLineHas(lines, "Playback: Esc stop  Enter pause  F1 or ; program-mode screen"));
  EXPECT_TRUE(anyLineHas(lines, "F10 or D save menu"));
  EXPECT_TRUE(anyLineHas(lines, "Create:   Enter pause  Esc end (a recording is saved)"));
  EXPECT_TRUE(anyLineHas(lines, "Paused:   Enter step one frame  Space step one frame and run on"));
  for (const HostCommandKey& k : hostCommandKeys) {
    EXPECT_TRUE(anyLineHas(lines, std::string(k.keys) + " " + k.does)) << k.keys;
  }
  EXPECT_TRUE(lines.front().heading);
}

// A run whose create loop goes to no file says so at Esc instead of promising a saved recording.
TEST(KeyHelpTest, SaysWhenTheOrdersGoToNoFile) {
  const std::vector<HelpLine> lines = keyHelpLines(keyHelpColumns, false);
  for (const HelpLine& l : lines) EXPECT_LE(l.text.size(), size_t{keyHelpColumns}) << l.text;
  EXPECT_TRUE(anyLineHas(lines, "Create:   Enter pause  Esc end (creating - F10 saves)"));
  EXPECT_FALSE(anyLineHas(lines, "a recording is saved"));
  EXPECT_TRUE(anyLineHas(lines, "Playback: Esc stop"));
}

TEST(KeyHelpTest, PictureIsTheFontOnAPanel) {
  const std::vector<HelpLine> lines = {{"A", true}, {"", false}, {"b", false}};
  const RgbaImage image = keyHelpPicture(lines, 4);
  ASSERT_EQ(image.width, 6 * 8);
  ASSERT_EQ(image.height, 5 * 16);
  auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
    return std::array<uint8_t, 4>{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2],
                                  image.rgba[i + 3]};
  };
  using Rgba = std::array<uint8_t, 4>;
  const Rgba panel{0, 0, 40, 236};
  const Rgba yellow{255, 224, 64, 255};
  const Rgba grey{224, 224, 224, 255};
  EXPECT_EQ(at(0, 0), panel);  // the margin
  EXPECT_EQ(at(47, 79), panel);
  // The cell of "A" (heading, yellow) starts at (8, 16); "b" (light grey) at (8, 48).
  int inked = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool a = fontGlyphs['A'][y] & (0x80 >> x);
      const bool b = fontGlyphs['b'][y] & (0x80 >> x);
      EXPECT_EQ(at(8 + x, 16 + y), a ? yellow : panel);
      EXPECT_EQ(at(8 + x, 48 + y), b ? grey : panel);
      inked += a + b;
    }
  }
  EXPECT_GT(inked, 20);
}

}  // namespace
// A note of several lines (the files a run saved): a line of the font for each, as wide as the
// longest; the same as the help's picture of those lines.
TEST(KeyHelpTest, ANoteHasALineForEachPart) {
  const RgbaImage note = notePicture("Saved A.PAL\nSaved /x/LONGER.RAW");
  EXPECT_EQ(note.width, (19 + 2) * 8);
  EXPECT_EQ(note.height, (2 + 2) * 16);
  const RgbaImage same = keyHelpPicture({{"Saved A.PAL", true}, {"Saved /x/LONGER.RAW", true}}, 19);
  EXPECT_EQ(note.rgba, same.rgba);
  EXPECT_EQ(notePicture("one").height, (1 + 2) * 16);
}

// The hint at a create start: orders to try, then the keys for all keys, saving and the end, each
// key with its text from the key tables.
TEST(KeyHelpTest, TheStartHintNamesKeysToTryFromTheTables) {
  const std::vector<HelpLine> lines = startHintLines(true);
  std::string text;
  for (const HelpLine& l : lines) {
    EXPECT_LE(l.text.size(), size_t{startHintColumns}) << l.text;
    text += l.text + (l.heading ? " [heading]\n" : "\n");
  }
  EXPECT_EQ(text,
            "Try a key: PgUp Set big window  q Plasma1  c Plasma Clouds\n"
            "           W Set Neon pallette  F3 Set Voxel-Mode  + Color Rotation Up\n"
            "Ctrl+F1 all keys  F10 save menu  Esc end (a recording is saved) [heading]\n");
  const std::vector<HelpLine> unsaved = startHintLines(false);
  EXPECT_EQ(unsaved.back().text, "Ctrl+F1 all keys  F10 save menu  Esc end (creating - F10 saves)");
  // Each key offered does what the create loop's binding says.
  for (const char* entry : {"PgUp Set big window", "q Plasma1", "F3 Set Voxel-Mode"}) {
    EXPECT_NE(text.find(entry), std::string::npos) << entry;
  }
  EXPECT_EQ(keyName(Key::extendedKey(scan::pgUp)), "PgUp");
  EXPECT_EQ(keyBinding(KeyMode::create, Key::extendedKey(scan::pgUp))->order, order::bigWindow);
}

}  // namespace vx
