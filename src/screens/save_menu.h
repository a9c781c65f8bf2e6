// save_menu.h -- the save menu (palette, image, movie).
#pragma once

namespace vx {

// Opens on the text screen and returns to its caller on ESC or [BACK], text screen still shown.
void saveMenu();
// The four items at column 25 of rows 11..14, the selected one (1..4) highlighted.
void drawSaveMenu(int selection);

}  // namespace vx
