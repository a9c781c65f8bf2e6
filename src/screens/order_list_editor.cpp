// order_list_editor.cpp -- the scrolling list of the recorded (order, count) pairs, 23 to a
// page, with a byte editor for the highlighted pair and a status row.
//
// Pair k has its code in movie[2k-1] and its count in movie[2k]; the list numbers a pair by its
// count byte, 2k, which is also the movie position at which that pair is the current one.
#include "screens/order_list_editor.h"

#include <algorithm>

#include "core/program_status.h"
#include "display/palette.h"
#include "orders/order_table.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "state/state.h"
#include "state/text_helpers.h"

namespace vx {
namespace {

constexpr int pageRows = 23;
constexpr int pageBytes = 2 * pageRows;  // 46

struct ListView {
  uint16_t pairCount = 0;
  uint16_t listTop = 0;  // scroll offset in bytes, always even
  int cursorRow = 1;     // 1..23
};

// The byte of pair row r (1..23) counted from the top of the list.
uint16_t countByteOfRow(const ListView& view, int row) {
  return static_cast<uint16_t>(2 * row + view.listTop);
}

void drawListRow(const ListView& view, uint16_t position, int row) {
  const bool highlighted = row == view.cursorRow;
  const int numberColour = highlighted ? 15 : 3;
  const int codeColour = highlighted ? 11 : 2;
  const int textColour = highlighted ? 15 : 3;
  const uint16_t countByte = countByteOfRow(view, row);
  const OrderCode code = state.movie[countByte - 1u];

  gotoXY(1, row);
  textBackground(highlighted ? 1 : 0);
  textColor(textColour);
  clearToEndOfLine();
  if (row <= view.pairCount) {
    textColor(numberColour);
    writeNumber(countByte, 3);
    const char* marker = position == countByte ? " ==> " : " --> ";
    if (highlighted) writeChar(' ');
    writeText(marker);
    if (!highlighted) writeChar(' ');
  }
  textColor(codeColour);
  writeNumber(code, 3);
  writeChar(' ');
  textColor(textColour);
  writeText(orderName(code));
  gotoXY(55, row);
  writeText(" " + numberText(state.movie[countByte]) + " STEPS");
}

void drawListRows(const ListView& view, uint16_t position) {
  for (int row = 1; row <= pageRows; ++row) drawListRow(view, position, row);
}

// Never reads past the buffer: with no end code, every pair of the buffer is listed.
uint16_t countPairs() {
  uint16_t i = 1;
  while (i <= movieSize && state.movie[i] != 0) i = static_cast<uint16_t>(i + 2);
  return static_cast<uint16_t>((i - 1) / 2);
}

void moveDown(ListView& view) {
  if (view.cursorRow < pageRows) {
    if (view.cursorRow < view.pairCount) ++view.cursorRow;
  } else if (view.listTop + pageBytes < 2 * view.pairCount) {
    view.listTop = static_cast<uint16_t>(view.listTop + 2);
  }
}

void moveUp(ListView& view) {
  if (view.cursorRow > 1) {
    --view.cursorRow;
  } else if (view.listTop > 0) {
    view.listTop = static_cast<uint16_t>(view.listTop - 2);
  }
}

void pageUp(ListView& view) {
  if (view.listTop > pageBytes) {
    view.listTop = static_cast<uint16_t>(view.listTop - pageBytes);
  } else if (view.listTop != 0) {
    view.listTop = 0;
  } else {
    view.cursorRow = 1;
  }
}

void pageDown(ListView& view) {
  const int last = std::max(0, 2 * view.pairCount - pageBytes);
  if (view.listTop + pageBytes < last) {
    view.listTop = static_cast<uint16_t>(view.listTop + pageBytes);
  } else if (view.listTop != last) {
    view.listTop = static_cast<uint16_t>(last);
  } else {
    view.cursorRow = pageRows;
  }
}

void drawListStatus(const ListView& view, uint16_t position) {
  uint16_t frameTotal = 0;  // 16 bits: totals above 65535 wrap
  for (uint16_t pair = 1; pair <= view.pairCount; ++pair) {
    frameTotal = static_cast<uint16_t>(frameTotal + state.movie[2u * pair]);
  }

  setWindow(1, 1, 80, 25);
  textColor(12);
  textBackground(0);
  writeCentred("VORTANEX");

  gotoXY(1, 25);
  textBackground(4);
  textColor(14);
  clearToEndOfLine();
  const Text bar(1, static_cast<char>(0xB3));        // "│"
  const Text doubleBar(1, static_cast<char>(0xBA));  // "║"
  writeText(" Movie size: " + numberText(2 * view.pairCount) + " " + bar + " " +
            "Images: " + numberText(frameTotal) + " " + doubleBar + " " +
            "Computed images: " + std::to_string(state.computedImages) + " " + bar + " " +
            "Position: " + numberText(position));

  setWindow(1, 2, 80, 24);
}

}  // namespace

void orderListEditor(uint16_t& positionRef) {
  const ScreenOnShow shown("order list");
  ListView view;
  view.pairCount = countPairs();
  view.listTop = 0;
  drawListStatus(view, positionRef);
  view.cursorRow = 1;
  for (;;) {
    waitRetrace();
    drawListRows(view, positionRef);
    drawListStatus(view, positionRef);
    waitKey(state.lastKey);

    const uint16_t countByte = countByteOfRow(view, view.cursorRow);
    uint8_t& count = state.movie[countByte];
    uint8_t& code = state.movie[countByte - 1u];
    switch (state.lastKey) {
      case '+':
        count = static_cast<uint8_t>(count + 1);  // wraps 255 -> 0
        break;
      case '-':
        count = static_cast<uint8_t>(count - 1);
        break;
      case scan::right:
        code = static_cast<uint8_t>(code + 1);
        break;
      case scan::left:
        code = static_cast<uint8_t>(code - 1);  // wraps 0 -> 255
        break;
      case scan::down:
        moveDown(view);
        break;
      case scan::up:
        moveUp(view);
        break;
      case scan::pgUp:
        pageUp(view);
        break;
      case scan::pgDn:
        pageDown(view);
        break;
      case '=':
        positionRef = countByte;
        break;
      case keyEsc:
        return;
      default:
        break;
    }
  }
}

}  // namespace vx
