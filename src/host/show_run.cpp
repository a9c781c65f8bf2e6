// show_run.cpp -- the show's runs one after another, its folder, the keep.
#include "host/show_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace vx {

// Runs a show one movie at a time. start() reads the gallery index if a directory is given, makes
// the temporary folder and builds the ShowRun that holds both. Each nextArgs() removes the files
// of the movie before, draws the next movie and returns the arguments that play it, so it must not
// be called while those files are still needed. title() and keep() speak of the movie drawn last.
std::unique_ptr<ShowRun> ShowRun::start(uint64_t seed, const std::string& argv0,
                                        const std::string& galleryDirectory, std::string& error) {
  std::vector<GalleryEntry> gallery;
  if (!galleryDirectory.empty()) {
    const std::string indexPath = galleryDirectory + "/" + galleryIndexName;
    std::ifstream file(indexPath, std::ios::binary);
    const GalleryIndex index =
        parseGalleryIndex({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
    if (!file || index.errorLine != 0) {
      error = file ? indexPath + " line " + std::to_string(index.errorLine) + ": " + index.error
                   : "cannot read " + indexPath;
      return nullptr;
    }
    gallery = index.entries;
  }
  // Made after the index has been read, so a bad index leaves no folder behind. An empty path is
  // the sign of failure.
  TemporaryFolder folder = TemporaryFolder::make("vortanex-show", error);
  if (folder.path().empty()) return nullptr;
  return std::unique_ptr<ShowRun>(
      new ShowRun(seed, argv0, galleryDirectory, std::move(gallery), std::move(folder)));
}

ShowRun::ShowRun(uint64_t seed, std::string argv0, std::string galleryDirectory,
                 std::vector<GalleryEntry> gallery, TemporaryFolder folder)
    : argv0_(std::move(argv0)),
      galleryDirectory_(std::move(galleryDirectory)),
      playlist_(seed, std::move(gallery)),
      folder_(std::move(folder)) {}

std::optional<std::vector<std::string>> ShowRun::nextArgs(std::string& error) {
  // The movie that has played goes with its files: the folder holds the next one's only.
  for (const std::string& path : playing_) ::unlink(path.c_str());
  playing_.clear();
  // Set before the files are written: if that fails, title() names the movie that failed, and the
  // next call goes on to the one after it.
  current_ = playlist_.next();
  std::vector<std::string> args =
      showProgramArgs(argv0_, *current_, galleryDirectory_, folder_.path(), error);
  if (args.empty()) return std::nullopt;
  // Starts at 1 because everything in playing_ gets unlinked: args[0] is the program itself. A "-"
  // is a placeholder, not a file.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] != "-") playing_.push_back(args[i]);
  }
  return args;
}

std::string ShowRun::title() const {
  const std::string show = "show " + std::to_string(seed());
  return current_ ? show + ": " + current_->title() : show;
}

std::string ShowRun::keep(const std::string& directory) const {
  if (!current_) return "no movie to keep yet";
  const KeptMovie kept = keepShowMovie(*current_, galleryDirectory_, directory);
  if (!kept.error.empty()) return "not kept: " + kept.error;
  return "kept: " + keptMovieCommand(*current_, kept);
}

uint64_t freshShowSeed() {
  std::random_device entropy;
  const auto now =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The standard lets random_device be a fixed sequence, so the clock is mixed in. The seed ends
  // up in 0..999999.
  return (now ^ (static_cast<uint64_t>(entropy()) << 20) ^ entropy()) % 1000000;
}

}  // namespace vx
