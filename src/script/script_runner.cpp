// script_runner.cpp -- works a script through at the program's keyboard looks: output items run
// at once, a key item delivers one key per look, a `frames` item holds the keys back until
// enough images have been computed.
#include "script/script_runner.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "core/program_end.h"
#include "core/program_status.h"
#include "io/png_file.h"
#include "io/run_folder.h"
#include "io/safe_text.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/screen.h"

namespace vx {

namespace {

constexpr uint32_t maxTestsWithoutFrame = 1000000;

uint32_t framesNow() {
  return programStatus().images();
}

template <typename Bytes>
bool writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

ScriptRunner::ScriptRunner(Script script)
    : script_(std::move(script)), folder_(currentFolder()), frameMark_(framesNow()) {}

void ScriptRunner::scriptError(const ScriptItem& item, const std::string& why) {
  std::cerr << "vortanex: script line " << item.line << ": " << why << "\n";
  throw ProgramEnd{2};
}

void ScriptRunner::itemDone() {
  itemDoneAt(framesNow());
}

void ScriptRunner::itemDoneAt(uint32_t frame) {
  ++next_;
  keyInItem_ = 0;
  frameMark_ = frame;
}

bool ScriptRunner::writeOutput(ScriptItem::Kind kind, const std::string& path) {
  using Kind = ScriptItem::Kind;
  switch (kind) {
    case Kind::screenshot:
      return screenshot ? screenshot(path) : writePng(path, renderScreen());
    case Kind::dumpVga:
      return writeFile(path, dumpVga());
    case Kind::dumpText:
      return writeFile(path, dumpText());
    case Kind::dumpCells:
      return writeFile(path, dumpCells());
    default:
      return false;
  }
}

bool ScriptRunner::runImmediate(const ScriptItem& item, bool duringRun) {
  using Kind = ScriptItem::Kind;
  switch (item.kind) {
    case Kind::mouse:
      mouseAddMotion(item.dx, item.dy);
      return true;
    case Kind::buttons:
      mouseSetButtons(static_cast<uint16_t>(item.count));
      return true;
    case Kind::key:
    case Kind::type:
    case Kind::frames:
    case Kind::quit:
      return false;
    case Kind::screenshot:
    case Kind::dumpVga:
    case Kind::dumpText:
    case Kind::dumpCells:
      break;
  }
  const std::string path(script_.pathOf(item));
  // A file named from where the script started, also while the run works in another folder.
  const bool moved =
      !path.empty() && path.front() != '/' && !folder_.empty() && currentFolder() != folder_;
  const bool written = writeOutput(item.kind, moved ? folder_ + "/" + path : path);
  if (written && outputWritten) outputWritten(path);
  if (!written) {
    const std::string why = "cannot write \"" + escapedText(path) + "\"";
    // The item is done, so the outputs run at the program's end do not try it again. There
    // nothing is left to stop: the message is all.
    if (duringRun) {
      itemDone();
      scriptError(item, why);
    }
    std::cerr << "vortanex: script line " << item.line << ": " << why << "\n";
  }
  return true;
}

ScriptRunner::Look ScriptRunner::look(bool wait) {
  // Characters that left the buffer without being read (a cleared buffer) count as read.
  if (machine().keyBuffer.empty() && charsInFlight_ > 0) {
    charsInFlight_ = 1;
    keyConsumed();
  }
  while (!finished_ && next_ < script_.items.size()) {
    const ScriptItem& item = script_.items[next_];
    if (runImmediate(item, true)) {
      itemDone();
      continue;
    }
    switch (item.kind) {
      case ScriptItem::Kind::quit:
        finished_ = true;
        return Look::finished;
      case ScriptItem::Kind::frames:
        if (framesNow() - frameMark_ >= static_cast<uint64_t>(item.count)) {
          // Done at the frame that reached the count, which a frame computed without a look
          // (the paused step) can leave behind this look; `frames 0` is done where it starts.
          itemDoneAt(static_cast<uint32_t>(frameMark_ + item.count));
          continue;
        }
        if (wait) {
          scriptError(item, "the program waits for a key while \"frames " +
                                std::to_string(item.count) +
                                "\" is pending (no computed frame can end this wait)");
        }
        if (framesNow() != framesAtLastTest_) {
          framesAtLastTest_ = framesNow();
          testsWithoutFrame_ = 0;
        }
        // Far more tests than a movie buffer's worth of pairs can make without a frame.
        if (++testsWithoutFrame_ > maxTestsWithoutFrame) {
          scriptError(item, "the program computes no frames while \"frames " +
                                std::to_string(item.count) + "\" is pending");
        }
        return Look::waitingForFrames;
      case ScriptItem::Kind::key:
      case ScriptItem::Kind::type: {
        if (keyInItem_ >= script_.keysOf(item)) {  // an item without keys
          itemDone();
          continue;
        }
        const ScriptKey key = script_.keyOf(item, keyInItem_++);
        for (uint8_t i = 0; i < key.size; ++i) machine().keyBuffer.push_back(key.bytes[i]);
        charsInFlight_ = key.size;
        return Look::keyDelivered;
      }
      default:
        break;
    }
  }
  finished_ = true;
  return Look::finished;
}

void ScriptRunner::keyConsumed() {
  if (charsInFlight_ == 0) return;  // not a character the script delivered
  if (--charsInFlight_ > 0) return;
  if (next_ < script_.items.size() && script_.keysOf(script_.items[next_]) != 0 &&
      keyInItem_ >= script_.keysOf(script_.items[next_])) {
    itemDone();
  }
}

void ScriptRunner::runPendingOutputs() {
  for (; next_ < script_.items.size(); ++next_) {
    const ScriptItem::Kind kind = script_.items[next_].kind;
    if (kind == ScriptItem::Kind::mouse || kind == ScriptItem::Kind::buttons) continue;
    runImmediate(script_.items[next_], false);
  }
  finished_ = true;
}

}  // namespace vx
