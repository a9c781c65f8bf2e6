// sdl_start_notice.cpp -- the start notice as SDL's simple message box.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "window/start_notice.h"

namespace vx {

void showStartNotice(const std::string& message) {
  SDL_SetMainReady();
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "VORTANEX", ("vortanex: " + message).c_str(),
                           nullptr);
}

}  // namespace vx
