// text_helpers.cpp -- number to text, centred lines, the key wait, upper-casing, the file test,
// the rule line and the title lines that every text screen uses.
#include "state/text_helpers.h"

#include "pc/console.h"
#include "pc/dos_files.h"
#include "pc/keyboard.h"

namespace vx {

Text numberText(int32_t value) {
  return std::to_string(value);
}

void writeCentred(const Text& text) {
  const int column = 40 - static_cast<int>(text.size()) / 2;
  if (column >= 1) gotoXY(column, whereY());
  writeText(text);
  writeLine();
}

void waitKey(uint8_t& key) {
  discardWaitingKeys();  // keys typed before the wait do not answer it
  uint8_t c = readKey();
  if (c == 0) c = readKey();  // an extended key is reported by its scan code
  key = c;
}

Text upperCase(const Text& text) {
  Text result = text;
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

bool fileExists(const Text& name) {
  DosFile file;
  if (dosOpenExisting(name, file) != 0) return false;
  dosClose(file);
  return true;
}

Text ruleLine(char character) {
  return Text(80, character);
}

void writeRuleRow(int colour) {
  textColor(colour);
  gotoXY(1, 2);
  writeText(ruleLine(doubleRule));
  writeLine();
}

void writeDialogHead(const char* title, const char* question) {
  textColor(9);
  writeCentred("VORTANEX");
  writeLine();
  textColor(12);
  gotoXY(1, 3);
  writeLine(title);
  textColor(7);
  gotoXY(1, 4);
  writeText(question);
}

void writeTitleLines() {
  writeCentred("VORTANEX");
  writeCentred("moving pictures from plasmas, filters, zooms and palettes");
  writeLine();
}

}  // namespace vx
