// text_helpers_test.cpp -- centred lines and the key wait.
#include "state/text_helpers.h"

#include "pc/console.h"
#include "pc/keyboard.h"
#include "state/state.h"
#include "test_support.h"

namespace vx {
namespace {

using TextHelpersTest = testing::ProgramTest;

TEST_F(TextHelpersTest, WriteCentredStartsAtColumn40MinusHalfTheLength) {
  const std::pair<size_t, int> cases[] = {{8, 36}, {13, 34}, {1, 40}, {79, 1}};
  for (const auto& [length, column] : cases) {
    textMode80x25();
    gotoXY(5, 3);
    writeCentred(std::string(length, 'a'));
    EXPECT_EQ(rowText(3).find('a'), static_cast<size_t>(column - 1)) << length;
    EXPECT_EQ(whereY(), 4);
    EXPECT_EQ(whereX(), 1);
  }
  textMode80x25();
  gotoXY(5, 3);
  writeCentred(std::string(80, 'b'));  // too long to centre: starts at the cursor
  EXPECT_EQ(rowText(3).substr(0, 5), "    b");
}

TEST_F(TextHelpersTest, WaitKeyDiscardsTypedAheadKeysAndReportsScanCodes) {
  useScript("key F1\nkey ;\nkey x\n");
  pushKey('q');  // typed before the wait
  uint8_t key = 0;
  waitKey(key);
  EXPECT_EQ(key, 59);  // F1 as its scan code
  waitKey(key);
  EXPECT_EQ(key, 59);  // ";" shares it
  waitKey(key);
  EXPECT_EQ(key, 'x');
  EXPECT_THROW(waitKey(key), WindowClosed);
}

}  // namespace
}  // namespace vx
