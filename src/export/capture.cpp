// capture.cpp -- the window's screenshots and captures, which the export module writes.
#include "export/capture.h"

#include <cerrno>
#include <cstring>

#include "export/export_module.h"

namespace vx {

// Passes screenshots and GIF captures on to the export module, which loadExportModule fetches on
// demand and explains in the failure text when it returns null. A LiveCapture is running exactly
// while session_ is set.
Screenshot saveScreenshot(const std::string& directory) {
  Screenshot shot;
  const ExportModule* module = loadExportModule(shot.failure);
  if (module == nullptr) return shot;
  shot = module->saveScreenshot(directory);
  if (!shot.ok) shot.failure = std::strerror(errno);
  return shot;
}

// Constructor and destructor are defined here because capture.h only forward-declares
// CaptureSession, and unique_ptr needs the complete type to delete it.
LiveCapture::LiveCapture() = default;
LiveCapture::~LiveCapture() = default;

bool LiveCapture::start(const std::string& directory, int64_t now) {
  path_.clear();
  const ExportModule* module = loadExportModule(failure_);
  if (module == nullptr) return false;
  session_ = module->startCapture(directory, now, path_);
  if (session_ == nullptr) failure_ = std::strerror(errno);
  return session_ != nullptr;
}

void LiveCapture::screenChanged(int64_t now) {
  if (session_) session_->screenChanged(now);
}

bool LiveCapture::stop(int64_t now) {
  if (!session_) return false;
  const bool ok = session_->stop(now);
  session_.reset();
  return ok;
}

}  // namespace vx
