// script_runner.h -- works a parsed script through at the program's keyboard looks, exactly as
// docs/scripts.md describes. Shared by the headless and the window backend.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "script/script.h"

namespace vx {

class ScriptRunner {
 public:
  explicit ScriptRunner(Script script);

  enum class Look {
    keyDelivered,      // one key was put into the keyboard buffer
    waitingForFrames,  // an unfinished `frames` item ends the look
    finished,          // every item is done (or `quit`): the window counts as closed
  };
  // One keyboard look with an empty buffer: output items run at once, then a key item delivers
  // one key, a `frames` item not yet reached ends the look. wait = true and a pending `frames`
  // item is a script error: a message naming the line on stderr, then ProgramEnd{2}. So is a
  // program that goes on testing the keyboard without computing frames (a movie that restarts
  // without running any) while a `frames` item is pending: that item could never end.
  Look look(bool wait);
  // The program took a character out of the buffer (a key item is done at its last one).
  void keyConsumed();
  // Output items still pending when the program ends run on the final screen.
  void runPendingOutputs();

  // How the backend writes a screenshot (the window reads back what it shows); by default the
  // emulated screen is rendered and written as PNG.
  std::function<bool(const std::string& path)> screenshot;
  // Told after each output item that was written (the web page hands the file to its caller).
  std::function<void(const std::string& path)> outputWritten;

 private:
  // Runs an output, mouse or buttons item; false when it is none of those.
  bool runImmediate(const ScriptItem& item, bool duringRun);
  // Writes an output item's file; false when it cannot be written.
  bool writeOutput(ScriptItem::Kind kind, const std::string& path);
  // The current item is done: the next `frames` item counts from now.
  void itemDone();
  // The current item was done at that count of computed images: the next counts from there.
  void itemDoneAt(uint32_t frame);
  [[noreturn]] void scriptError(const ScriptItem& item, const std::string& why);

  Script script_;
  std::string folder_;      // where the run started: relative output paths name files there
  size_t next_ = 0;         // the first item not done
  size_t keyInItem_ = 0;    // the next key of the current key or type item to deliver
  int charsInFlight_ = 0;   // characters delivered that the program has not read yet
  uint32_t frameMark_ = 0;  // the images computed when the item before the current one was done
  bool finished_ = false;
  // Key tests in a row, while a `frames` item is pending, that found no new frame computed.
  uint32_t framesAtLastTest_ = 0;
  uint32_t testsWithoutFrame_ = 0;
};

}  // namespace vx
