// export_files.h -- the temporary files and directories an export writes before its output takes
// its name, and the checks of what an output name stands for.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx {

// A temporary file ".vx-XXXXXX" beside an output, which takes the output's name when complete.
// It is held by a descriptor of the folder it was made in, and written, renamed and removed
// through that descriptor: when the folder is moved or renamed meanwhile, the file is still
// written and removed where it is, and never left there (a path would name nothing, or another
// folder made under the old name).
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() { remove(); }
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Makes a new empty file in the folder of output (a short name, so that any name that fits
  // the folder also fits it) with the mode a new file gets (0666 less the umask). False, errno
  // set, when it cannot be made.
  bool create(const std::string& output);
  bool held() const { return folder_ >= 0; }
  // Its path as it was made: for a name inside it (an output written through another
  // temporary file) and for messages.
  const std::string& path() const { return path_; }
  // The file, emptied, as a stream to write from its start; nullptr with errno set.
  std::FILE* openForWriting() const;
  // A name that opens the file itself wherever its folder is now (/proc/self/fd/N), for a
  // library that opens its output by name; valid while the file is held.
  std::string nameThroughDescriptor() const;
  // Renames the file to the output's path as it was given. True when the output now holds it;
  // else (errno set) the file is removed.
  bool commit();
  // Removes the file, if it is still held.
  void remove();

 private:
  int folder_ = -1;  // the folder it was made in
  int file_ = -1;    // the file itself, open for reading and writing
  std::string name_;
  std::string path_;
  std::string output_;
};

// Creates a new empty directory ".vx-XXXXXX" inside directory (so its files can be renamed into
// directory, on the same file system), mode 0777 less the umask. "" with errno set on failure.
std::string createTemporaryDirectoryIn(const std::string& directory);
// Removes directory and the files in it (it holds no directories).
void removeDirectoryOfFiles(const std::string& directory);
// The names in directory a picture sequence export writes: digits only, then ".png".
std::vector<std::string> numberedPictures(const std::string& directory);

}  // namespace vx
