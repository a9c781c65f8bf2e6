// main.cpp -- the host program: takes the "--" options off the command line, chooses the
// backend (window, headless, or an export), runs the program and prints the final text screen.
// A headless build (VX_HEADLESS) has no window and no exports.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "control/startup.h"
#include "core/command_line.h"
#if !defined(VX_HEADLESS)
#include "export/export_module.h"
#endif
#include "host/headless.h"
#include "host/host_options.h"
#include "host/host_start.h"
#include "host/presenting_host.h"
#include "host/screensaver_setup.h"
#include "io/run_folder.h"
#include "pc/heap.h"
#include "script/script.h"
#include "script/script_file.h"
#if !defined(VX_HEADLESS)
#include "window/window_module.h"
#endif

namespace {

// The help screen shows text and ends: no window flashes up for it.
bool onlyPrintsHelp(const std::vector<std::string>& programArgs) {
  if (programArgs.size() < 2) return false;
  return vx::startKindOf(vx::heldArgument(programArgs[1]),
                         vx::heldArgumentCount(static_cast<int>(programArgs.size()) - 1)) ==
         vx::StartKind::helpScreen;
}

// --screensaver-setup: the program into the user's list of screensavers, said on standard output
// (a failure on standard error).
int setUpScreensaver() {
#if defined(VX_HEADLESS)
  std::cerr << "vortanex: this build has no window: it cannot be a screensaver\n";
  return 2;
#else
  const char* path = std::getenv("PATH");
  const std::string command =
      vx::hackCommand("/proc/self/exe", path ? path : "", vx::xscreensaverHacksFolder);
  if (command.empty()) {
    std::cerr << "vortanex: xscreensaver cannot run this program from where it is (its path is "
                 "no plain one): put vortanex on the PATH and set it up from there\n";
    return 1;
  }
  const vx::ScreensaverSetup done = vx::setUpScreensaver(vx::homeFolder(), command);
  (done.exitCode == 0 ? std::cout : std::cerr) << done.said;
  return done.exitCode;
#endif
}

#if !defined(VX_HEADLESS)
// A failed start's dialog, from the window module, loaded for it.
void showStartNotice(const std::string& message) {
  std::string failure;
  if (const vx::WindowModule* window = vx::loadWindowModule(failure)) {
    window->showStartNotice(message);
  } else {
    std::cerr << "vortanex: " << failure << "; the start notice's dialog needs it\n";
  }
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> argvList(argv, argv + argc);
  const vx::HostOptionsResult parsed = vx::parseHostOptions(argvList);
  if (!parsed.error.empty()) {
    std::cerr << parsed.error << '\n';
    return 2;
  }
  vx::HostOptions options = parsed.options;
  if (options.help) {
#if defined(VX_HEADLESS)
    std::cout << vx::hostHelpText(false);
#else
    std::cout << vx::hostHelpText(true);
#endif
    return 0;
  }
  if (options.version) {
    std::cout << "vortanex " VX_VERSION "\n";
    return 0;
  }
  if (options.screensaverSetup) return setUpScreensaver();
  vx::StartNotice notice;
#if !defined(VX_HEADLESS)
  if (!options.headless) notice = showStartNotice;
#endif
  vx::TemporaryFolder galleryCopies;  // a gallery movie plays from copies, removed at the end
  if (const std::optional<int> end = vx::prepareHostStart(options, galleryCopies, notice)) {
    return *end;
  }

  if (options.exportPath) {
#if defined(VX_HEADLESS)
    std::cerr << "vortanex: this build has no exports\n";
    return 2;
#else
    const vx::ExportModule* module = vx::loadExportModule();
    if (module == nullptr) return 2;
    if (options.heapBytes != 0) vx::heapSetSize(options.heapBytes);
    // A run in the folder of a long path still writes the export where it was asked for.
    const std::string here = vx::currentFolder();
    if (!vx::runFolderFor(options.programArgs, here).folder.empty() && !here.empty() &&
        !options.exportPath->empty() && options.exportPath->front() != '/') {
      options.exportPath = here + "/" + *options.exportPath;
    }
    return module->runExport(options, [](const std::vector<std::string>& args) {
      return vx::runInFolder(vx::programMain, args);
    });
#endif
  }

  std::optional<vx::Script> script;
  if (options.scriptPath) {
    std::string error;
    script = vx::loadScript(*options.scriptPath, error);
    if (!script) {
      std::cerr << "vortanex: " << error << '\n';
      return 2;
    }
  }

  if (options.headless || onlyPrintsHelp(options.programArgs)) {
    std::unique_ptr<vx::Backend> backend =
        vx::makeHeadlessBackend(script ? std::move(*script) : vx::Script{});
    vx::endHeadlessRunsOnSignals();
    vx::resetForRun(options.heapBytes);
    return vx::runProgram(*backend, vx::programMain, options.programArgs);
  }
#if defined(VX_HEADLESS)
  std::cerr << "vortanex: this build has no window; run it with --headless\n";
  return 2;
#else
  std::string failure;
  const vx::WindowModule* window = vx::loadWindowModule(failure);
  if (window == nullptr) {
    std::cerr << "vortanex: " << failure << "; the window needs it (--headless runs without)\n";
    return 1;
  }
  // One run, and one more in the same window for each file dropped onto it.
  return window->runInWindow(options, std::move(script), vx::programMain);
#endif
}
