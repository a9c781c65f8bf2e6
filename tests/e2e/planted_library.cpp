// planted_library.cpp -- a shared object that a test puts, under the names of the libraries a
// program links, where the program must not look for them (the folder a run starts in). Its
// constructor makes the file VX_PLANTED_MARK names, so a run that loaded it leaves the mark.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

__attribute__((constructor)) static void plantedLibraryLoaded() {
  if (const char* mark = std::getenv("VX_PLANTED_MARK")) {
    const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
}
