// scaffold: replaced by the real implementation
#include "platform/screen.h"
#include <type_traits>

namespace vx {

RgbImage renderScreen(bool, bool) { return {}; }  // TODO: scaffold
bool writePng(const std::string&, const RgbImage&) { return false; }  // TODO: scaffold
std::vector<uint8_t> dumpVga() { return {}; }  // TODO: scaffold
std::string dumpText() { return {}; }  // TODO: scaffold
std::vector<uint8_t> dumpCells() { return {}; }  // TODO: scaffold
std::string finalTextScreen() { return {}; }  // TODO: scaffold
std::string cp437ToUtf8(uint8_t) { return {}; }  // TODO: scaffold
uint8_t unicodeToCp437(uint32_t) { return {}; }  // TODO: scaffold

}  // namespace vx
