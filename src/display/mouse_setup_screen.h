// mouse_setup_screen.h -- the screen that binds effects to the mouse buttons.
#pragma once

namespace vx {

void mouseSetupScreen();

}  // namespace vx
