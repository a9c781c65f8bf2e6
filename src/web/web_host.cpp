// web_host.cpp -- the web page's host: runs the program inside the page and feeds it the page's
// keys, mouse and frame times. The program's blocking loops sleep through ASYNCIFY at the places
// a PC waits (a retrace, the frame pace, a key), so the page keeps running around them.
//
// Sections: the page's side (imports); the front end on the presenting host; the key panel; the
// exports the page calls; the show and the gallery.
#include <emscripten.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/startup.h"
#include "core/command_line.h"
#include "core/key_bindings.h"
#include "core/order_catalogue.h"
#include "core/program_status.h"
#include "host/gallery.h"
#include "host/host_commands.h"
#include "host/key_help.h"
#include "host/movie_kept.h"
#include "host/picture_layout.h"
#include "host/picture_variety.h"
#include "host/presenting_host.h"
#include "host/script.h"
#include "host/script_file.h"
#include "host/show_composer.h"
#include "host/show_playlist.h"
#include "host/show_run.h"
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/pc_key_map.h"
#include "pc/screen.h"
#include "state/state.h"

// ---- The page's side (web_library.js) ------------------------------------------------------

extern "C" {
// Sleeps until the page wakes the program: kind 0 the next animation frame, 1 a key or the
// timeout (milliseconds), 2 the next turn of the page's event loop. Returns the page's time (ms).
double vxweb_wait(int kind, double timeoutMs);
// The page's time now (ms), between two waits.
double vxweb_now();
// Shows an RGBA picture of w x h pixels.
void vxweb_present(const uint8_t* rgba, int w, int h);
// Encodes an RGB picture as PNG with the browser's encoder; returns its length (0 on failure).
// vxweb_take_png then copies the bytes out.
int vxweb_encode_png(const uint8_t* rgb, int w, int h);
void vxweb_take_png(uint8_t* to);
// A script output item was written to this file.
void vxweb_output(const char* path);
// The program's status as JSON (see WebBackend::sendStatus), when it has changed.
void vxweb_status(const char* json);
// The show's movie now starting, as JSON: {"position":1,"gallery":"flight","title":"flight"}.
void vxweb_show_movie(const char* json);
}

namespace vx {

namespace {

// A text as a JSON string, for what the page reads as JSON.
void appendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<uint8_t>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

// ---- The front end --------------------------------------------------------------------------

// A run that never waits still lets the page run this often (s).
constexpr double longestPageTurn = 0.012;
// A run on a free clock shows a picture at most this often (s): each one costs the browser a
// drawing of the page, in a turn the run's frames wait for.
constexpr double freeRunPicture = 0.05;
// The largest side of the sharp scaling's first step (a canvas of the page), in pixels.
constexpr int largestEnlargement = 8192;

// The page under the presenting host: its time is the page's (ms), a sleep to a time waits for
// the page's animation frames, input is pushed in by the page's events while the program sleeps.
class PageFrontEnd final : public FrontEnd {
 public:
  double seconds() override { return vxweb_now() / 1000.0; }
  // Until the page's next animation frame at or after t, whatever the display's refresh.
  void sleepUntil(double t) override {
    while (vxweb_wait(0, 0) / 1000.0 < t) {
    }
  }
  void sleepForInput(double limit) override { vxweb_wait(1, std::max(1.0, limit * 1000.0)); }
  double longestTurn() const override { return longestPageTurn; }
  void yieldTurn() override { vxweb_wait(2, 0); }
  double freeRunPictureInterval() const override { return freeRunPicture; }

  bool show(const ScreenShown& screen, bool) override {
    const RgbImage image = renderScreen(screen.blinkOn, screen.cursorOn);
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    rgba_.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
      rgba_[i * 4 + 0] = image.rgb[i * 3 + 0];
      rgba_[i * 4 + 1] = image.rgb[i * 3 + 1];
      rgba_[i * 4 + 2] = image.rgb[i * 3 + 2];
      rgba_[i * 4 + 3] = 255;
    }
    vxweb_present(rgba_.data(), image.width, image.height);
    keepPictureShown();
    return true;
  }

