// show_run.h -- the show as one run of the program after another in one host: the arguments of
// each next movie (a composed movie's files written to a folder of the show's own), the movie
// now playing, and keeping it as files of its own. The front ends (window, headless, export)
// ask it for the next run when one ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/show_playlist.h"
#include "host/temporary_folder.h"

namespace vx {

class ShowRun {
 public:
  // The show of seed, with the gallery in galleryDirectory ("" for none: composed movies only).
  // Nothing (and error set) when the gallery's index is malformed or no folder can be made.
  static std::unique_ptr<ShowRun> start(uint64_t seed, const std::string& argv0,
                                        const std::string& galleryDirectory, std::string& error);
  ShowRun(const ShowRun&) = delete;
  ShowRun& operator=(const ShowRun&) = delete;

  // The program's arguments for the next movie, whose files take the place of the last one's in
  // the show's folder; nothing, with error set, when its files cannot be written (and then the
  // show cannot go on).
  std::optional<std::vector<std::string>> nextArgs(std::string& error);
  // The movie the last nextArgs started (none before the first).
  const std::optional<ShowMovie>& current() const { return current_; }
  uint64_t seed() const { return playlist_.seed(); }
  // What a title says of the show now: "show 1234: flight", "show 1234: composed 2 (a, b)".
  std::string title() const;

  // Keeps the movie now playing in directory; the line to show: what was written and how to
  // play it, or why not.
  std::string keep(const std::string& directory) const;

 private:
  ShowRun(uint64_t seed, std::string argv0, std::string galleryDirectory,
          std::vector<GalleryEntry> gallery, TemporaryFolder folder);
  std::string argv0_;
  std::string galleryDirectory_;
  ShowPlaylist playlist_;
  TemporaryFolder folder_;            // the composed files and the gallery's copies
  std::vector<std::string> playing_;  // the files in it of the movie now playing
  std::optional<ShowMovie> current_;
};

// A seed for a show started without one (from the clock and the system's entropy).
uint64_t freshShowSeed();

}  // namespace vx
