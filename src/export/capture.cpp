// capture.cpp -- the window's screenshots and captures, which the export module writes.
#include "export/capture.h"

#include <cerrno>

#include "export/export_module.h"

namespace vx {

// Each call fetches the module through loadExportModule() and forwards to it; a null module
// becomes errno ELIBACC and an empty or false result. A capture is a session object held from
// start() to stop(), and without one screenChanged() and stop() do nothing.
Screenshot saveScreenshot(const std::string& directory) {
  const ExportModule* module = loadExportModule();
  if (module == nullptr) {
    errno = ELIBACC;
    return {};
  }
  return module->saveScreenshot(directory);
}

LiveCapture::LiveCapture() = default;
LiveCapture::~LiveCapture() = default;

bool LiveCapture::start(const std::string& directory, int64_t now) {
  const ExportModule* module = loadExportModule();
  if (module == nullptr) {
    errno = ELIBACC;
    return false;
  }
  session_ = module->startCapture(directory, now, path_);
  return session_ != nullptr;
}

void LiveCapture::screenChanged(int64_t now) {
  if (session_) session_->screenChanged(now);
}

bool LiveCapture::stop(int64_t now) {
  if (!session_) return false;
  const bool ok = session_->stop(now);
  // The session goes even when writing failed, so active() is false afterwards.
  session_.reset();
  return ok;
}

}  // namespace vx