  // The pixels and palette of the picture last shown (what a new recording starts from): the
  // screen's while graphics show, the work plane and the program's palette under a text screen.
  const std::vector<uint8_t>& pictureShown() const { return shown_; }

  // The page's title and status line: the window's title for the program's status, and the
  // status's parts on their own.
  void showStatus(const StatusShown& status) override {
    std::string json = "{\"title\":";
    appendJsonString(json, textToUtf8(status.title));
    json += ",\"movie\":";
    appendJsonString(json, textToUtf8(status.movieName));
    const auto flag = [&](const char* name, bool on) {
      json += std::string(",\"") + name + "\":" + (on ? "true" : "false");
    };
    flag("recording", status.recording);
    flag("playing", status.playing);
    flag("paused", status.paused);
    flag("bufferFull", status.bufferFull);
    json += ",\"fileNote\":";
    appendJsonString(json, textToUtf8(status.fileNote));
    json += "}";
    vxweb_status(json.c_str());
  }

  // The show's next movie, until the page ends the show.
  std::optional<std::vector<std::string>> nextRun() override {
    if (!showRun || showEnding) return std::nullopt;
    std::string error;
    std::optional<std::vector<std::string>> args = showRun->nextArgs(error);
    if (!args) {
      std::fprintf(stderr, "vortanex: the show ends: %s\n", error.c_str());
      return std::nullopt;
    }
    announceShowMovie();
    return args;
  }

  void announceShowMovie() const {
    const std::optional<ShowMovie>& movie = showRun->current();
    if (!movie) return;
    std::string json = "{\"position\":" + std::to_string(movie->position) + ",\"gallery\":";
    appendJsonString(json, movie->gallery ? movie->gallery->name : "");
    json += ",\"title\":";
    appendJsonString(json, movie->title());
    json += ",\"seed\":" + std::to_string(showRun->seed()) + "}";
    vxweb_show_movie(json.c_str());
  }

  std::unique_ptr<ShowRun> showRun;  // while the show plays (vx_show)
  bool showEnding = false;           // the page ended it: no next movie

 private:
  void keepPictureShown() {
    const Machine& m = machine();
    shown_.clear();
    if (m.mode == VideoMode::graphics) {
      shown_.insert(shown_.end(), m.frameBuffer.begin(), m.frameBuffer.end());
      shown_.insert(shown_.end(), m.dac.begin(), m.dac.end());
    } else if (state.workPlane) {
      shown_.insert(shown_.end(), state.workPlane, state.workPlane + planeSize);
      shown_.insert(shown_.end(), state.currentPalette.begin(), state.currentPalette.end());
    }
  }

  std::vector<uint8_t> rgba_;
  std::vector<uint8_t> shown_;
};

// The page's one host: a run at a time, each started by vx_run.
PageFrontEnd page;
PresentingHost host{page};
std::string recordingName;
std::vector<uint8_t> recordingBytes;

// The modifiers as the page gives them: bit 0 Shift, 1 Ctrl, 2 Alt, 3 Num Lock.
HostModifiers modifiersOf(int bits) {
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

std::vector<std::string> splitArguments(const std::string& line) {
  std::vector<std::string> args{"VORTANEX"};
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) args.push_back(line.substr(at, end - at));
    at = end;
  }
  return args;
}

// ---- The gallery ---------------------------------------------------------------------------

// The page puts the gallery's files here before the show starts.
constexpr const char* pageGalleryDirectory = "/gallery";

std::vector<uint8_t> readPageFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
    uint8_t block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) {
      bytes.insert(bytes.end(), block, block + got);
    }
    std::fclose(in);
  }
  return bytes;
}

GalleryIndex pageGallery() {
  const std::vector<uint8_t> text =
      readPageFile(std::string(pageGalleryDirectory) + "/" + galleryIndexName);
  return parseGalleryIndex(std::string(text.begin(), text.end()));
}

// ---- The key panel ------------------------------------------------------------------------

