// export_module.cpp -- loads the export module once, the first time a run needs it.
#include "export/export_module.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "show/gallery.h"

namespace vx {

namespace {

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool readAt(int fd, void* to, size_t size, uint64_t offset) {
  return ::pread(fd, to, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

struct Loaded {
  const ExportModule* module = nullptr;
  std::string failure;  // why it could not be loaded
};

Loaded load() {
  Loaded loaded;
  void* entry = openProgramModule("export.so", exportModuleEntry, loaded.failure);
  if (entry != nullptr) {
    // never unloaded: what it made lives as long as the program
    loaded.module = reinterpret_cast<const ExportModule* (*)()>(entry)();
  }
  return loaded;
}

}  // namespace

std::string programModulePathFor(const std::string& exeDirectory, const std::string& file) {
  const std::string built = exeDirectory + "/" + VX_MODULE_DIR_BUILT;
  const std::string directory =
      isDirectory(built) ? built : exeDirectory + "/" + VX_MODULE_DIR_INSTALLED;
  return std::filesystem::path(directory + "/" + file).lexically_normal().string();
}

std::string exportModulePathFor(const std::string& exeDirectory) {
  return programModulePathFor(exeDirectory, "export.so");
}

void* openProgramModule(const std::string& file, const char* entry, std::string& failure) {
  const std::string exeDirectory = executableDirectory();
  if (exeDirectory.empty()) {
    failure = "the program's own folder is not known";
    return nullptr;
  }
  const std::string path = programModulePathFor(exeDirectory, file);
  failure = moduleTrustFault(path);
  if (failure.empty()) failure = moduleFileFault(path);
  if (!failure.empty()) return nullptr;
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    failure = ::dlerror();
    return nullptr;
  }
  void* function = ::dlsym(handle, entry);
  if (function == nullptr) failure = path + " has no entry " + entry;
  return function;
}

std::string moduleTrustFault(const std::string& path) {
  // The module's real path; where it is missing, the deepest folder on its way that is there,
  // whoever may write in that one could make the rest before the loader opens it.
  std::string there = path;
  std::string missing;  // what of path is not there, from its first slash
  char real[PATH_MAX];
  while (::realpath(there.c_str(), real) == nullptr) {
    const size_t slash = there.rfind('/');
    if (slash == std::string::npos || there == "/") return "";
    missing = there.substr(slash) + missing;
    there = slash == 0 ? "/" : there.substr(0, slash);
  }
  struct stat program {};
  const bool programKnown = ::stat("/proc/self/exe", &program) == 0;
  const auto trusted = [&](uid_t owner) {
    return owner == 0 || owner == ::geteuid() || (programKnown && owner == program.st_uid);
  };
  const std::string found = real;
  const std::string file = found == "/" ? missing : found + missing;  // as the loader opens it
  // "/", each folder below it on the way, then the file itself (or the last folder there).
  for (size_t end = 0;; end = found.find('/', end + 1)) {
    const bool last = end == std::string::npos;
    const std::string part = last ? found : end == 0 ? "/" : found.substr(0, end);
    const std::string what = last && missing.empty() ? file : file + ": the folder " + part;
    struct stat st {};
    if (::lstat(part.c_str(), &st) != 0) return "";  // gone meanwhile: the loader says why
    if (S_ISLNK(st.st_mode)) return what + " became a link";
    if (!trusted(st.st_uid)) {
      return what + " belongs to another user, uid " + std::to_string(st.st_uid);
    }
    // A sticky folder (/tmp) lets every user make entries, but not replace another's: the
    // next part's owner is checked (none is, past the last part).
    if ((st.st_mode & S_IWOTH) != 0 && (last || (st.st_mode & S_ISVTX) == 0)) {
      return what + " can be written by every user";
    }
    if (last) return "";
  }
}

std::string moduleFileFault(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";  // the loader says why it cannot be opened
  struct stat st {};
  ElfW(Ehdr) header{};
  std::string fault;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAt(fd, &header, sizeof header, 0) &&
      std::equal(header.e_ident, header.e_ident + SELFMAG, ELFMAG) &&
      header.e_ident[EI_CLASS] == (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) &&
      header.e_phentsize == sizeof(ElfW(Phdr))) {
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    const uint64_t headersEnd = header.e_phoff + uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (header.e_phoff > size || headersEnd > size ||
        !readAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff)) {
      fault = path + " is cut short: " + std::to_string(size) + " bytes, in its program headers";
    } else {
      // The furthest byte of a segment's part of the file (UINT64_MAX past what 64 bits count).
      uint64_t needed = 0;
      for (const ElfW(Phdr) & segment : segments) {
        const uint64_t offset = segment.p_offset;
        const uint64_t length = segment.p_filesz;
        needed = std::max(needed, length > UINT64_MAX - offset ? UINT64_MAX : offset + length);
      }
      if (needed > size) {
        fault = path + " is cut short: " + std::to_string(size) + " bytes of the " +
                (needed == UINT64_MAX ? "more than 2^64" : std::to_string(needed)) + " it maps";
      }
    }
  }
  ::close(fd);
  return fault;
}

const ExportModule* loadExportModule(std::string& failure) {
  static const Loaded loaded = load();
  failure =
      loaded.module != nullptr ? "" : "the export module cannot be loaded (" + loaded.failure + ")";
  return loaded.module;
}

const ExportModule* loadExportModule() {
  std::string failure;
  const ExportModule* module = loadExportModule(failure);
  if (module == nullptr) {
    std::fprintf(stderr, "vortanex: %s; exports, screenshots and captures need it\n",
                 failure.c_str());
  }
  return module;
}

}  // namespace vx
