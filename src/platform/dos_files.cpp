// scaffold: replaced by the real implementation
#include "platform/dos_files.h"
#include <type_traits>

namespace vx {

int dosOpenExisting(const std::string&, DosFile&) { return {}; }  // TODO: scaffold
int dosCreate(const std::string&, DosFile&) { return {}; }  // TODO: scaffold
int dosRead(DosFile&, void*, size_t, size_t&) { return {}; }  // TODO: scaffold
int dosWrite(DosFile&, const void*, size_t) { return {}; }  // TODO: scaffold
bool dosEof(DosFile&) { return false; }  // TODO: scaffold
int dosClose(DosFile&) { return {}; }  // TODO: scaffold
std::string resolveDosPath(const std::string&) { return {}; }  // TODO: scaffold

}  // namespace vx
