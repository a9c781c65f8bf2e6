// order_list_editor_test.cpp -- the list of recorded pairs: rows and status row cell for cell,
// scrolling and the bar, byte edits that wrap, the "=" position, the pair count and the total.
#include "screens/order_list_editor.h"

#include <cstdlib>

#include "screens/screen_recorder.h"
#include "state/state.h"

namespace vx {
namespace {

using testing::ExpectedScreen;
using testing::rightTrimmed;
using testing::rowOf;
using testing::Screen;
using testing::ScreenRecorder;
using testing::textAt;

const std::string bar = "\xB3";        // "│"
const std::string doubleBar = "\xBA";  // "║"

class OrderListTest : public testing::ScreenTest {
 protected:
  // n pairs from byte 1, each (code, count); the zeros of the buffer end the movie.
  void recordPairs(int n, OrderCode code, uint8_t count) {
    // The movie is used from byte 1: pair k has its code at 2k - 1 and its count at 2k, so pair 3
    // is bytes 5 and 6. A code of 0 ends the list, so code must not be 0 here, and n may be at
    // most movieSize / 2.
    for (int k = 1; k <= n; ++k) {
      state.movie[2 * k - 1] = code;
      state.movie[2 * k] = count;
    }
  }

  ScreenRecorder& open(std::string_view keys, uint16_t position = 2) {
    ScreenRecorder& recorder = useKeys(keys);
    // The editor changes the position through its argument, so it is kept in a member that the
    // test can read afterwards. It is the number of a count byte and therefore even: 2 means pair
    // 1.
    position_ = position;
    orderListEditor(position_);
    return recorder;
  }

  // List row r (1..23) is screen row r + 1.
  static std::string listRow(const Screen& screen, int r) { return rowOf(screen, r + 1); }

  // The highlighted list row: the one drawn on blue; 0 when not exactly one is.
  static int barRow(const Screen& screen) {
    // The background is in the high four bits of the attribute, and 1 is blue. A second blue row
    // gives 0 as well, so a bar that was not erased makes the comparison fail like a missing one.
    int found = 0;
    for (int r = 1; r <= 23; ++r) {
      if (testing::attrOf(screen, 1, r + 1) >> 4 != 1) continue;
      if (found != 0) return 0;
      found = r;
    }
    return found;
  }

  // The number shown at the start of a list row (the pair's count byte).
  static int numberOnRow(const Screen& screen, int r) {
    // atoi skips the leading blanks and stops at the first character that is no digit. Behind the
    // end pair a row begins with its code instead, so the result is a pair's number only for rows
    // before the end.
    return std::atoi(listRow(screen, r).c_str());
  }

  // A list row as text: what starts at column 1, then what starts at column 55.
  static std::string rowFrom(const std::string& front, const std::string& fromColumn55) {
    // front may have at most 54 characters: the subtraction is unsigned and would wrap to a huge
    // length beyond that.
    return front + std::string(54 - front.size(), ' ') + fromColumn55;
  }

  static std::string statusRow(const Screen& screen) { return rightTrimmed(rowOf(screen, 25)); }