// The panel as JSON, [{group, label, name, title, code | text | alt}]: the key help's panel
// (host/key_help.h) in UTF-8, each button with the key it gives as the page gives it: a host
// key's KeyboardEvent.code, Alt with a digit, or its character.
std::string keyPanelJson() {
  std::string out = "[";
  for (const KeyPanelButton& b : keyPanelButtons()) {
    out += out.size() > 1 ? ",{" : "{";
    out += "\"group\":";
    appendJsonString(out, b.group);
    out += ",\"label\":";
    appendJsonString(out, textToUtf8(b.label));
    out += ",\"name\":";
    appendJsonString(out, textToUtf8(b.does));
    out += ",\"title\":";
    appendJsonString(out, textToUtf8(b.title));
    const std::optional<HostPress> press = hostPressFor(b.key);
    if (press && press->mods.alt) {
      out += ",\"alt\":" + std::string(namesOf(press->key).name);
    } else if (press) {
      out += ",\"code\":";
      appendJsonString(out, namesOf(press->key).code);
    } else {
      out += ",\"text\":";
      appendJsonString(out, textToUtf8(std::string(1, static_cast<char>(b.key.code))));
    }
    out += "}";
  }
  out += "]";
  return out;
}

// A script's screenshot in the page: the browser's encoder, from the same pixels the native
// program writes.
bool writeBrowserPng(const std::string& path) {
  const RgbImage image = renderScreen();
  const int length = vxweb_encode_png(image.rgb.data(), image.width, image.height);
  if (length <= 0) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  vxweb_take_png(bytes.data());
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && ok;
}

}  // namespace

}  // namespace vx

// ---- The exports the page calls -------------------------------------------------------------

