// sdl_picture.h -- draws the emulated screen into the window's SDL renderer: the picture at its
// place (host/picture_layout), sharp, and the key help (host/key_help) over it.
#pragma once

#include <SDL.h>

#include "host/host_options.h"
#include "host/picture_layout.h"
#include "pc/screen.h"

namespace vx {

class PictureRenderer {
 public:
  explicit PictureRenderer(SDL_Renderer* renderer);
  PictureRenderer(const PictureRenderer&) = delete;
  PictureRenderer& operator=(const PictureRenderer&) = delete;

  // Clears the back buffer and draws the image at its place for the aspect mode, with the key
  // help over it when asked. Returns the place in output pixels (empty when nothing was drawn).
  Area draw(const RgbImage& image, AspectMode aspect, bool wholeNumbers, bool keyHelp);
  // The back buffer's pixels, as the last draw left them.
  bool readBack(RgbImage& image) const;
  // Frees the textures; the next draw makes them anew. The owner calls this before it destroys
  // the renderer, and SDL's renderer resets call it too.
  void dropTextures();

 private:
  bool uploadSource(const RgbImage& image);
  bool prepareEnlarged(int w, int h);
  void drawKeyHelp(const Area& picture);

  SDL_Renderer* renderer_;
  int maxTexture_ = 4096;
  bool targets_ = false;
  SDL_Texture* source_ = nullptr;  // the emulated screen, 320 x 200 or 720 x 400
  Size sourceSize_;
  SDL_Texture* enlarged_ = nullptr;  // its whole-multiple enlargement
  Size enlargedSize_;
  SDL_Texture* keyHelp_ = nullptr;  // the key help, made once
  Size keyHelpSize_;
};

}  // namespace vx
