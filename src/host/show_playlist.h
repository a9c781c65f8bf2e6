// show_playlist.h -- the show's order of movies: the gallery in an order shuffled by the seed,
// then composed movies without end; the files each needs to play, and a movie kept as files of
// its own (the next free SHOWNNNN.MOV with its palette and image).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/gallery.h"
#include "host/show_composer.h"

namespace vx {

struct ShowMovie {
  uint32_t position = 0;                // 1 for the show's first movie
  std::optional<GalleryEntry> gallery;  // a gallery movie, or else
  ComposedMovie composed;               // a composed one
  uint32_t composedNumber = 0;          // 1 for the first composed movie

  // "flight" for a gallery movie, "composed 3 (scene, scene, ...)" for a composed one.
  std::string title() const;
};

class ShowPlaylist {
 public:
  ShowPlaylist(uint64_t seed, std::vector<GalleryEntry> gallery);
  ShowMovie next();
  uint64_t seed() const { return seed_; }

 private:
  uint64_t seed_;
  std::vector<GalleryEntry> gallery_;  // shuffled
  uint32_t played_ = 0;
};

// The bytes of the files a movie plays from; no palette or image where it has none.
struct ShowFiles {
  std::vector<uint8_t> movie;
  std::optional<std::vector<uint8_t>> palette;
  std::optional<std::vector<uint8_t>> image;
  std::string error;  // non-empty: a gallery file could not be read
};
ShowFiles showFilesOf(const ShowMovie& movie, const std::string& galleryDirectory);

// The program's arguments that play movie (argv0 first): a gallery movie's files copied from
// galleryDirectory to folder under their names, a composed movie's written to folder as
// SHOW.MOV, SHOW.PAL and SHOW.RAW.
// The files are written together: empty, with error set and none of them left, when one cannot
// be written.
std::vector<std::string> showProgramArgs(const std::string& argv0, const ShowMovie& movie,
                                         const std::string& galleryDirectory,
                                         const std::string& folder, std::string& error);

// The movie kept in directory under the first number none of SHOWNNNN.MOV, .PAL and .RAW has:
// the names written (the movie first), or none with error set. The files appear together, or
// none of them does (a keep that fails leaves nothing, and the next keep takes the number).
struct KeptMovie {
  std::vector<std::string> files;
  std::string error;
};
KeptMovie keepShowMovie(const ShowMovie& movie, const std::string& galleryDirectory,
                        const std::string& directory);

// The command line that plays kept files again ("vortanex SHOW0001.MOV SHOW0001.PAL ...").
std::string keptMovieCommand(const ShowMovie& movie, const KeptMovie& kept);

}  // namespace vx
