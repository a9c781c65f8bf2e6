// export_module.cpp -- loads the export module once, the first time a run needs it.
#include "export/export_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace vx {

namespace {

struct Loaded {
  const ExportModule* module = nullptr;
  std::string failure;  // why it could not be loaded
};

Loaded load() {
  Loaded loaded;
  // Bound now, not at the first call into it: a module that does not fit the program fails here.
  // dlmopen into the program's own namespace is dlopen, but the sanitizers' dlopen calls the
  // loader from their library, whose search path is not the program's RUNPATH.
  void* handle = ::dlmopen(LM_ID_BASE, exportModuleFile, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    loaded.failure = ::dlerror();
    return loaded;
  }
  using Entry = const ExportModule* (*)();
  const auto entry = reinterpret_cast<Entry>(::dlsym(handle, exportModuleEntry));
  if (entry == nullptr) {
    loaded.failure = std::string(exportModuleFile) + " has no entry " + exportModuleEntry;
    return loaded;
  }
  loaded.module = entry();  // never unloaded: what it made lives as long as the program
  return loaded;
}

}  // namespace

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
