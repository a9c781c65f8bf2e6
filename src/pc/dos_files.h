// dos_files.h -- DOS file services: open, create, one-block read and write, close, with DOS-style
// status numbers. Names are matched case-insensitively per path component and "\" is a separator.
#pragma once

#include <cstddef>
#include <string>

namespace vx {

// The status numbers of the program's file operations (DOS's where DOS has one). Which host
// errors give which is one table in dos_files.cpp.
inline constexpr int statusNotOpen = 103;         // not opened or created: missing, read-only, ...
inline constexpr int statusShortRead = 100;       // fewer bytes than asked
inline constexpr int statusShortWrite = 101;      // fewer bytes written: the disk is full
inline constexpr int statusAccessDenied = 5;      // the name is a directory, a device or a FIFO
inline constexpr int statusWriteProtected = 150;  // a read-only disk
inline constexpr int statusFileExists = 80;       // a file that was to be new exists by now

struct DosFile {
  int fd = -1;
  bool forWriting = false;
  bool writeFailed = false;
  std::string path;        // the resolved name of the file
  std::string tempPath;    // while created: the temporary file that close renames over path
  bool mustBeNew = false;  // close puts the file in place only where path does not exist
};

// Opens an existing regular file with read and write access. 0 or a status number.
int dosOpenExisting(const std::string& name, DosFile& file);
// Creates (or truncates) a file. The data goes to a temporary file in the same directory, which
// dosClose renames over the name only when every write succeeded: a failed save never destroys
// the file that was there. 0 or a status number.
int dosCreate(const std::string& name, DosFile& file);
// Creates a file that must be new: as dosCreate, but close leaves a file that exists under the
// name by then as it is, and reports statusFileExists.
int dosCreateNew(const std::string& name, DosFile& file);
// Reads up to size bytes; got = bytes stored. 103 not open, 100 fewer than size, else 0 or a
// status number.
int dosRead(DosFile& file, void* buffer, size_t size, size_t& got);
// Writes size bytes. 103 not open, 101 fewer written (disk full), else 0 or a status number.
int dosWrite(DosFile& file, const void* buffer, size_t size);
// True at the end of the file (or when not open).
bool dosEof(DosFile& file);
// 103 not open, else 0 or a status number; commits a created file, noting its path (absolute) in
// the PC's list of the files saved (machine().filesSaved).
int dosClose(DosFile& file);
// Renames from to to unless to exists (atomically where the file system can). False with errno
// set (EEXIST when to exists).
bool renameNoReplace(const std::string& from, const std::string& to);
// The host path a program name stands for ("\" as separator, case-insensitive match).
std::string resolveDosPath(const std::string& name);

}  // namespace vx
