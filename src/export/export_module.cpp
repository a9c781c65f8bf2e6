// export_module.cpp -- loads the export module once, the first time a run needs it.
#include "export/export_module.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/gallery.h"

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
  failure = moduleFileFault(path);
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
