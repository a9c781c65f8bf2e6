// sdl_picture.cpp -- the picture and the key help into an SDL renderer.
#include "window/sdl_picture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "host/key_help.h"

namespace vx {

namespace {

// OpenGL drawn by the processor, by the names its drivers give (GL_RENDERER).
constexpr std::array<const char*, 4> softwareGlDrivers = {"llvmpipe", "softpipe", "swrast",
                                                          "software rasterizer"};

// False keeps the accelerated renderer in createWindowRenderer, so every answer that cannot be had
// (no renderer info, no glGetString, no name) counts as a real graphics processor.
bool drawsGlOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // Only the first six letters are compared, so SDL's "opengles" and "opengles2" renderers are
  // examined as well as "opengl".
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  // The renderer's context is current: its driver's name tells.
  using GetString = const unsigned char* (*)(unsigned int);
  // Asked for through SDL, so that this code needs no OpenGL header or link of its own.
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int glRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(glRenderer) : nullptr;
  if (name == nullptr) return false;
  std::string lower(reinterpret_cast<const char*>(name));
  // The table is in lower case and is searched for inside the name, since drivers add versions and
  // other words to it: "llvmpipe (LLVM ...)" still matches. The cast to unsigned char matters
  // because tolower is undefined for negative values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::any_of(softwareGlDrivers.begin(), softwareGlDrivers.end(),
                     [&](const char* driver) { return lower.find(driver) != std::string::npos; });
}

// SDL's software renderer. On X11 its window surface goes to the server as it is, not through
// the accelerated renderer it would otherwise take for it.
SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
  const char* video = SDL_GetCurrentVideoDriver();
  if (video && std::strcmp(video, "x11") == 0) {
    // Set before the renderer is made, because SDL's software renderer fetches the window surface
    // while it is being created. The hint stays set for the rest of the process.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

}  // namespace

SDL_Renderer* createWindowRenderer(SDL_Window* window) {
  // SDL_GetHint sees the environment variable too. A named driver only skips the processor check
  // below; if it cannot be made, the software renderer is still tried.
  const bool named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer && !named && drawsGlOnTheProcessor(renderer)) {
    // A window holds one renderer at a time, so the first must go before another can be made on
    // the same window.
    SDL_DestroyRenderer(renderer);
    renderer = createSoftwareRenderer(window);
    // Where the software renderer cannot draw into the window, the accelerated one still can.
    if (!renderer) {
      renderer =
          SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
  }
  // Reached with nullptr when no accelerated renderer could be made, either at the start or on the
  // second attempt above.
  if (!renderer) renderer = createSoftwareRenderer(window);
  return renderer;
}

// The renderer is borrowed and must outlive this object's textures. If SDL gives no information
// about it, the defaults stand: 4096 as the largest side and no render targets, so draw scales
// straight from the source.
PictureRenderer::PictureRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    // A limit of 0 means that SDL reports none, and 4096 stands in for it: 16384 by 0 gives 4096.
    maxTexture_ = std::min(info.max_texture_width > 0 ? info.max_texture_width : 4096,
                           info.max_texture_height > 0 ? info.max_texture_height : 4096);
    targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  }
}

Area PictureRenderer::draw(const ScreenShown& shown, AspectMode aspect, bool wholeNumbers,
                           bool keyHelp, bool overlays) {
  // Done before anything is cleared, so a failed upload leaves the back buffer as it was and the
  // empty area tells the caller so.
  if (!uploadSource(shown)) return {};
  int outW = 0;
  int outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const Size picture = sourceSize_;
  const Area area = pictureArea({outW, outH}, picture, aspect, wholeNumbers);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect dst{area.x, area.y, area.w, area.h};
  // Sharp scaling: whole blocks first, blurred only in the last step down to the picture's size.
  const Blocks k = sharpEnlargement({area.w, area.h}, picture, maxTexture_);
  // A 320 x 200 screen in an area of 960 x 600 with k of 3 by 3 is exact and needs no blur. In
  // 1000 x 625 with k of 4 by 4, it is first enlarged to 1280 x 800 and then scaled down.
  const bool exact = area.w == k.x * picture.w && area.h == k.y * picture.h;
  if (!exact && targets_ && prepareEnlarged(picture.w * k.x, picture.h * k.y)) {
    // The copy fills the whole target, so it needs no clearing. The target must be the window
    // again before the next copy, which the overlays rely on too.
    SDL_SetRenderTarget(renderer_, enlarged_);
    SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, enlarged_, nullptr, &dst);
  } else {
    // Also the way out when the enlarged texture cannot be made: the source's nearest scaling
    // stays sharp, though its blocks may differ in size by a pixel.
    SDL_RenderCopy(renderer_, source_, nullptr, &dst);
  }
  if (keyHelp && overlays) drawKeyHelp(area);
  if (!hint_.empty() && overlays) drawHint(area);
  if (!note_.empty()) drawNote(area);
  return area;
}

