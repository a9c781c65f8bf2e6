// key_bindings_test.cpp -- playback's byte-by-byte reading of the keys, and which orders the
// create loop records.
#include "core/key_bindings.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/order_catalogue.h"

namespace vx {
namespace {

std::optional<KeyAction> playbackAction(uint8_t byte) {
  const auto b = playbackBinding(byte);
  return b ? std::optional<KeyAction>(b->action) : std::nullopt;
}

// F1 arrives as 0 and 59, ";" as 59: the 0 does nothing, 59 opens the screen either way. Up's
// scan code 72 is "H", which playback leaves alone.
TEST(PlaybackKeys, ABufferByteActsAsTheCharacterOrTheScanCodeOfItsValue) {
  EXPECT_EQ(playbackAction(0), std::nullopt);
  EXPECT_EQ(playbackAction(scan::f1), KeyAction::programMode);
  EXPECT_EQ(playbackAction(';'), KeyAction::programMode);
  EXPECT_EQ(playbackAction(scan::f10), KeyAction::saveMenu);
  EXPECT_EQ(playbackAction(keyEsc), KeyAction::end);
  EXPECT_EQ(playbackAction(keyEnter), KeyAction::pause);
  EXPECT_EQ(playbackAction(scan::up), std::nullopt);
  EXPECT_EQ(playbackAction('q'), std::nullopt);  // order keys are create keys only
}

TEST(CreateKeys, EveryOrderKeyGivesACataloguedOrderAndOnlyF2AndF3GoUnrecorded) {
  int unrecorded = 0;
  for (const KeyBinding& b : keyBindings) {
    if (b.action != KeyAction::order) continue;
    EXPECT_EQ(b.mode, KeyMode::create);
    ASSERT_TRUE(orderRow(b.order)) << "key " << int{b.key.code} << ": order " << int{b.order};
    if (!orderRecorded(b.order)) {
      ++unrecorded;
      EXPECT_TRUE(b.key == Key::extendedKey(scan::f2) || b.key == Key::extendedKey(scan::f3));
    }
  }
  EXPECT_EQ(unrecorded, 2);
  EXPECT_TRUE(orderRecorded(order::noChange));  // closes a long pair in the movie
}

TEST(Catalogue, MovieControlCodesActOnPlaybackOnly) {
  EXPECT_EQ(orderAction(order::end), OrderAction::endOfMovie);
  EXPECT_EQ(orderAction(order::restart), OrderAction::restart);
  EXPECT_EQ(orderAction(order::substituteCreate), OrderAction::substituteCreate);
  EXPECT_EQ(orderAction(31), OrderAction::nothing);  // a code without a row
  EXPECT_FALSE(orderRow(31));
}

}  // namespace
}  // namespace vx
