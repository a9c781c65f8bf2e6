// show_playlist.cpp -- the show's order of movies, the files they play from, a movie kept.
#include "host/show_playlist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "host/files_together.h"
#include "host/show_random.h"

namespace vx {

namespace {

// Deals out the show's movies and turns each one into files. next() first hands out the shuffled
// gallery entries, then composed movies, and the ShowMovie it returns is what the other functions
// work from. showProgramArgs puts the movie's files in a folder and returns the arguments that
// play them. keepShowMovie collects the bytes through showFilesOf and writes them under a free
// number, and keptMovieCommand words the command line for them. In a gallery entry, "-" in place
// of a palette or image name means there is none.
bool readWhole(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string failed(const std::string& path, int failure) {
  return path + ": " + std::strerror(failure);
}

bool exists(const std::string& path) {
  // lstat looks at a link itself, so a dangling link also counts as a name taken.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::vector<uint8_t> bytesOf(const Palette& palette) {
  return {palette.begin(), palette.end()};
}

}  // namespace

std::string ShowMovie::title() const {
  if (gallery) return gallery->name;
  return "composed " + std::to_string(composedNumber) + " (" + composed.title + ")";
}

ShowPlaylist::ShowPlaylist(uint64_t seed, std::vector<GalleryEntry> gallery)
    : seed_(seed), gallery_(std::move(gallery)) {
  ShowRandom random(seed ^ 0x5EED5EED5EED5EEDull);
  // With 4 entries, slot 3 gets one of entries 0..3, then slot 2 one of 0..2 and slot 1 one of
  // 0..1. The same seed has to give the same order, and the result of std::shuffle may differ
  // between standard libraries.
  for (size_t i = gallery_.size(); i > 1; --i) {
    std::swap(gallery_[i - 1], gallery_[random.below(static_cast<uint32_t>(i))]);
  }
}

ShowMovie ShowPlaylist::next() {
  ShowMovie movie;
  // Raised before use, so it counts from 1: with 30 gallery entries, call 30 takes index 29 and
  // call 31 makes composed movie 1. The size of the gallery moves a composed movie's position but
  // not its content, which comes from the seed and composedNumber.
  movie.position = ++played_;
  if (played_ <= gallery_.size()) {
    movie.gallery = gallery_[played_ - 1];
  } else {
    movie.composedNumber = played_ - static_cast<uint32_t>(gallery_.size());
    movie.composed = composeShowMovie(seed_, movie.composedNumber);
  }
  return movie;
}

ShowFiles showFilesOf(const ShowMovie& movie, const std::string& galleryDirectory) {
  ShowFiles files;
  if (!movie.gallery) {
    files.movie = movie.composed.movie;
    files.palette = bytesOf(movie.composed.palette);
    files.image = movie.composed.image;
    return files;
  }
  auto read = [&](const std::string& name, std::optional<std::vector<uint8_t>>& into) {
    if (name == "-") return true;
    // A failed read leaves the optional set, so a caller has to look at error before it uses the
    // files.
    into.emplace();
    if (readWhole(galleryDirectory + "/" + name, *into)) return true;
    if (files.error.empty()) files.error = "cannot read " + galleryDirectory + "/" + name;
    return false;
  };
  std::optional<std::vector<uint8_t>> bytes;
  if (read(movie.gallery->movie, bytes)) files.movie = std::move(*bytes);
  read(movie.gallery->palette, files.palette);
  read(movie.gallery->image, files.image);
  return files;
}

std::vector<std::string> showProgramArgs(const std::string& argv0, const ShowMovie& movie,
                                         const std::string& galleryDirectory,
                                         const std::string& folder, std::string& error) {
  if (movie.gallery) return galleryCopyArgs(argv0, galleryDirectory, *movie.gallery, folder, error);
  const std::string base = folder + "/SHOW.";
  // The bytes are handed on by address, so the converted palette has to live in a local until the
  // write is over.
  const std::vector<uint8_t> palette = bytesOf(movie.composed.palette);
  const FilesWritten written = writeFilesTogether({{base + "MOV", &movie.composed.movie},
                                                   {base + "PAL", &palette},
                                                   {base + "RAW", &movie.composed.image}},
                                                  ExistingFile::replace);
  if (written.failure != 0) {
    error = failed(written.path, written.failure);
    return {};
  }
  return {argv0, base + "MOV", base + "PAL", base + "RAW"};
}

KeptMovie keepShowMovie(const ShowMovie& movie, const std::string& galleryDirectory,
                        const std::string& directory) {
  KeptMovie kept;
  // A gallery movie is read from the gallery again, not from the folder it plays from, so keeping
  // doesn't depend on that folder's files.
  const ShowFiles files = showFilesOf(movie, galleryDirectory);
  if (!files.error.empty()) {
    kept.error = files.error;
    return kept;
  }
  for (int number = 1; number <= 9999; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "SHOW%04d.", number);
    const std::string base = directory + "/" + name;
    // All three names count, even for a movie without a palette or image: a lone SHOW0003.PAL
    // rules out number 3, or it would look like part of the kept movie.
    if (exists(base + "MOV") || exists(base + "PAL") || exists(base + "RAW")) continue;
    std::vector<FileToWrite> toWrite = {{base + "MOV", &files.movie}};
    std::vector<std::string> names = {std::string(name) + "MOV"};
    for (const auto& [extension, bytes] :
         {std::pair{"PAL", &files.palette}, std::pair{"RAW", &files.image}}) {
      if (!*bytes) continue;
      toWrite.push_back({base + extension, &**bytes});
      names.push_back(std::string(name) + extension);
    }
    // All three new, or none: a keep running at the same moment that took one of the names
    // first makes this one take the next number.
    const FilesWritten written = writeFilesTogether(toWrite, ExistingFile::refuse);
    if (written.failure == EEXIST) continue;
    if (written.failure != 0) {
      kept.error = failed(written.path, written.failure);
      return kept;
    }
    kept.files = std::move(names);
    return kept;
  }
  kept.error = "no free SHOWNNNN name left in " + directory;
  return kept;
}

std::string keptMovieCommand(const ShowMovie& movie, const KeptMovie& kept) {
  if (kept.files.empty()) return "";
  // Relies on the movie's name being first: "SHOW0007.MOV" less 3 letters is "SHOW0007.", ready
  // for each extension.
  const std::string base = kept.files[0].substr(0, kept.files[0].size() - 3);
  const bool palette = movie.gallery ? movie.gallery->palette != "-" : true;
  const bool image = movie.gallery ? movie.gallery->image != "-" : true;
  std::string command = "vortanex " + base + "MOV";
  // The image is the third argument, so a missing palette needs its "-": "vortanex SHOW0007.MOV -
  // SHOW0007.RAW".
  if (image) return command + (palette ? " " + base + "PAL " : " - ") + base + "RAW";
  return palette ? command + " " + base + "PAL" : command;
}

}  // namespace vx
