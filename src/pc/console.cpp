// console.cpp -- the 80 x 25 text console over the machine's cells: window, cursor, attribute,
// output that wraps and scrolls as the CRT output of a DOS program does, and line input.
#include "pc/console.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include "pc/keyboard.h"
#include "pc/machine.h"

namespace vx {

namespace {

constexpr size_t maxLineLength = 255;

Cell& cellAt(int column, int row) {
  return machine().cells[(row - 1) * textColumns + (column - 1)];
}

void fillRow(int row, int fromColumn, int toColumn, uint8_t attribute) {
  for (int x = fromColumn; x <= toColumn; ++x) cellAt(x, row) = Cell{' ', attribute};
}

// Moves the window's rows up by one; the row scrolled in takes the current attribute.
void scrollWindowUp() {
  Machine& m = machine();
  for (int y = m.windowTop; y < m.windowBottom; ++y) {
    for (int x = m.windowLeft; x <= m.windowRight; ++x) cellAt(x, y) = cellAt(x, y + 1);
  }
  fillRow(m.windowBottom, m.windowLeft, m.windowRight, m.attribute);
}

void newLine() {
  Machine& m = machine();
  m.cursorColumn = m.windowLeft;
  if (m.cursorRow < m.windowBottom) {
    ++m.cursorRow;
  } else {
    scrollWindowUp();
  }
}

// One character at the cursor. The cursor wraps as soon as the right edge is written, so a
// character in the window's bottom-right corner scrolls the window at once.
void putCharacter(uint8_t character) {
  Machine& m = machine();
  if (character == '\n') {
    newLine();
  } else if (character == '\r') {
    m.cursorColumn = m.windowLeft;
  } else {
    cellAt(m.cursorColumn, m.cursorRow) = Cell{character, m.attribute};
    if (m.cursorColumn < m.windowRight) {
      ++m.cursorColumn;
    } else {
      newLine();
    }
  }
}

// Backspace while typing: the cursor goes back one place (to the end of the row above when it
// stands in the first column) and the character there is erased.
void eraseBack() {
  Machine& m = machine();
  if (m.cursorColumn > m.windowLeft) {
    --m.cursorColumn;
  } else if (m.cursorRow > m.windowTop) {
    --m.cursorRow;
    m.cursorColumn = m.windowRight;
  } else {
    return;
  }
  cellAt(m.cursorColumn, m.cursorRow) = Cell{' ', m.attribute};
}

struct TypingLine {
  TypingLine() { machine().typingLine = true; }
  ~TypingLine() { machine().typingLine = false; }
  TypingLine(const TypingLine&) = delete;
  TypingLine& operator=(const TypingLine&) = delete;
};

std::string typeLine() {
  TypingLine typing;
  std::string line;
  for (;;) {
    const uint8_t key = readKey();
    if (key == 0) {
      readKey();  // the scan code of an extended key; no meaning while typing
    } else if (key == keyEnter) {
      break;
    } else if (key == keyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        eraseBack();
        ++machine().textVersion;
      }
    } else if (key >= 32 && key != 127 && line.size() < maxLineLength) {
      line.push_back(static_cast<char>(key));
      putCharacter(key);
      ++machine().textVersion;
    }
  }
  newLine();
  ++machine().textVersion;
  return line;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

void textMode80x25() {
  Machine& m = machine();
  m.mode = VideoMode::text;
  m.attribute = m.startAttribute;
  m.windowLeft = 1;
  m.windowTop = 1;
  m.windowRight = textColumns;
  m.windowBottom = textRows;
  m.cells.fill(Cell{' ', m.attribute});
  m.cursorColumn = 1;
  m.cursorRow = 1;
  ++m.textVersion;
}

void setWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > textColumns || y2 > textRows || x1 > x2 || y1 > y2) return;
  Machine& m = machine();
  m.windowLeft = x1;
  m.windowTop = y1;
  m.windowRight = x2;
  m.windowBottom = y2;
  m.cursorColumn = x1;
  m.cursorRow = y1;
}