// Call it after draw and before SDL_RenderPresent, after which the back buffer's content is
// undefined. Rows are packed at three bytes a pixel with no padding, and the image's size is
// overwritten even when false is returned.
bool PictureRenderer::readBack(RgbImage& image) const {
  SDL_GetRendererOutputSize(renderer_, &image.width, &image.height);
  if (image.width <= 0 || image.height <= 0) return false;
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, image.rgb.data(),
                              image.width * 3) == 0;
}

void PictureRenderer::dropTextures() {
  // Pointers to the members, so that each is cleared as well as freed; a second call finds only
  // nulls. The stored sizes may stay, as they are read only beside a live texture.
  for (SDL_Texture** t : {&source_, &enlarged_, &keyHelp_, &noteTexture_, &hintTexture_}) {
    if (*t) SDL_DestroyTexture(*t);
    *t = nullptr;
  }
  sourceValid_ = false;
}

bool PictureRenderer::keyHelpFor(bool savesRecording) {
  // The flag starts as true, so a first call with true changes nothing and returns false.
  if (savesRecording == keyHelpSaves_) return false;
  keyHelpSaves_ = savesRecording;
  if (keyHelp_) SDL_DestroyTexture(keyHelp_);
  keyHelp_ = nullptr;
  return true;
}

void PictureRenderer::setNote(const std::string& utf8) {
  // The same text keeps its texture, so repeated calls cost nothing.
  if (utf8 == note_) return;
  note_ = utf8;
  if (noteTexture_) SDL_DestroyTexture(noteTexture_);
  noteTexture_ = nullptr;
}

void PictureRenderer::setHint(const std::vector<HelpLine>& lines) {
  // The lines are not compared with the old ones: each call makes the next draw with overlays
  // build the texture again.
  hint_ = lines;
  if (hintTexture_) SDL_DestroyTexture(hintTexture_);
  hintTexture_ = nullptr;
}

// The screen's pixels go straight into the texture, in its own form (no conversion in SDL), and
// only when they changed.
bool PictureRenderer::uploadSource(const ScreenShown& shown) {
  const ScreenSize screen = screenSize();
  const Size size{screen.width, screen.height};
  // The PC's screen size can change between draws, as from 720 x 400 to 320 x 200, and a texture's
  // size is fixed.
  if (!source_ || sourceSize_ != size) {
    if (source_) SDL_DestroyTexture(source_);
    source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                size.w, size.h);
    // A new texture holds nothing yet, so it must be filled even when the state shown equals
    // uploaded_.
    sourceValid_ = false;
    if (!source_) return false;
    SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
    sourceSize_ = size;
  }
  if (sourceValid_ && shown == uploaded_) return true;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(source_, nullptr, &pixels, &pitch) != 0) return false;
  // Locked memory is for writing only, so the whole screen is rendered. The pitch is passed on
  // because rows may be longer than the width times 4.
  renderScreenXrgb(static_cast<uint32_t*>(pixels), static_cast<size_t>(pitch), shown.blinkOn,
                   shown.cursorOn);
  SDL_UnlockTexture(source_);
  // Recorded only once the pixels are in, so a failed lock is tried again at the next draw.
  uploaded_ = shown;
  sourceValid_ = true;
  return true;
}

bool PictureRenderer::prepareEnlarged(int w, int h) {
  if (enlarged_ && enlargedSize_ == Size{w, h}) return true;
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!enlarged_) return false;
  // Applies when this texture is copied to the window; the copy into it follows the source's
  // nearest mode.
  SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  enlargedSize_ = {w, h};
  return true;
}

