// file_dialogs.h -- the three save dialogs of the save menu: screen image, palette and movie.
#pragma once

namespace vx {

void saveImageDialog();
void savePaletteDialog();
void saveMovieDialog();

}  // namespace vx
