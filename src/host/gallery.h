// gallery.h -- the gallery: movies installed with the program (with the palette and image files
// they start from), listed in an index beside them and found relative to the executable.
#pragma once

#include <string>
#include <vector>

namespace vx {

struct GalleryEntry {
  std::string name;   // what --gallery NAME takes: lower-case letters, digits and '-'
  std::string movie;  // file names in the gallery folder; "-" for none
  std::string palette;
  std::string image;
  std::string description;  // one line
};

struct GalleryIndex {
  std::vector<GalleryEntry> entries;
  int errorLine = 0;  // non-zero: the index is malformed at this line
  std::string error;
};

// The index file of a gallery folder.
inline constexpr const char* galleryIndexName = "gallery.txt";

// Index lines: NAME MOVIE PALETTE IMAGE DESCRIPTION..., fields separated by blanks; blank lines
// and lines starting with '#' are skipped. File names are plain names inside the folder.
GalleryIndex parseGalleryIndex(const std::string& text);

// The gallery folder of an executable in exeDirectory: share/vortanex/gallery beside its bin
// folder when installed, else gallery/ beside it (the build folder). Empty when neither exists.
std::string galleryDirectoryFor(const std::string& exeDirectory);
// The folder of the running executable.
std::string executableDirectory();

// "vortanex --gallery": each entry's name and description, and how to play one.
std::string galleryListText(const std::string& directory, const std::vector<GalleryEntry>& entries);
// The program's arguments that play entry: argv0, the movie and the files it starts from, as
// paths in directory.
std::vector<std::string> galleryProgramArgs(const std::string& argv0, const std::string& directory,
                                            const GalleryEntry& entry);
// The same from copies of the entry's files in folder: the program opens a movie, a palette and an
// image to read and write, which an installed gallery does not allow a user (and a run must not
// change the gallery). The copies are written together: empty, with error set and none of them
// left, when a file cannot be copied.
std::vector<std::string> galleryCopyArgs(const std::string& argv0, const std::string& directory,
                                         const GalleryEntry& entry, const std::string& folder,
                                         std::string& error);

}  // namespace vx
