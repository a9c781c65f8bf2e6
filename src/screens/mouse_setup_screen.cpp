// mouse_setup_screen.cpp -- the text screen that chooses the effects of the two mouse buttons
// in the voxel views and switches the mouse influence. Nothing here is recorded in the movie.
#include "screens/mouse_setup_screen.h"

#include "core/program_status.h"
#include "orders/order_table.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "state/state.h"
#include "state/text_helpers.h"

namespace vx {
namespace {

struct MouseFields {
  int selectedField = 1;  // 1 left button, 2 right button, 3 mouse influence
  OrderCode leftCode = 0;
  OrderCode rightCode = 0;
};

void selectFieldColours(const MouseFields& fields, int field) {
  const bool selected = fields.selectedField == field;
  textBackground(selected ? 5 : 0);
  textColor(selected ? 14 : 2);
}

// A code without an effect shows the name of code 48, "<!Pointer not in list!>".
void drawButtonField(const MouseFields& fields, int field, int row, OrderCode code) {
  gotoXY(40, row);
  selectFieldColours(fields, field);
  clearToEndOfLine();
  writeText(" [" + numberText(code) + "] " + orderName(codeOfEffect(effectTable[code])) + " ");
}

void drawMouseFields(const MouseFields& fields) {
  drawButtonField(fields, 1, 9, fields.leftCode);
  drawButtonField(fields, 2, 10, fields.rightCode);
  gotoXY(40, 12);
  selectFieldColours(fields, 3);
  writeText(state.mouseInfluence ? " ON  " : " OFF ");
}

void drawMouseScreen() {
  textBackground(0);
  textColor(9);
  clearScreen();
  writeCentred("VORTANEX");
  writeRuleRow(12);
  textColor(7);
  gotoXY(1, 4);
  writeCentred("Mouse influence only works in the Voxel mode!");
  gotoXY(1, 5);
  writeCentred("Any changes made by mouse movements cannot be recorded!");
  textColor(15);
  gotoXY(20, 9);
  writeText(" Left Mouse Button: ");
  gotoXY(20, 10);
  writeText("Right Mouse Button: ");
  gotoXY(20, 12);
  writeText("   Mouse Influence: ");
}

// Left and Right step the code of a button field (bytes wrap) or toggle the influence.
void stepField(MouseFields& fields, int step) {
  switch (fields.selectedField) {
    case 1:
      fields.leftCode = static_cast<OrderCode>(fields.leftCode + step);
      break;
    case 2:
      fields.rightCode = static_cast<OrderCode>(fields.rightCode + step);
      break;
    default:
      state.mouseInfluence = !state.mouseInfluence;
      break;
  }
}

}  // namespace

void mouseSetupScreen() {
  const ScreenOnShow shown("mouse setup");
  MouseFields fields;
  fields.leftCode = codeOfEffect(state.leftButtonEffect);
  fields.rightCode = codeOfEffect(state.rightButtonEffect);
  drawMouseScreen();
  do {
    drawMouseFields(fields);
    waitKey(state.lastKey);
    switch (state.lastKey) {
      case scan::up:
        if (fields.selectedField > 1) --fields.selectedField;
        break;
      case scan::down:
        if (fields.selectedField < 3) ++fields.selectedField;
        break;
      case scan::left:
        stepField(fields, -1);
        break;
      case scan::right:
        stepField(fields, +1);
        break;
      default:
        break;
    }
  } while (state.lastKey != keyEsc);
  // A code without an effect leaves its button without one.
  state.leftButtonEffect = effectTable[codeOfEffect(effectTable[fields.leftCode])];
  state.rightButtonEffect = effectTable[codeOfEffect(effectTable[fields.rightCode])];
}

}  // namespace vx