extern "C" {

// Runs the program once with the arguments (separated by spaces) and, when scriptPath is not
// empty, the headless script in that file (which the page writes: a script of any length passes
// through the file system, not the call's stack). fps: the frame pace (0 as fast as computed; -1
// a script's default, unpaced). Returns the exit code; 2 with one line on stderr for a script
// that cannot run (malformed, or larger than a script may be), as the native program refuses it.
EMSCRIPTEN_KEEPALIVE int vx_run(const char* arguments, const char* scriptPath, int fps) {
  using namespace vx;
  if (host.running()) return -1;
  const std::string path = scriptPath ? scriptPath : "";
  RunSettings settings;
  settings.fps = fps;
  if (!path.empty()) {
    std::string error;
    settings.script = loadScript(path, error, "script");
    if (!settings.script) {
      std::fprintf(stderr, "vortanex: %s\n", error.c_str());
      return 2;
    }
  }
  // The usual umask of a shell: this C library starts with 0777, so new files would have no
  // permissions at all in the page's file system.
  umask(022);
  // A script run without a pace computes as fast as it can, as the headless program does.
  settings.freeClock = fps == 0 || (settings.script && fps < 0);
  host.scriptScreenshot = [](const std::string& path) { return writeBrowserPng(path); };
  host.scriptOutputWritten = [](const std::string& path) { vxweb_output(path.c_str()); };
  return host.run(programMain, splitArguments(arguments ? arguments : ""), std::move(settings));
}

// The host keys by their KeyboardEvent.code as one JSON object, {"F1": 1, ...}, read by the
// page once at its start (the page cannot call in with strings while the program sleeps).
EMSCRIPTEN_KEEPALIVE const char* vx_host_key_table() {
  static const std::string table = [] {
    std::string out = "{";
    for (const vx::HostKeyName& k : vx::hostKeyNames) {
      if (k.key == vx::HostKey::none) continue;
      if (out.size() > 1) out += ",";
      out += "\"" + std::string(k.code) + "\":" + std::to_string(static_cast<int>(k.key));
    }
    return out + "}";
  }();
  return table.c_str();
}

// The host's command for a key pressed in the page (the window's rule): "fullScreen",
// "releaseMouse", "screenshot", "capture", "keyHelp", "swallowed", or "" for a key of the
// program. Modifiers as for vx_key.
EMSCRIPTEN_KEEPALIVE const char* vx_host_command(int hostKey, int modifiers) {
  using namespace vx;
  switch (hostCommandFor(static_cast<HostKey>(hostKey), modifiersOf(modifiers))) {
    case HostCommand::fullScreen:
      return "fullScreen";
    case HostCommand::releaseMouse:
      return "releaseMouse";
    case HostCommand::screenshot:
      return "screenshot";
    case HostCommand::capture:
      return "capture";
    case HostCommand::keyHelp:
      return "keyHelp";
    case HostCommand::keepMovie:  // the page plays no show yet: the key does nothing there
    case HostCommand::swallowed:
      return "swallowed";
    case HostCommand::none:
      break;
  }
  return "";
}

// A key pressed in the page: a neutral host key id with its modifiers (bit 0 Shift, 1 Ctrl,
// 2 Alt, 3 Num Lock). Returns 1 when it gave the program input, 2 when the same press's text
// is to be dropped as well.
EMSCRIPTEN_KEEPALIVE int vx_key(int hostKey, int modifiers) {
  using namespace vx;
  const PcKey key = host.pressKey(static_cast<HostKey>(hostKey), modifiersOf(modifiers));
  if (key.dropsText) return 2;
  return key.kind == PcKey::Kind::none ? 0 : 1;
}

// A character typed in the page (a Unicode code point), with left Alt / Ctrl held or not.
EMSCRIPTEN_KEEPALIVE int vx_text(uint32_t codePoint, int leftAlt, int ctrl) {
  return vx::host.typeText(codePoint, leftAlt != 0, ctrl != 0) ? 1 : 0;
}

// Mouse motion in CSS pixels over a picture of pictureW x pictureH CSS pixels: 640 mickeys
// across its width and 400 down its height, whatever its size, as in the window.
EMSCRIPTEN_KEEPALIVE void vx_mouse_motion(double dx, double dy, double pictureW, double pictureH) {
  vx::host.mouseMoved(dx, dy, pictureW, pictureH);
}

// The picture's place in the page's screen area of outW x outH device pixels, for a picture of
// picW x picH: its size at 4:3 as large as the area allows, then the blocks of the first,
// whole-number step of the sharp scaling. Four ints: w, h, blocks across, blocks down.
EMSCRIPTEN_KEEPALIVE const int32_t* vx_picture_layout(int outW, int outH, int picW, int picH) {
  using namespace vx;
  static int32_t out[4];
  const Size picture{picW, picH};
  const Area area = pictureArea({outW, outH}, picture, AspectMode::fourThree, false);
  const Blocks b = sharpEnlargement({area.w, area.h}, picture, largestEnlargement);
  out[0] = area.w;
  out[1] = area.h;
  out[2] = b.x;
  out[3] = b.y;
  return out;
}

// The pointer is locked to the picture (on 1: the mouse is the program's), or free again.
EMSCRIPTEN_KEEPALIVE void vx_mouse_captured(int on) {
  if (on) {
    vx::host.mouseTaken();
  } else {
    vx::host.mouseFreed();
  }
}

// A button of the locked pointer pressed (down 1) or released, by the page's number for it
// (MouseEvent.button: 0 the main, 1 the middle, 2 the secondary button).
EMSCRIPTEN_KEEPALIVE void vx_mouse_button(int button, int down) {
  using vx::MouseButton;
  static constexpr MouseButton byPageNumber[] = {MouseButton::left, MouseButton::middle,
                                                 MouseButton::right};
  if (button < 0 || button > 2) return;
  vx::host.mouseButton(byPageNumber[button], down != 0);
}

// The PC mouse as the program would find it: 0 the horizontal and 1 the vertical mickeys not
// read yet, 2 the buttons held.
EMSCRIPTEN_KEEPALIVE int32_t vx_mouse_counter(int which) {
  const vx::Machine& m = vx::machine();
  return which == 0 ? m.mickeysX : which == 1 ? m.mickeysY : m.buttons;
}

// The page is closed: the run ends as after closing the window (a recording is saved).
EMSCRIPTEN_KEEPALIVE void vx_close() {
  vx::host.endRun();
}

// The page may go away now (hidden, closed): a recording in progress as the end of the recording
// would save it. Returns its length (0 when nothing records); vx_recording_name and
// vx_recording_bytes then give its name and bytes.
EMSCRIPTEN_KEEPALIVE int vx_recording_so_far() {
  vx::recordingName.clear();
  vx::recordingBytes.clear();
  if (!vx::host.running()) return 0;
  vx::recordingSoFar(vx::recordingName, vx::recordingBytes);
  return static_cast<int>(vx::recordingBytes.size());
}

// Where the movie buffer's recording stands: moves on with each recorded order; 0 when nothing
// records. The page keeps the recording again when it has moved on.
EMSCRIPTEN_KEEPALIVE uint32_t vx_recording_position() {
  return vx::host.running() && vx::programStatus().recording ? vx::state.moviePos : 0;
}

EMSCRIPTEN_KEEPALIVE const char* vx_recording_name() {
  return vx::recordingName.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* vx_recording_bytes() {
  return vx::recordingBytes.data();
}

// The path of the file that a start's argument names, as the program finds it when it runs in
// folder dir (its name held as the program holds it, each part matched in any case); "" where
// it names no file.
EMSCRIPTEN_KEEPALIVE const char* vx_start_file(const char* dir, const char* argument) {
  static std::string path;
  const std::string held = vx::heldArgument(argument);
  const bool absolute = !held.empty() && (held[0] == '/' || held[0] == '\\');
  path = vx::resolveDosPath(absolute ? held : std::string(dir) + "/" + held);
  struct stat st {};
  if (held.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) path.clear();
  return path.c_str();
}

// The page's key panel as JSON: [{label, name, code | text | alt}].
// What the last run did with its movie, for the page's status after it:
// {"line":"Movie saved as REC.MOV","file":"REC.MOV"}; file "" when nothing was saved, line ""
// when the run made no movie (host/movie_kept.h).
EMSCRIPTEN_KEEPALIVE const char* vx_movie_kept() {
  static std::string json;
  const vx::ProgramStatus& status = vx::programStatus();
  json = "{\"line\":";
  vx::appendJsonString(json, vx::textToUtf8(vx::movieKeptLine(status, "")));
  json += ",\"file\":";
  vx::appendJsonString(json, vx::textToUtf8(status.movieSaved));
  json += "}";
  return json.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* vx_key_panel() {
  static const std::string panel = vx::keyPanelJson();
  return panel.c_str();
}

EMSCRIPTEN_KEEPALIVE uint32_t vx_computed_images() {
  return vx::state.computedImages;
}

EMSCRIPTEN_KEEPALIVE int vx_running() {
  return vx::host.running() ? 1 : 0;
}

// The text console as dump-text writes it (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* vx_dump_text() {
  static std::string text;
  text = vx::dumpText();
  return text.c_str();
}

// The C heap's bytes in use (allocated blocks) and the wasm memory's size.
EMSCRIPTEN_KEEPALIVE uint32_t vx_heap_in_use() {
  return static_cast<uint32_t>(mallinfo().uordblks);
}

// 0 text screen, 1 graphics.
EMSCRIPTEN_KEEPALIVE int vx_graphics() {
  return vx::machine().mode == vx::VideoMode::graphics ? 1 : 0;
}

// The page's frame while the program runs free: the latest picture.
EMSCRIPTEN_KEEPALIVE void vx_present() {
  if (vx::host.running()) vx::host.presentNow();
}

// ---- The show and the gallery ---------------------------------------------------------------

// The show of seed (the gallery in the page's /gallery first, then composed movies), movie after
// movie until vx_show_stop; its runs take no input from the page. Returns the last movie's exit
// code; -1 while a run is on, 2 with one line on stderr when the show cannot start.
EMSCRIPTEN_KEEPALIVE int vx_show(double seed) {
  using namespace vx;
  if (host.running()) return -1;
  std::string error;
  struct stat gallery {};
  const std::string galleryDir =
      ::stat(pageGalleryDirectory, &gallery) == 0 ? pageGalleryDirectory : "";
  page.showRun = ShowRun::start(static_cast<uint64_t>(seed), "VORTANEX", galleryDir, error);
  std::optional<std::vector<std::string>> first;
  if (page.showRun) first = page.showRun->nextArgs(error);
  if (!first) {
    std::fprintf(stderr, "vortanex: the show cannot start: %s\n", error.c_str());
    page.showRun.reset();
    return 2;
  }
  umask(022);
  page.showEnding = false;
  page.announceShowMovie();
  RunSettings settings;
  settings.takesInput = false;
  settings.textScreensShown = false;  // a movie's last picture stays until the next one's first
  const int code = host.runAll(programMain, *first, std::move(settings));
  page.showRun.reset();  // its composed files go
  page.showEnding = false;
  return code;
}

// Ends the show: the movie now playing ends in order, and no other follows.
EMSCRIPTEN_KEEPALIVE void vx_show_stop() {
  if (!vx::page.showRun) return;
  vx::page.showEnding = true;
  vx::host.endRun();
}

// The gallery's movie the show of seed plays first ("" when the page has no gallery).
EMSCRIPTEN_KEEPALIVE const char* vx_show_first(double seed) {
  static std::string name;
  vx::ShowPlaylist playlist(static_cast<uint64_t>(seed), vx::pageGallery().entries);
  const vx::ShowMovie movie = playlist.next();
  name = movie.gallery ? movie.gallery->name : "";
  return name.c_str();
}

// The page's gallery as JSON, [{name, movie, palette, image, description, frames}] (file names
// in /gallery, "-" for none; frames: the movie's running time), or {"error": "..."} when its
// index is malformed.
EMSCRIPTEN_KEEPALIVE const char* vx_gallery() {
  static std::string json;
  const vx::GalleryIndex index = vx::pageGallery();
  if (index.errorLine != 0) {
    json = "{\"error\":";
    vx::appendJsonString(json, "line " + std::to_string(index.errorLine) + ": " + index.error);
    json += "}";
    return json.c_str();
  }
  json = "[";
  for (const vx::GalleryEntry& e : index.entries) {
    if (json.size() > 1) json += ",";
    const auto field = [&](const char* name, const std::string& value) {
      json += std::string(json.back() == '{' ? "\"" : ",\"") + name + "\":";
      vx::appendJsonString(json, value);
    };
    json += "{";
    field("name", e.name);
    field("movie", e.movie);
    field("palette", e.palette);
    field("image", e.image);
    field("description", e.description);
    json += ",\"frames\":" + std::to_string(vx::movieFrames(vx::readPageFile(
                                 vx::pageGalleryDirectory + std::string("/") + e.movie)));
    json += "}";
  }
  json += "]";
  return json.c_str();
}

// How much the picture in a dump-vga file shows (host/picture_variety.h), for the gallery's
// posters: contrast * 256 + grain; -1 when the file is no dump.
EMSCRIPTEN_KEEPALIVE int vx_picture_variety(const char* path) {
  const std::vector<uint8_t> dump = vx::readPageFile(path);
  if (dump.size() != vx::planeSize + 768) return -1;
  vx::Palette dac{};
  std::copy(dump.begin() + vx::planeSize, dump.end(), dac.begin());
  const vx::PictureVariety v = vx::pictureVarietyOf(dump.data(), dac);
  return v.contrast * 256 + v.grain;
}

// The picture last shown, as a start for a new recording: 64000 bytes of its pixels and the 768
// of its palette (6-bit, as a .PAL holds it); zeros before any.
EMSCRIPTEN_KEEPALIVE const uint8_t* vx_picture_shown() {
  static std::vector<uint8_t> picture;
  picture = vx::page.pictureShown();
  picture.resize(vx::planeSize + 768);
  return picture.data();
}

}  // extern "C"
