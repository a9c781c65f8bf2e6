// mouse_setup_screen.h -- the screen that binds effects to the mouse buttons.
#pragma once

namespace vx {

// Opened from the program-mode screen with the text screen showing; returns with it showing.
void mouseSetupScreen();

}  // namespace vx
