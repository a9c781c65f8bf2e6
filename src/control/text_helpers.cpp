// scaffold: replaced by the real implementation
#include "control/text_helpers.h"

namespace vx {

Text numberText(int32_t) { return {}; }  // TODO: scaffold
void writeCentred(const Text&) {}  // TODO: scaffold
void waitKey(uint8_t&) {}  // TODO: scaffold
Text upperCase(const Text&) { return {}; }  // TODO: scaffold
bool fileExists(const Text&) { return false; }  // TODO: scaffold
Text ruleLine(char) { return {}; }  // TODO: scaffold
void writeTitleLines() {}  // TODO: scaffold

}  // namespace vx
