// window_module.h -- the window as the rest of the program reaches it. Everything else in
// window/ is one module, window.so in the program's library folder beside export.so, linked
// against SDL and Xlib and loaded only when a run opens a window or shows a start notice: a
// headless run, an export or --help maps none of those libraries. The module takes the
// program's own functions from the executable, as the export module does.
#pragma once

#include <optional>
#include <string>

#include "host/host_options.h"
#include "host/presenting_host.h"
#include "script/script.h"

namespace vx {

// What the module offers; its one instance lives in the module.
class WindowModule {
 public:
  // runInWindow (window_backend.h).
  virtual int runInWindow(const HostOptions& options, std::optional<Script> script,
                          const ProgramEntry& program) const = 0;
  // showStartNotice (start_notice.h).
  virtual void showStartNotice(const std::string& message) const = 0;

 protected:
  ~WindowModule() = default;
};

// The module's file in the program's library folder, and its entry, a function returning the
// module's instance.
inline constexpr const char* windowModuleFile = "window.so";
inline constexpr const char* windowModuleEntry = "vxWindowModule";

// The module, loaded by the first call (export/export_module.h, openProgramModule). nullptr when
// it cannot be loaded, with the reason in failure ("the window module cannot be loaded (WHY)",
// WHY naming the module's file; "" when it is loaded).
const WindowModule* loadWindowModule(std::string& failure);

}  // namespace vx
