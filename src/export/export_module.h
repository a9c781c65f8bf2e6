// export_module.h -- the exports as the rest of the program reaches them. Everything in export/
// but this loader and the window's captures (capture.h) is one module, export.so in the
// program's library folder, linked against the video, GIF and PNG libraries and loaded the first
// time a run exports, takes a screenshot or starts a capture: a run that does none of these maps
// none of those libraries. The module takes the program's own functions from the executable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "export/capture.h"
#include "export/export_run.h"
#include "host/host_options.h"

namespace vx {

// A live GIF capture as the module records it.
class CaptureSession {
 public:
  virtual ~CaptureSession() = default;
  virtual void screenChanged(int64_t now) = 0;
  // Ends the capture and writes the file. False when it could not be written: failure() says
  // why.
  virtual bool stop(int64_t now) = 0;
  virtual std::string failure() const = 0;
};

// What the module offers; its one instance lives in the module.
class ExportModule {
 public:
  // runExport (export_run.h).
  virtual int runExport(const HostOptions& options, const ProgramEntry& program) const = 0;
  virtual Screenshot saveScreenshot(const std::string& directory) const = 0;
  // A capture into the next free vortanex-NNNN.gif in directory, whose name goes to path;
  // nullptr (errno set) when the directory cannot take the file.
  virtual std::unique_ptr<CaptureSession> startCapture(const std::string& directory, int64_t now,
                                                       std::string& path) const = 0;

 protected:
  ~ExportModule() = default;
};

// The program's module `file` (export.so, window.so) for an executable in exeDirectory, an
// absolute path: VX_MODULE_DIR_BUILT (lib/vortanex) inside that folder when the folder has it,
// as a built program's has; else VX_MODULE_DIR_INSTALLED (../LIBDIR/vortanex) beside it, as an
// installed program's. A module is never looked for on a library search path, so no folder a
// run starts in is searched.
std::string programModulePathFor(const std::string& exeDirectory, const std::string& file);
// The export module's file: programModulePathFor(exeDirectory, "export.so").
std::string exportModulePathFor(const std::string& exeDirectory);
// Why the module at path (absolute) is not the program's to load ("" when nothing is found
// wrong): the module runs as part of the program, so each folder on its real path and the file
// itself must belong to root, to the user or to the owner of the program's own file, and none may
// be writable by every user, but for a sticky folder such as /tmp (whose entries no one else can
// replace). A program copied into a folder of /tmp would otherwise load
// /tmp/lib/vortanex/export.so, which any user can make. A missing file is left to the loader, which
// says so, where no one else could put it there first: the deepest folder on its way that is
// there is checked as the module's own would be, even a sticky one.
std::string moduleTrustFault(const std::string& path);
// Why the file at path cannot be loaded whole ("" when nothing is found wrong): the loader maps
// a shared object's segments from its file, and a segment past the end of a cut file is a bus
// error at its first touch, so a cut file is refused before it is mapped. A file that is no
// ELF object for this program is left to the loader, which refuses it cleanly.
std::string moduleFileFault(const std::string& path);
// The module's entry, a function returning the module's instance.
inline constexpr const char* exportModuleEntry = "vxExportModule";

// Opens the program's module `file` beside the executable (programModulePathFor, refused first
// where moduleFileFault finds it cut), binds it whole at once, so that a module that does not fit
// the program fails here with the missing name, and returns its function `entry`, never to be
// unloaded. nullptr when it cannot, with why in failure (naming the module's file).
void* openProgramModule(const std::string& file, const char* entry, std::string& failure);

// The module, loaded by the first call. nullptr when it cannot be loaded: the reason goes to
// standard error in one line each time, and the caller ends what needed it (an export: exit 2).
const ExportModule* loadExportModule();
// The same, saying nothing: the reason goes to failure ("the export module cannot be loaded
// (WHY)", WHY naming the module's file; "" when it is loaded), for a caller that says it itself.
const ExportModule* loadExportModule(std::string& failure);

}  // namespace vx
