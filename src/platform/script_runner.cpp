// scaffold: replaced by the real implementation
#include "platform/script_runner.h"

namespace vx {

ScriptRunner::ScriptRunner(std::vector<ScriptItem> items) : items_(std::move(items)) {}
ScriptRunner::Look ScriptRunner::look(bool) { return Look::finished; }  // TODO: scaffold
void ScriptRunner::keyConsumed() {}                                     // TODO: scaffold
void ScriptRunner::runPendingOutputs() {}                               // TODO: scaffold

}  // namespace vx
