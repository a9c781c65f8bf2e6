// save_menu.cpp -- the save menu: the current palette as .PAL, a plane as .RAW, the movie as
// .MOV, each through its file dialog. Returns with the text screen still shown.
#include "screens/save_menu.h"

#include <array>

#include "core/program_status.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "screens/file_dialogs.h"
#include "state/state.h"
#include "state/text_helpers.h"

namespace vx {
namespace {

struct SaveItem {
  const char* text;
  uint8_t key;  // the key the item stands for when Enter is pressed on it
};

constexpr std::array<SaveItem, 4> saveItems{{
    {" Save Pallette (*.PAL)     F8 ", scan::f8},
    {" Save Image    (*.RAW)     F9 ", scan::f9},
    {" Save Sequence (*.MOV)    F10 ", scan::f10},
    {" [BACK]                   ESC ", keyEsc},
}};

constexpr uint8_t attrSelected = 15 + 16 * 3;  // white on cyan
constexpr uint8_t attrItem = 9;                // light blue on black

void drawSaveScreen() {
  textMode80x25();
  textAttr(12);
  clearScreen();
  writeCentred("VORTANEX");
  writeRuleRow(3);
  textAttr(7);
  gotoXY(1, 4);
  writeCentred("Select your choice with the cursor keys and then press ENTER!");
}

}  // namespace

void drawSaveMenu(int selection) {
  for (int item = 1; item <= static_cast<int>(saveItems.size()); ++item) {
    gotoXY(25, 10 + item);
    textAttr(item == selection ? attrSelected : attrItem);
    writeText(saveItems[item - 1].text);
  }
}

void saveMenu() {
  const ScreenOnShow shown("save menu");
  int selection = 1;
  drawSaveScreen();
  for (;;) {
    drawSaveMenu(selection);
    switch (menuKey(selection, saveItems)) {
      case scan::f8:
        savePaletteDialog();
        break;
      case scan::f9:
        saveImageDialog();
        break;
      case scan::f10:
        saveMovieDialog();
        break;
      case keyEsc:
        return;
      default:
        continue;
    }
    // After a save the bar stands on [BACK], so a second Enter leaves.
    selection = 4;
    drawSaveScreen();
  }
}

}  // namespace vx
