// gif_reader.cpp -- giflib's slurped frames composed with their graphics control blocks.
#include "export/gif_reader.h"

#include <gif_lib.h>

namespace vx::testing {

// Turns a GIF into the full canvases a viewer would show and finds them by time. readGif carries
// one canvas through the file: it paints each image over what is there, stores a copy as the
// frame, then applies the disposal that prepares the canvas for the next image. totalDelay and
// frameAt work from the stored delays, and rgbOf brings a Picture into the same pixel form for
// direct comparison.
int ShownGif::totalDelay() const {
  int total = 0;
  for (const ShownFrame& f : frames) total += f.delay;
  return total;
}

const ShownFrame* ShownGif::frameAt(int64_t centiseconds) const {
  int64_t at = 0;
  for (const ShownFrame& f : frames) {
    // A frame's end belongs to the next frame: with delays 3 and 4, time 3 gives the second frame,
    // and time 7 gives nullptr.
    if (centiseconds < at + f.delay) return &f;
    at += f.delay;
  }
  return nullptr;
}

std::string readGif(const std::string& path, ShownGif& gif) {
  int error = 0;
  GifFileType* file = DGifOpenFileName(path.c_str(), &error);
  if (!file) return "cannot open " + path + ": " + GifErrorString(error);
  if (DGifSlurp(file) != GIF_OK) {
    // The error code is read before the close, which frees file.
    const std::string why = GifErrorString(file->Error);
    DGifCloseFile(file, &error);
    return "cannot read " + path + ": " + why;
  }
  gif.width = file->SWidth;
  gif.height = file->SHeight;
  std::vector<uint32_t> canvas(static_cast<size_t>(gif.width) * gif.height, 0);
  for (int i = 0; i < file->ImageCount; ++i) {
    const SavedImage& image = file->SavedImages[i];
    GraphicsControlBlock gcb{};
    // An image without a graphics control block keeps these defaults. A zero here would instead
    // make colour index 0 transparent.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(file, i, &gcb);
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : file->SColorMap;
    ShownFrame frame;
    frame.delay = gcb.DelayTime;
    frame.localTable = image.ImageDesc.ColorMap != nullptr;
    for (int c = 0; map && c < map->ColorCount; ++c) {
      frame.table.insert(frame.table.end(),
                         {map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue});
    }
    // Taken before painting, since DISPOSE_PREVIOUS has to bring back the canvas as it was without
    // this image.
    const std::vector<uint32_t> before = canvas;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        // A transparent pixel leaves the earlier canvas colour showing, which is how an image can
        // store only what changed.
        if (index == gcb.TransparentColor) continue;
        const GifColorType& c = map->Colors[index];
        // Image coordinates are relative to its own rectangle: on a canvas 16 wide, the first
        // pixel of an image at Left 5, Top 3 lands at 3 * 16 + 5 = 53.
        canvas[static_cast<size_t>(d.Top + y) * gif.width + d.Left + x] =
            uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
      }
    }
    frame.rgb = canvas;
    gif.frames.push_back(std::move(frame));
    // Disposal comes after the frame is stored, so it affects only later frames, and it clears
    // just this image's rectangle.
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = 0; y < d.Height; ++y) {
        for (int x = 0; x < d.Width; ++x) {
          canvas[static_cast<size_t>(d.Top + y) * gif.width + d.Left + x] = 0;
        }
      }
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = before;
    }
  }
  DGifCloseFile(file, &error);
  return "";
}

std::vector<uint32_t> rgbOf(const Picture& picture) {
  std::vector<uint32_t> rgb(picture.pixels.size());
  for (size_t i = 0; i < rgb.size(); ++i) {
    const uint8_t* c = &picture.colours[picture.pixels[i] * 3u];
    rgb[i] = uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
  }
  return rgb;
}

}  // namespace vx::testing