  uint16_t position_ = 0;
};

TEST_F(OrderListTest, RowsAndStatusRowAreDrawnCellForCell) {
  recordPairs(2, 12, 5);
  // Bytes 3 and 4 are pair 2, which also becomes the current pair through position 4, while the
  // bar starts on pair 1. The two highlights can thus be told apart.
  state.movie[3] = 7;
  state.movie[4] = 200;
  state.computedImages = 123456;
  ScreenRecorder& recorder = open("key Esc\n", 4);

  // Each row is first filled with its colour and then written over. Under the bar the marker
  // stands one column further right than on other rows, "  2  --> " against "  4 ==>  ".
  ExpectedScreen expected(0x07);  // the list leaves the rest of the title row as it was
  expected.put(36, 1, "VORTANEX", 0x0C);
  // Row 1: pair 1 under the bar, not the current pair.
  expected.blank(2, 1, 80, 0x1F)
      .put(1, 2, "  2  --> ", 0x1F)
      .put(10, 2, " 12 ", 0x1B)
      .put(14, 2, "Increasing Plasma", 0x1F)
      .put(55, 2, " 5 STEPS", 0x1F);
  // Row 2: pair 2, the current pair.
  expected.blank(3, 1, 80, 0x03)
      .put(1, 3, "  4 ==>  ", 0x03)
      .put(10, 3, "  7 ", 0x02)
      .put(14, 3, "Plasma1", 0x03)
      .put(55, 3, " 200 STEPS", 0x03);
  // Rows 3..23 lie behind the end pair: no number or marker, the code from column 1.
  for (int row = 4; row <= 24; ++row) {
    expected.blank(row, 1, 80, 0x03).put(1, row, "  0 ", 0x02).put(5, row, "<END>", 0x03);
    expected.put(55, row, " 0 STEPS", 0x03);
  }
  // The size is counted in bytes, two for each of the two pairs, and the images are the sum of
  // their counts, 5 + 200.
  expected.blank(25, 1, 80, 0x4E)
      .put(1, 25,
           " Movie size: 4 " + bar + " Images: 205 " + doubleBar + " Computed images: 123456 " +
               bar + " Position: 4",
           0x4E);
  ASSERT_EQ(recorder.screens.size(), 1u);
  EXPECT_TRUE(testing::sameScreen(recorder.screens[0], expected));
}

TEST_F(OrderListTest, AnEmptyMovieListsNoPairAndDownDoesNothing) {
  ScreenRecorder& recorder = open("key Down\nkey Esc\n");
  const Screen& screen = recorder.screens.back();
  for (int r = 1; r <= 23; ++r) {
    EXPECT_EQ(rightTrimmed(listRow(screen, r)), rowFrom("  0 <END>", " 0 STEPS")) << "row " << r;
  }
  // The bar rests on the end row even when there is no pair, so an empty movie can still be
  // edited; Down has nowhere to go.
  EXPECT_EQ(barRow(screen), 1);
  EXPECT_EQ(statusRow(screen).substr(0, 28), " Movie size: 0 " + bar + " Images: 0 " + doubleBar);
}

TEST_F(OrderListTest, BehindTheEndPairTheRowsShowWhatTheBufferHolds) {
  recordPairs(5, 9, 1);
  state.movie[10] = 2;  // count of pair 5
  // The code of pair 6, byte 11, stays 0 and ends the movie. The bytes behind it are filled to
  // show that they are displayed but not counted: the images are 4 * 1 + 2 = 6, without the 9 and
  // the 3.
  state.movie[12] = 9;  // count byte of the end pair
  state.movie[13] = 28;
  state.movie[14] = 3;
  ScreenRecorder& recorder = open("key Esc\n");
  const Screen& screen = recorder.screens.at(0);
  EXPECT_EQ(rightTrimmed(listRow(screen, 5)), rowFrom(" 10 -->    9 Circuit Board", " 2 STEPS"));
  EXPECT_EQ(rightTrimmed(listRow(screen, 6)), rowFrom("  0 <END>", " 9 STEPS"));
  EXPECT_EQ(rightTrimmed(listRow(screen, 7)), rowFrom(" 28 Destruction of structure", " 3 STEPS"));
  for (int r = 8; r <= 23; ++r) {
    EXPECT_EQ(rightTrimmed(listRow(screen, r)), rowFrom("  0 <END>", " 0 STEPS")) << "row " << r;
  }
  EXPECT_EQ(statusRow(screen).substr(0, 29), " Movie size: 10 " + bar + " Images: 6 " + doubleBar);
}

// listTop is the offset in bytes of the first row shown, two for each pair scrolled past.
struct ScrollCase {
  int pairs;
  const char* keys;
  int barRow;
  int listTop;
};

class Scrolling : public OrderListTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(Scrolling, BarAndPageFollowTheKeys) {
  const ScrollCase& c = GetParam();
  recordPairs(c.pairs, 7, 1);
  ScreenRecorder& recorder = open(std::string(c.keys) + "\nkey Esc\n");
  const Screen& screen = recorder.screens.back();
  EXPECT_EQ(barRow(screen), c.barRow);
  // Row 1 shows the count byte of its pair: 2 at the top of the list, 16 when seven pairs are
  // scrolled away.
  EXPECT_EQ(numberOnRow(screen, 1), 2 + c.listTop);
}

// A page is 23 pairs or 46 bytes, and the top never passes the movie's size less 46. With 30 pairs
// that is 60 - 46 = 14, reached by the first PgDn; the second, with no page left to turn, puts the
// bar on row 23. With 100 pairs the limit is 154, so four PgDn stop there instead of at 184, and
// PgUp then steps to 108, 62, 16 and 0. Q, I, P and H have the character codes of the scan codes
// for PgDn, PgUp, Down and Up.
INSTANTIATE_TEST_SUITE_P(
    Keys, Scrolling,
    ::testing::Values(
        ScrollCase{5, "key Down x10", 5, 0}, ScrollCase{30, "key PgDn", 1, 14},
        ScrollCase{30, "key PgDn x2", 23, 14}, ScrollCase{30, "key PgDn x2\nkey Down", 23, 14},
        ScrollCase{30, "key Down x22", 23, 0}, ScrollCase{30, "key Down x23", 23, 2},
        ScrollCase{30, "key Down x40", 23, 14}, ScrollCase{30, "key PgDn\nkey Up", 1, 12},
        ScrollCase{30, "key Up", 1, 0}, ScrollCase{30, "key PgDn\nkey PgUp", 1, 0},
        ScrollCase{30, "key Down x3\nkey PgUp", 1, 0},
        ScrollCase{30, "key PgDn\nkey Down x3\nkey PgUp", 4, 0}, ScrollCase{10, "key PgDn", 23, 0},
        ScrollCase{10, "key PgDn\nkey Up", 22, 0}, ScrollCase{100, "key PgDn", 1, 46},
        ScrollCase{100, "key PgDn x3", 1, 138}, ScrollCase{100, "key PgDn x4", 1, 154},
        ScrollCase{100, "key PgDn x5", 23, 154}, ScrollCase{100, "key PgDn x4\nkey PgUp", 1, 108},
        ScrollCase{100, "key PgDn x4\nkey PgUp x3", 1, 16},
        ScrollCase{100, "key PgDn x4\nkey PgUp x4", 1, 0},
        ScrollCase{100, "key Q x5\nkey I", 23, 108},
        ScrollCase{100, "key P x25\nkey H x3", 20, 6}));

// byte is the place in the movie that the keys must have changed, odd for a code and even for a
// count.
struct EditCase {
  int pairs;
  uint8_t code, count;
  const char* keys;
  uint16_t byte;
  uint8_t expected;
};

class Edits : public OrderListTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(Edits, ChangeTheBytesOfTheHighlightedPairWithWrapAround) {
  const EditCase& c = GetParam();
  recordPairs(c.pairs, c.code, c.count);
  open(std::string(c.keys) + "\nkey Esc\n");
  EXPECT_EQ(state.movie[c.byte], c.expected);
}

// The bar on row r edits code byte top + 2r - 1 and count byte top + 2r. With 30 pairs, two PgDn
// give top 14 and row 23, so minus changes byte 14 + 46 = 60. With 10 pairs the bar goes to row 23
// behind the end, and bytes 45 and 46 are edited there. Both bytes wrap between 255 and 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, Edits,
    ::testing::Values(EditCase{1, 12, 255, "key +", 2, 0}, EditCase{1, 12, 0, "key -", 2, 255},
                      EditCase{1, 12, 7, "key + x3\nkey -", 2, 9},
                      EditCase{0, 0, 0, "key Left", 1, 255}, EditCase{0, 0, 0, "key K", 1, 255},
                      EditCase{1, 255, 1, "key Right", 1, 0}, EditCase{1, 255, 1, "key M", 1, 0},
                      EditCase{3, 12, 1, "key Down\nkey Right", 3, 13},
                      EditCase{10, 12, 1, "key PgDn\nkey +", 46, 1},
                      EditCase{10, 12, 1, "key PgDn\nkey Left", 45, 255},
                      EditCase{30, 12, 1, "key PgDn x2\nkey -", 60, 0}));

TEST_F(OrderListTest, PlusOnACountOf255ShowsZeroAfterTheRedraw) {
  recordPairs(1, 12, 255);
  ScreenRecorder& recorder = open("key +\nkey Esc\n");
  // The first screen was recorded before plus was read, the second after the redraw. The two
  // blanks at the end show that the shorter text leaves no rest of the longer one.
  EXPECT_EQ(textAt(recorder.screens.at(0), 55, 2, 10), " 255 STEPS");
  EXPECT_EQ(textAt(recorder.screens.at(1), 55, 2, 10), " 0 STEPS  ");
}

// position is the count byte expected as current pair, barRow the list row on which its marker
// must appear.
struct PositionCase {
  int pairs;
  const char* keys;
  uint16_t position;
  int barRow;
};

class EqualsKey : public OrderListTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(EqualsKey, MakesTheHighlightedPairTheCurrentOne) {
  const PositionCase& c = GetParam();
  recordPairs(c.pairs, 7, 1);
  ScreenRecorder& recorder = open(std::string(c.keys) + "\nkey Esc\n", 2);
  EXPECT_EQ(position_, c.position);
  const Screen& screen = recorder.screens.back();
  // The number is right-aligned in three columns. The row is both the current one and under the
  // bar, so it has the "==>" marker in the bar's place, one column further right.
  EXPECT_EQ(listRow(screen, c.barRow).substr(0, 9), (c.position < 10    ? "  "
                                                     : c.position < 100 ? " "
                                                                        : "") +
                                                        std::to_string(c.position) + "  ==> ");
  const std::string status = statusRow(screen);
  EXPECT_EQ(status.substr(status.rfind(" Position: ")), " Position: " + std::to_string(c.position));
}

// The new position is the top plus twice the bar row: PgDn in 30 pairs gives top 14, two Downs
// give row 3, and 14 + 6 = 20. In 60 pairs the top is 46 and row 10 gives 66. F3 works like "="
// and has the same number, 61, as its scan code.
INSTANTIATE_TEST_SUITE_P(Keys, EqualsKey,
                         ::testing::Values(PositionCase{6, "key Down x3\nkey =", 8, 4},
                                           PositionCase{6, "key Down x3\nkey F3", 8, 4},
                                           PositionCase{30, "key PgDn\nkey Down x2\nkey =", 20, 3},
                                           PositionCase{60, "key PgDn\nkey Down x9\nkey =", 66,
                                                        10}));

struct TotalCase {
  int pairs;
  uint8_t count;
  uint8_t extraCount;  // count of one more pair behind them (0: none)
  const char* shown;
};

class FrameTotal : public OrderListTest, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(FrameTotal, IsASixteenBitSumOfTheListedCounts) {
  const TotalCase& c = GetParam();
  recordPairs(c.pairs, 7, c.count);
  if (c.extraCount != 0) {
    // The extra pair goes directly behind the last recorded one, where the 0 that ended the movie
    // was, so the list now ends one pair later.
    state.movie[2 * c.pairs + 1] = 7;
    state.movie[2 * c.pairs + 2] = c.extraCount;
  }
  ScreenRecorder& recorder = open("key Esc\n");
  const std::string status = statusRow(recorder.screens.at(0));
  const std::string images = status.substr(status.find("Images: "));
  // "Images: " is eight characters long, so the search from 8 finds the blank behind the number
  // and the cut leaves the number alone.
  EXPECT_EQ(images.substr(0, images.find(' ', 8)), std::string("Images: ") + c.shown);
}

// 257 * 255 is exactly 65535, the largest 16-bit value, so one more image gives 0 and two more
// give 1.
INSTANTIATE_TEST_SUITE_P(Totals, FrameTotal,
                         ::testing::Values(TotalCase{257, 255, 0, "65535"},
                                           TotalCase{257, 255, 1, "0"}, TotalCase{257, 255, 2, "1"},
                                           TotalCase{3, 100, 0, "300"}));

TEST_F(OrderListTest, PairsAreCountedOnceOnEntry) {
  recordPairs(3, 7, 1);
  // Left seven times on row 3 makes its code 0; the end stays where it was counted.
  ScreenRecorder& recorder = open("key Down x3\nkey Left x7\nkey Down\nkey Esc\n");
  // Byte 5 is the code of pair 3. The third Down had no effect, as three pairs leave the bar on
  // row 3 at most, so the seven steps from 7 to 0 hit this pair.
  EXPECT_EQ(state.movie[5], 0);
  EXPECT_EQ(barRow(recorder.screens.back()), 3);
  EXPECT_EQ(statusRow(recorder.screens.back()).substr(0, 15), " Movie size: 6 ");
  // Opened again, the list ends before the pair whose code is now 0.
  ScreenRecorder& again = open("key Esc\n");
  // The new count stops at the 0 in byte 5, which leaves two pairs or 4 bytes.
  EXPECT_EQ(statusRow(again.screens.at(0)).substr(0, 15), " Movie size: 4 ");
}

TEST_F(OrderListTest, WithoutAnEndCodeEveryPairOfTheBufferIsListed) {
  // Every pair gets a code other than 0, so the count must stop at the end of the buffer by
  // itself: 7500 pairs of 2 images make 15000 of each.
  recordPairs(movieSize / 2, 7, 2);
  // 400 pages of 46 bytes are more than the 15000 bytes, so the list surely reaches its limit and
  // the bar its last row.
  ScreenRecorder& recorder = open("key PgDn x400\nkey Down\nkey +\nkey Esc\n");
  EXPECT_EQ(statusRow(recorder.screens.front()).substr(0, 36),
            " Movie size: 15000 " + bar + " Images: 15000 " + doubleBar);
  const Screen& last = recorder.screens.back();
  EXPECT_EQ(barRow(last), 23);
  EXPECT_EQ(numberOnRow(last, 23), 15000);
  // The last count byte has the index movieSize itself, since the movie is numbered from 1; plus
  // raises it from 2 to 3, and the total by one.
  EXPECT_EQ(state.movie[movieSize], 3);
  // The total follows the edit of the last count byte.
  EXPECT_EQ(statusRow(last).substr(0, 36),
            " Movie size: 15000 " + bar + " Images: 15001 " + doubleBar);
}

TEST_F(OrderListTest, EachRedrawWaitsForARetraceFirst) {
  recordPairs(4, 7, 1);
  ScreenRecorder& recorder = open("key Down x3\nkey +\nkey Esc\n");
  // Five keys mean five waits, one for each press of the script, Esc included.
  ASSERT_EQ(recorder.retracesAtWait.size(), 5u);
  EXPECT_GT(recorder.retracesAtWait[0], 0);
  for (std::size_t i = 1; i < recorder.retracesAtWait.size(); ++i) {
    // The retrace count must grow between any two waits; an equal count would mean that a redraw
    // went ahead without waiting.
    EXPECT_GT(recorder.retracesAtWait[i], recorder.retracesAtWait[i - 1]) << "wait " << i;
  }
}

}  // namespace
}  // namespace vx
