// module_entry.cpp -- the window module's one entry, which the program looks up by name when it
// loads the module (window/window_module.h).
#include "window/start_notice.h"
#include "window/window_backend.h"
#include "window/window_module.h"

namespace vx {
namespace {

class Module final : public WindowModule {
 public:
  int runInWindow(const HostOptions& options, std::optional<Script> script,
                  const ProgramEntry& program) const override {
    return vx::runInWindow(options, std::move(script), program);
  }
  void showStartNotice(const std::string& message) const override { vx::showStartNotice(message); }
};

}  // namespace
}  // namespace vx

extern "C" const vx::WindowModule* vxWindowModule();

extern "C" const vx::WindowModule* vxWindowModule() {
  static const vx::Module module;
  return &module;
}
