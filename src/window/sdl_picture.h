// sdl_picture.h -- draws the emulated screen into the window's SDL renderer: the picture at its
// place (host/picture_layout), sharp, and the key help or a note (host/key_help) over it; and
// the choice of that renderer.
#pragma once

#include <SDL.h>

#include <string>

#include "host/host_options.h"
#include "host/key_help.h"
#include "host/picture_layout.h"
#include "host/screen_shown.h"
#include "pc/screen.h"

namespace vx {

// The window's renderer: SDL's accelerated one, unless that draws OpenGL on the processor (a
// machine without a graphics processor: llvmpipe and its kin), where SDL's software renderer
// drawing straight into the window costs a fraction of it. A renderer the user names
// (SDL_RENDER_DRIVER) is taken as named. nullptr (SDL_GetError says why) when none can be made.
SDL_Renderer* createWindowRenderer(SDL_Window* window);

class PictureRenderer {
 public:
  explicit PictureRenderer(SDL_Renderer* renderer);
  PictureRenderer(const PictureRenderer&) = delete;
  PictureRenderer& operator=(const PictureRenderer&) = delete;

  // Clears the back buffer and draws the screen as shown (its pixels taken from the PC only when
  // they differ from the last ones drawn) at its place for the aspect mode, with the key help over
  // it when asked, the start hint with it (overlays), and the note. Returns the place in output
  // pixels (empty when nothing was drawn).
  Area draw(const ScreenShown& shown, AspectMode aspect, bool wholeNumbers, bool keyHelp,
            bool overlays = true);
  // The key help for a run that saves its recording at the end, or one whose orders go to no
  // file (host/key_help); made anew when that changes. True when it changed.
  bool keyHelpFor(bool savesRecording);
  // A note drawn at the foot of the picture by every draw ("" for none), a line for each "\n".
  void setNote(const std::string& utf8);
  // The hint drawn at the head of the picture by every draw with overlays (none for no lines).
  void setHint(const std::vector<HelpLine>& lines);
  bool hintShown() const { return !hint_.empty(); }
  // The back buffer's pixels, as the last draw left them.
  bool readBack(RgbImage& image) const;
  // Frees the textures; the next draw makes them anew. The owner calls this before it destroys
  // the renderer, and SDL's renderer resets call it too.
  void dropTextures();

 private:
  bool uploadSource(const ScreenShown& shown);
  bool prepareEnlarged(int w, int h);
  void drawKeyHelp(const Area& picture);
  void drawNote(const Area& picture);
  void drawHint(const Area& picture);

  SDL_Renderer* renderer_;
  int maxTexture_ = 4096;
  bool targets_ = false;
  SDL_Texture* source_ = nullptr;  // the emulated screen, 320 x 200 or 720 x 400
  Size sourceSize_;
  ScreenShown uploaded_;  // what source_ holds
  bool sourceValid_ = false;
  SDL_Texture* enlarged_ = nullptr;  // its whole-multiple enlargement
  Size enlargedSize_;
  SDL_Texture* keyHelp_ = nullptr;  // the key help, made when first shown
  Size keyHelpSize_;
  bool keyHelpSaves_ = true;
  std::string note_;
  SDL_Texture* noteTexture_ = nullptr;
  Size noteSize_;
  std::vector<HelpLine> hint_;
  SDL_Texture* hintTexture_ = nullptr;
  Size hintSize_;
};

}  // namespace vx
