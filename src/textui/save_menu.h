// save_menu.h -- the save menu (palette, image, movie).
#pragma once

namespace vx {

void saveMenu();

}  // namespace vx
