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

// A temporary directory ".vx-XXXXXX" inside an output directory (so its files can be renamed
// into it, on the same file system), whose files are moved into the output directory when all
// are written. Both are held by descriptors, and its files are made, moved and removed through
// them: when the output directory is moved meanwhile the pictures still go into it and the
// temporary directory is still removed from it, and a link put in the temporary directory's
// place never sends a removal elsewhere.
class TemporaryDirectory {
 public:
  TemporaryDirectory() = default;
  ~TemporaryDirectory() { remove(); }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  // Makes it inside directory, mode 0777 less the umask. False, errno set, when it cannot be
  // made.
  bool create(const std::string& directory);
  bool held() const { return temp_ >= 0; }
  // Its path as it was made, for messages.
  const std::string& path() const { return path_; }
  // A new empty file name in it, as a stream to write; nullptr with errno set.
  std::FILE* createFile(const std::string& name) const;
  // Moves its file name into the output directory, where no entry of that name may be. False
  // with errno set (EEXIST: one is there).
  bool moveOut(const std::string& name) const;
  // Removes name from the output directory: a file moveOut moved there, taken back.
  void removeMoved(const std::string& name) const;
  // Removes it and the files still in it.
  void remove();

 private:
  int directory_ = -1;  // the output directory
  int temp_ = -1;       // the temporary directory in it
  std::string name_;
  std::string path_;
};
// The names in directory a picture sequence export writes: digits only, then ".png".
std::vector<std::string> numberedPictures(const std::string& directory);

}  // namespace vx
