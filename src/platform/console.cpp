// scaffold: replaced by the real implementation
#include "platform/console.h"
#include <type_traits>

namespace vx {

void textMode80x25() {}  // TODO: scaffold
void setWindow(int, int, int, int) {}  // TODO: scaffold
void gotoXY(int, int) {}  // TODO: scaffold
int whereX() { return {}; }  // TODO: scaffold
int whereY() { return {}; }  // TODO: scaffold
void clearScreen() {}  // TODO: scaffold
void clearToEndOfLine() {}  // TODO: scaffold
void textColor(int) {}  // TODO: scaffold
void textBackground(int) {}  // TODO: scaffold
void textAttr(uint8_t) {}  // TODO: scaffold
uint8_t currentAttr() { return {}; }  // TODO: scaffold
void writeText(std::string_view) {}  // TODO: scaffold
void writeChar(char) {}  // TODO: scaffold
void writeNumber(int64_t, int) {}  // TODO: scaffold
std::string readLine() { return {}; }  // TODO: scaffold
bool readNumber(int32_t&) { return false; }  // TODO: scaffold
uint8_t cellCharacter(int, int) { return {}; }  // TODO: scaffold
uint8_t cellAttribute(int, int) { return {}; }  // TODO: scaffold

}  // namespace vx
