// window_module.cpp -- loads the window module once, the first time a run needs it.
#include "window/window_module.h"

#include "export/export_module.h"

namespace vx {

namespace {

struct Loaded {
  const WindowModule* module = nullptr;
  std::string failure;  // why it could not be loaded
};

Loaded load() {
  Loaded loaded;
  void* entry = openProgramModule(windowModuleFile, windowModuleEntry, loaded.failure);
  if (entry != nullptr) {
    loaded.module = reinterpret_cast<const WindowModule* (*)()>(entry)();
  }
  return loaded;
}

}  // namespace

const WindowModule* loadWindowModule(std::string& failure) {
  static const Loaded loaded = load();
  failure =
      loaded.module != nullptr ? "" : "the window module cannot be loaded (" + loaded.failure + ")";
  return loaded.module;
}

}  // namespace vx