void gotoXY(int x, int y) {
  Machine& m = machine();
  if (x < 1 || y < 1 || x > m.windowRight - m.windowLeft + 1 ||
      y > m.windowBottom - m.windowTop + 1) {
    return;
  }
  m.cursorColumn = m.windowLeft + x - 1;
  m.cursorRow = m.windowTop + y - 1;
}

int whereX() {
  return machine().cursorColumn - machine().windowLeft + 1;
}
int whereY() {
  return machine().cursorRow - machine().windowTop + 1;
}

void clearScreen() {
  Machine& m = machine();
  for (int y = m.windowTop; y <= m.windowBottom; ++y) {
    fillRow(y, m.windowLeft, m.windowRight, m.attribute);
  }
  m.cursorColumn = m.windowLeft;
  m.cursorRow = m.windowTop;
  ++m.textVersion;
}

void clearToEndOfLine() {
  Machine& m = machine();
  fillRow(m.cursorRow, m.cursorColumn, m.windowRight, m.attribute);
  ++m.textVersion;
}

void textColor(int c) {
  Machine& m = machine();
  const int blink = c >= 16 ? 0x80 : 0;
  m.attribute = static_cast<uint8_t>((m.attribute & 0x70) | (c & 0x0F) | blink);
}

void textBackground(int b) {
  Machine& m = machine();
  m.attribute = static_cast<uint8_t>((m.attribute & 0x8F) | ((b & 0x07) << 4));
}

void textAttr(uint8_t attribute) {
  machine().attribute = attribute;
}
uint8_t currentAttr() {
  return machine().attribute;
}

void writeText(std::string_view text) {
  for (char c : text) putCharacter(static_cast<uint8_t>(c));
  ++machine().textVersion;
}

void writeChar(char character) {
  putCharacter(static_cast<uint8_t>(character));
  ++machine().textVersion;
}

void writeLine(std::string_view text) {
  writeText(text);
  newLine();
}

void writeNumber(int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (width > 0 && digits.size() < static_cast<size_t>(width)) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
  }
  writeText(digits);
}

std::string readLine() {
  Machine& m = machine();
  if (m.hasPendingInput) {
    // A line-buffered console: the rest of a line a number was read from comes first.
    m.hasPendingInput = false;
    return std::exchange(m.pendingInput, {});
  }
  return typeLine();
}

bool readNumber(int32_t& value) {
  Machine& m = machine();
  std::string line;
  size_t pos = 0;
  for (;;) {
    line = readLine();
    pos = 0;
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    if (pos < line.size()) break;
  }
  const size_t start = pos;
  bool negative = false;
  if (line[pos] == '+' || line[pos] == '-') {
    negative = line[pos] == '-';
    ++pos;
  }
  const size_t firstDigit = pos;
  int64_t magnitude = 0;
  bool tooLarge = false;
  while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) {
    magnitude = magnitude * 10 + (line[pos] - '0');
    if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) {
      tooLarge = true;
      magnitude = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    }
    ++pos;
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  const bool isNumber =
      pos > firstDigit && !tooLarge && signedValue <= std::numeric_limits<int32_t>::max();
  if (!isNumber) {
    // Not a number: the word typed is taken, what follows it stays for the next reader.
    pos = start;
    while (pos < line.size() && !isBlank(line[pos])) ++pos;
  } else {
    value = static_cast<int32_t>(signedValue);
  }
  m.pendingInput = line.substr(pos);
  m.hasPendingInput = true;
  return isNumber;
}

uint8_t cellCharacter(int column, int row) {
  if (column < 1 || column > textColumns || row < 1 || row > textRows) return ' ';
  return cellAt(column, row).character;
}

uint8_t cellAttribute(int column, int row) {
  if (column < 1 || column > textColumns || row < 1 || row > textRows) return 0;
  return cellAt(column, row).attribute;
}

}  // namespace vx
