// module_entry.cpp -- the export module's one entry, which the program looks up by name when it
// loads the module (export/export_module.h).
#include "export/capture_files.h"
#include "export/export_module.h"
#include "export/export_run.h"

namespace vx {
namespace {

class Module final : public ExportModule {
 public:
  int runExport(const HostOptions& options, const ProgramEntry& program) const override {
    return vx::runExport(options, program);
  }
  Screenshot saveScreenshot(const std::string& directory) const override {
    return writeScreenshot(directory);
  }
  std::unique_ptr<CaptureSession> startCapture(const std::string& directory, int64_t now,
                                               std::string& path) const override {
    return startGifCapture(directory, now, path);
  }
};

}  // namespace
}  // namespace vx

extern "C" const vx::ExportModule* vxExportModule();

extern "C" const vx::ExportModule* vxExportModule() {
  static const vx::Module module;
  return &module;
}
