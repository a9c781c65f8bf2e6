// script_runner.cpp -- works a script through at the program's keyboard looks: output items run
// at once, a key item delivers one key per look, a `frames` item holds the keys back until
// enough images have been computed.
#include "host/script_runner.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "core/program_status.h"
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

ScriptRunner::ScriptRunner(std::vector<ScriptItem> items)
    : items_(std::move(items)), frameMark_(framesNow()) {}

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

bool ScriptRunner::runImmediate(const ScriptItem& item, bool duringRun) {
  using Kind = ScriptItem::Kind;
  bool written = true;
  switch (item.kind) {
    case Kind::mouse:
      mouseAddMotion(item.dx, item.dy);
      return true;
    case Kind::buttons:
      mouseSetButtons(static_cast<uint16_t>(item.count));
      return true;
    case Kind::screenshot:
      written = screenshot ? screenshot(item.path) : writePng(item.path, renderScreen());
      break;
    case Kind::dumpVga:
      written = writeFile(item.path, dumpVga());
      break;
    case Kind::dumpText:
      written = writeFile(item.path, dumpText());
      break;
    case Kind::dumpCells:
      written = writeFile(item.path, dumpCells());
      break;
    case Kind::key:
    case Kind::frames:
    case Kind::quit:
      return false;
  }
  if (written && outputWritten) outputWritten(item.path);
  if (!written) {
    const std::string why = "cannot write \"" + item.path + "\"";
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
  while (!finished_ && next_ < items_.size()) {
    const ScriptItem& item = items_[next_];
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
      case ScriptItem::Kind::key: {
        if (keyInItem_ >= item.keys.size()) {  // an item without keys
          itemDone();
          continue;
        }
        const std::vector<uint8_t>& key = item.keys[keyInItem_++];
        for (uint8_t c : key) machine().keyBuffer.push_back(c);
        charsInFlight_ = static_cast<int>(key.size());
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
  if (next_ < items_.size() && items_[next_].kind == ScriptItem::Kind::key &&
      keyInItem_ >= items_[next_].keys.size()) {
    itemDone();
  }
}

void ScriptRunner::runPendingOutputs() {
  for (; next_ < items_.size(); ++next_) {
    const ScriptItem::Kind kind = items_[next_].kind;
    if (kind == ScriptItem::Kind::mouse || kind == ScriptItem::Kind::buttons) continue;
    runImmediate(items_[next_], false);
  }
  finished_ = true;
}

}  // namespace vx
