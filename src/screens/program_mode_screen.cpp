// program_mode_screen.cpp -- the F1 status screen: mode, display mode, current operation, last
// order and X-plane status, and the four-item menu that leads to the other text screens.
#include "screens/program_mode_screen.h"

#include <array>

#include "core/program_status.h"
#include "display/palette.h"
#include "display/renderers.h"
#include "orders/order_table.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "screens/mouse_setup_screen.h"
#include "screens/order_list_editor.h"
#include "screens/save_menu.h"
#include "state/planes.h"
#include "state/state.h"
#include "state/text_helpers.h"

namespace vx {
namespace {

struct MenuItem {
  const char* text;
  uint8_t key;  // the key the item stands for when Enter is pressed on it
};

constexpr std::array<MenuItem, 4> programMenu{{
    {"  Watch / Edit Orders    [F1]  ", scan::f1},
    {"  Setup mouse functions  [F6]  ", scan::f6},
    {"  Save current image    [F10]  ", scan::f10},
    {"  Continue operation    [ESC]  ", keyEsc},
}};

// Alt+1 or "x": leave the screen but stay in text mode while the frames go on.
constexpr uint8_t keyWorkInTextMode = scan::alt1;

void writeAt(int column, int row, const Text& text) {
  gotoXY(column, row);
  writeText(text);
}

void drawLastOrder(uint16_t position) {
  gotoXY(22, 7);
  if (position % 2 == 1) {
    textColor(12);
    writeText("INFINITE LOOP at position [" + numberText(position) + "]!");
    return;
  }
  // The order stands in the byte before the position; position 0 (or one past the buffer)
  // has no such byte, so the line stays empty.
  if (position == 0 || position - 1 > movieSize) return;
  textColor(2);
  writeText(orderName(state.movie[position - 1u]));
}

void drawProgramScreen(uint16_t position) {
  textMode80x25();
  textBackground(0);
  textColor(9);
  clearScreen();
  writeCentred("VORTANEX");
  writeRuleRow(12);

  textColor(15);
  writeAt(1, 4, "      Program mode:");
  writeAt(1, 5, "    Display status:");
  writeAt(1, 6, " Current operation:");
  writeAt(1, 7, "        Last order:");
  writeAt(50, 4, "X-Planes:");

  textColor(2);
  writeAt(22, 4, state.programModeText);
  writeAt(22, 5, displayModeName());
  writeAt(22, 6, orderName(codeOfEffect(state.currentEffect)));
  writeAt(60, 4, state.xPlaneStatusText);
  drawLastOrder(position);

  textColor(15);
  gotoXY(1, 24);
  writeCentred(" Press ESC to continue with the operation.");
}

}  // namespace

Text displayModeName() {
  const RendererProc r = state.currentRenderer;
  if (r == render2D) return "Normal mode";
  if (r == renderVoxel) return "Voxel mode";
  if (r == renderMagicPicture) return "Magic picture mode";
  if (r == renderStarView) return "Star mode I";
  if (r == renderLineView) return "Star mode II";
  return "<Unknown>";
}

void drawProgramMenu(int selection) {
  for (int item = 1; item <= static_cast<int>(programMenu.size()); ++item) {
    gotoXY(20, 10 + item);
    textBackground(item == selection ? 5 : 0);
    textColor(item == selection ? 14 : 9);
    writeText(programMenu[item - 1].text);
  }
}

void programModeScreen(uint16_t& positionRef) {
  const ScreenOnShow shown("program-mode screen");
  int selection = 1;
  drawProgramScreen(positionRef);
  for (;;) {
    drawProgramMenu(selection);
    switch (menuKey(selection, programMenu)) {
      case scan::f1:
        orderListEditor(positionRef);
        drawProgramScreen(positionRef);
        break;
      case scan::f6:
        mouseSetupScreen();
        drawProgramScreen(positionRef);
        break;
      case scan::f10:
        saveMenu();
        drawProgramScreen(positionRef);
        break;
      case keyWorkInTextMode:
        // The screen is cleared in the attribute the menu left behind.
        clearScreen();
        textColor(15);
        writeLine(" Working in textmode now.");
        writeLine(" Press F1 to return to the text menu!");
        return;
      case keyEsc:
        setGraphicsMode();
        loadPalette(state.currentPalette);
        state.currentRenderer(state.workPlane);
        return;
      default:
        break;
    }
  }
}

}  // namespace vx