// As large as it fits with a small margin: in whole multiples where it fits once, so the font
// stays sharp, else smoothly smaller.
void PictureRenderer::drawKeyHelp(const Area& picture) {
  if (!keyHelp_) {
    const RgbaImage help = keyHelpPicture(keyHelpLines(keyHelpColumns, keyHelpSaves_));
    keyHelp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                 help.width, help.height);
    if (!keyHelp_) return;
    SDL_UpdateTexture(keyHelp_, nullptr, help.rgba.data(), help.width * 4);
    SDL_SetTextureBlendMode(keyHelp_, SDL_BLENDMODE_BLEND);
    keyHelpSize_ = {help.width, help.height};
  }
  // Help of 640 x 400 over a picture of 1600 x 1000 gives 2.4 both ways, rounded down to 2: 1280 x
  // 800, centred with 160 pixels at each side and 100 above and below.
  double fit = std::min(picture.w * 0.96 / keyHelpSize_.w, picture.h * 0.96 / keyHelpSize_.h);
  if (fit >= 1.0) fit = std::floor(fit);
  SDL_SetTextureScaleMode(keyHelp_, fit >= 1.0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  const int w = static_cast<int>(keyHelpSize_.w * fit);
  const int h = static_cast<int>(keyHelpSize_.h * fit);
  const SDL_Rect dst{picture.x + (picture.w - w) / 2, picture.y + (picture.h - h) / 2, w, h};
  SDL_RenderCopy(renderer_, keyHelp_, nullptr, &dst);
}

// Across the foot of the picture, in whole multiples where it fits.
void PictureRenderer::drawNote(const Area& picture) {
  if (!noteTexture_) {
    const RgbaImage note = notePicture(note_);
    noteTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     note.width, note.height);
    if (!noteTexture_) return;
    SDL_UpdateTexture(noteTexture_, nullptr, note.rgba.data(), note.width * 4);
    SDL_SetTextureBlendMode(noteTexture_, SDL_BLENDMODE_BLEND);
    noteSize_ = {note.width, note.height};
  }
  // A fifth of the picture's height a line, three fifths at most.
  const int lines = std::max(1, noteSize_.h / 16 - 2);
  // A note texture 64 pixels high counts as 64 / 16 - 2 = 2 lines and may take 0.4 of the height;
  // from 3 lines on the limit is 0.6.
  const double height = std::min(0.2 * lines, 0.6);
  double fit = std::min(picture.w * 0.96 / noteSize_.w, picture.h * height / noteSize_.h);
  if (fit >= 1.0) fit = std::floor(fit);
  SDL_SetTextureScaleMode(noteTexture_, fit >= 1.0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  const int w = static_cast<int>(noteSize_.w * fit);
  const int h = static_cast<int>(noteSize_.h * fit);
  // If that note is 400 wide, in 1600 x 1000 the fit is the smaller of 3.84 and 6.25, so 3: 1200 x
  // 192 at y = 1000 - 192 - 20 = 788.
  const SDL_Rect dst{picture.x + (picture.w - w) / 2, picture.y + picture.h - h - picture.h / 50, w,
                     h};
  SDL_RenderCopy(renderer_, noteTexture_, nullptr, &dst);
}

// Across the head of the picture, in whole multiples where it fits: the start picture's small
// window in the middle stays in sight.
void PictureRenderer::drawHint(const Area& picture) {
  if (!hintTexture_) {
    size_t columns = 0;
    // The panel is made just wide enough for the longest line.
    for (const HelpLine& line : hint_) columns = std::max(columns, line.text.size());
    const RgbaImage hint = keyHelpPicture(hint_, static_cast<int>(columns));
    hintTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     hint.width, hint.height);
    if (!hintTexture_) return;
    SDL_UpdateTexture(hintTexture_, nullptr, hint.rgba.data(), hint.width * 4);
    SDL_SetTextureBlendMode(hintTexture_, SDL_BLENDMODE_BLEND);
    hintSize_ = {hint.width, hint.height};
  }
  // A hint of 480 x 96 over 960 x 600 gets the smaller of 1.92 and 2.5, so 1, and sits 12 pixels
  // below the picture's top.
  double fit = std::min(picture.w * 0.96 / hintSize_.w, picture.h * 0.4 / hintSize_.h);
  if (fit >= 1.0) fit = std::floor(fit);
  SDL_SetTextureScaleMode(hintTexture_, fit >= 1.0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  const int w = static_cast<int>(hintSize_.w * fit);
  const int h = static_cast<int>(hintSize_.h * fit);
  const SDL_Rect dst{picture.x + (picture.w - w) / 2, picture.y + picture.h / 50, w, h};
  SDL_RenderCopy(renderer_, hintTexture_, nullptr, &dst);
}

}  // namespace vx
