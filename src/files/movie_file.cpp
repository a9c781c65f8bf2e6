// movie_file.cpp -- the .MOV file and the file-name prompt of every file dialog.
//
// .MOV layout: no header; file byte i (from 0) is movie[i + 1]. Pair k occupies bytes 2(k-1)
// (its order code, never 0) and 2(k-1)+1 (its frame count); byte 2K is the end code 0. A loaded
// file travels whole into the buffer, bytes behind its end code included.
#include "files/movie_file.h"

#include <algorithm>
#include <array>

#include "files/file_blocks.h"
#include "pc/console.h"
#include "pc/dos_files.h"
#include "state/state.h"
#include "state/text_helpers.h"

namespace vx {

namespace {

inline constexpr size_t maxTextLength = 255;

}  // namespace

void movieErrorPrompt(int status, const char* words, const Text& name) {
  fileErrorPrompt({}, " Error " + numberText(status) + words + name + "!", continueWithF1, false);
}

Text promptFileName(const Text& defaultExtension) {
  const int column = whereX();
  const int row = whereY();
  Text name = readLine();
  if (name.size() > maxTextLength) name.resize(maxTextLength);
  // Any dot counts, also one in a directory part such as "..\demo".
  if (name.find('.') == Text::npos) name += "." + defaultExtension;
  if (name.size() > maxTextLength) name.resize(maxTextLength);
  gotoXY(column, row);
  name = upperCase(name);
  clearToEndOfLine();
  writeText(name);
  writeLine();
  return name;
}

void loadMovie(const Text& name) {
  // One byte more than the buffer holds tells a file that does not fit from one that just does.
  std::array<uint8_t, movieSize + 1> bytes{};
  size_t got = 0;
  const int status = readFileBlock(name, bytes.data(), bytes.size(), got);
  const size_t kept = std::min<size_t>(got, movieSize);
  std::copy_n(bytes.begin(), kept, state.movie.begin() + 1);
  if (kept == 0) {
    // Nothing read (an empty file fails on its first byte): a movie that ends at once.
    state.movie[1] = 0;
    state.moviePos = 1;
  } else {
    state.moviePos = static_cast<uint16_t>(kept);
  }

  if (got > movieSize) {
    fileErrorPrompt({}, " Movie-file " + name + " is cut at " + numberText(movieSize) + " bytes!",
                    continueWithF1, false);
  } else if (got == 0 || (status != 0 && status != statusShortRead)) {
    movieErrorPrompt(status, " reading movie-file ", name);
  }
}

int saveMovie(const Text& name) {
  const size_t count = std::min<size_t>(state.moviePos, movieSize);
  return writeFileBlock(name, state.movie.data() + 1, count);
}

int saveNewMovie(const Text& name, std::string* written) {
  const size_t count = std::min<size_t>(state.moviePos, movieSize);
  return writeNewFileBlock(name, state.movie.data() + 1, count, written);
}

uint16_t closeMovieForSaving() {
  // The open pair gets its count, an end code follows. A buffer filled to its last position by
  // a loaded file has no room behind it for the end code.
  const uint16_t pos = std::min(state.moviePos, movieSize);
  uint16_t length = pos;
  state.movie[pos] = static_cast<uint8_t>(state.frameCount & 0xFF);
  if (pos < movieSize) {
    state.movie[pos + 1] = 0;
    ++length;
  }
  return length;
}

}  // namespace vx
