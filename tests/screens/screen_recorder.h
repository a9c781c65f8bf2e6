// screen_recorder.h -- a test backend for the text screens: it answers each key wait with the
// next key of a script's key items and keeps the text screen as it stood at that wait.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "script/script.h"
#include "test_support.h"

namespace vx::testing {

using Screen = std::array<Cell, textColumns * textRows>;

class ScreenRecorder : public Backend {
 public:
  // Only `key` and `type` items count; once they are used up the input is closed.
  explicit ScreenRecorder(std::string_view keyScript) {
    ScriptParseResult parsed = parseScript(keyScript);
    EXPECT_EQ(parsed.errorLine, 0) << parsed.error;
    for (const ScriptItem& item : parsed.items) {
      for (size_t i = 0; i < parsed.keysOf(item); ++i) {
        keys_.push_back(parsed.keyOf(item, i).characters());
      }
    }
  }

  void keyboardLook(bool wait) override {
    if (!wait) return;  // nothing is typed ahead
    screens.push_back(machine().cells);
    retracesAtWait.push_back(retraceStarts_);
    if (next_ == keys_.size()) {
      machine().closed = true;
      return;
    }
    const std::vector<uint8_t>& key = keys_[next_++];
    if (key.size() == 2) {
      pushExtendedKey(key[1]);
    } else {
      pushKey(key[0]);
    }
  }

  // The retrace comes and goes every other look at the status port.
  bool inRetrace() override {
    const bool on = (polls_++ / 2) % 2 == 1;
    if (on && !wasOn_) ++retraceStarts_;
    wasOn_ = on;
    return on;
  }

  bool allKeysUsed() const { return next_ == keys_.size(); }

  std::vector<Screen> screens;      // the text screen at each key wait, in order
  std::vector<int> retracesAtWait;  // retrace starts seen before each key wait

 private:
  std::vector<std::vector<uint8_t>> keys_;
  std::size_t next_ = 0;
  int polls_ = 0;
  int retraceStarts_ = 0;
  bool wasOn_ = false;
};

inline const Cell& cellOf(const Screen& screen, int column, int row) {
  return screen[static_cast<std::size_t>((row - 1) * textColumns + (column - 1))];
}

// The fixture for a text screen: keys come from a ScreenRecorder instead of the headless script.
class ScreenTest : public ProgramTest {
 protected:
  ScreenRecorder& useKeys(std::string_view keyScript) {
    auto recorder = std::make_unique<ScreenRecorder>(keyScript);
    ScreenRecorder& result = *recorder;
    setBackend(nullptr);
    backend_ = std::move(recorder);
    setBackend(backend_.get());
    return result;
  }
};

// Row y (1..25) as code page 437 bytes.
inline std::string rowOf(const Screen& screen, int row) {
  std::string text;
  for (int x = 1; x <= textColumns; ++x)
    text.push_back(static_cast<char>(cellOf(screen, x, row).character));
  return text;
}

// The text at a column, as long as the expectation.
inline std::string textAt(const Screen& screen, int column, int row, std::size_t length) {
  return rowOf(screen, row).substr(static_cast<std::size_t>(column - 1), length);
}

inline uint8_t attrOf(const Screen& screen, int column, int row) {
  return cellOf(screen, column, row).attribute;
}

// True when every cell of columns from..to of the row has the attribute.
inline ::testing::AssertionResult spanHasAttr(const Screen& screen, int row, int from, int to,
                                              uint8_t attribute) {
  for (int x = from; x <= to; ++x) {
    if (attrOf(screen, x, row) != attribute) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << x << " has attribute " << int{attrOf(screen, x, row)}
             << ", expected " << int{attribute};
    }
  }
  return ::testing::AssertionSuccess();
}

// A whole expected screen: blanks in one attribute, then texts put where they belong.
struct ExpectedScreen {
  Screen cells{};
  explicit ExpectedScreen(uint8_t blankAttribute) {
    for (Cell& c : cells) c = Cell{' ', blankAttribute};
  }
  ExpectedScreen& put(int column, int row, std::string_view text, uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      Cell& c = cells[static_cast<std::size_t>((row - 1) * textColumns + column - 1) + i];
      c = Cell{static_cast<uint8_t>(text[i]), attribute};
    }
    return *this;
  }
  // Blanks in an attribute over columns from..to of a row.
  ExpectedScreen& blank(int row, int from, int to, uint8_t attribute) {
    return put(from, row, std::string(static_cast<std::size_t>(to - from + 1), ' '), attribute);
  }
};

// Compares cell for cell and names the first differences.
inline ::testing::AssertionResult sameScreen(const Screen& actual, const ExpectedScreen& expected) {
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  int differences = 0;
  std::string report;
  for (int row = 1; row <= textRows; ++row) {
    for (int x = 1; x <= textColumns; ++x) {
      const Cell& a = cellOf(actual, x, row);
      const Cell& e = cellOf(expected.cells, x, row);
      if (a.character == e.character && a.attribute == e.attribute) continue;
      if (++differences <= 8) {
        report += "\n  column " + std::to_string(x) + " row " + std::to_string(row) + ": '" +
                  std::string(1, static_cast<char>(a.character)) + "'/" +
                  std::to_string(a.attribute) + ", expected '" +
                  std::string(1, static_cast<char>(e.character)) + "'/" +
                  std::to_string(e.attribute);
      }
    }
  }
  if (differences == 0) return result;
  return ::testing::AssertionFailure()
         << differences << " cells differ:" << report << "\n  row texts:\n"
         << [&] {
              std::string rows;
              for (int r = 1; r <= textRows; ++r) rows += "  |" + rowOf(actual, r) + "|\n";
              return rows;
            }();
}

inline std::string rightTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace vx::testing
