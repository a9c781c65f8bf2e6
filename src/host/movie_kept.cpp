// movie_kept.cpp -- the end-of-run line about the movie, and the next free movie name.
#include "host/movie_kept.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "pc/dos_files.h"

namespace vx {

namespace {

// The file the recording was saved in, as the PC's DOS lists the files saved.
std::string recordingFile(const Text& movieSaved) {
  // The result is compared as plain text with savedFilesLines's absolute paths, so a relative path
  // is put under the current folder and "." and ".." parts are folded away. Links are not
  // followed. "" comes back when the current folder cannot be read.
  std::filesystem::path path(resolveDosPath(movieSaved));
  std::error_code error;
  if (path.is_relative()) path = std::filesystem::current_path(error) / path;
  return error ? "" : path.lexically_normal().string();
}

// A saved file's path as the closing screen shows it.
std::string shownPath(const std::string& path, const std::string& folder) {
  if (!folder.empty()) return path;
  std::error_code error;
  const std::string here = std::filesystem::current_path(error).string();
  // The closing slash keeps a sibling folder from matching: in /home/ann, /home/ann/NEON.PAL
  // becomes NEON.PAL, but /home/annex/NEON.PAL stays whole. The root has its slash already.
  const std::string inside = here == "/" ? "/" : here + "/";
  return !error && path.compare(0, inside.size(), inside) == 0 ? path.substr(inside.size()) : path;
}

}  // namespace

std::string movieKeptLine(const ProgramStatus& status, const std::string& folder) {
  if (!status.movieSaved.empty()) {
    std::string path = status.movieSaved;
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    if (path.front() != '/' && !folder.empty()) {
      path = folder + (folder.back() == '/' ? "" : "/") + path;
    }
    return "Movie saved as " + path;
  }
  // Reached only with movieSaved empty, so a run that should have saved its recording has failed
  // to. This must be asked before created, or the failure would read as a run that kept nothing by
  // choice.
  if (status.savesRecording) return "The movie could not be saved";
  if (status.created) return "Nothing was saved (F10 saves while creating)";
  return "";
}

std::vector<std::string> savedFilesLines(const ProgramStatus& status,
                                         const std::vector<std::string>& saved,
                                         const std::string& folder) {
  std::vector<std::string> lines;
  const std::string recording = status.movieSaved.empty() ? "" : recordingFile(status.movieSaved);
  if (!status.movieSaved.empty() || status.savesRecording) {
    lines.push_back(movieKeptLine(status, folder));
  }
  for (const std::string& path : saved) {
    if (path != recording) lines.push_back("Saved " + shownPath(path, folder));
  }
  // No line so far means no recording was saved or due, so movieKeptLine can only answer with its
  // "Nothing was saved" text here.
  if (lines.empty() && status.created) lines.push_back(movieKeptLine(status, folder));
  return lines;
}

std::string nextFreeMovieName(const std::string& folder) {
  for (int n = 1; n <= 9999; ++n) {
    // The longest name, VTX9999.MOV, takes 11 characters and the closing zero, so 16 bytes hold
    // every n of the loop.
    char name[16];
    std::snprintf(name, sizeof name, "VTX%04d.MOV", n);
    struct stat st {};
    const std::string path = resolveDosPath(folder.empty() ? name : folder + "/" + name);
    if (::lstat(path.c_str(), &st) != 0) return name;  // a dangling link is taken, too
  }
  return "";
}

}  // namespace vx
