// script_file.cpp -- reading and parsing a script file for a run.
#include "script/script_file.h"

#include "io/file_text.h"
#include "io/safe_text.h"

namespace vx {

// Sets error only when it returns nullopt. The name is escaped once here, for all three messages.
std::optional<Script> loadScript(const std::string& path, std::string& error,
                                 const std::string& shownName) {
  const std::string name = escapedText(shownName.empty() ? path : shownName);
  const FileText file = readFileText(path, maxScriptBytes);
  switch (file.result) {
    case FileText::Result::unreadable:
      error = "cannot read script " + name + ": " + file.why;
      return std::nullopt;
    case FileText::Result::tooLarge:
      error = name + " is larger than " + std::to_string(maxScriptBytes) + " bytes (" +
              std::to_string(maxScriptBytes >> 20) + " MiB), the most a script may have";
      return std::nullopt;
    case FileText::Result::read:
      break;
  }
  ScriptParseResult parsed = parseScript(file.text);
  // Line numbers start at 1, so 0 can stand for success.
  if (parsed.errorLine != 0) {
    error = name + " line " + std::to_string(parsed.errorLine) + ": " + parsed.error;
    return std::nullopt;
  }
  // Moves just the Script part out of the parse result; the error fields, no longer needed, stay
  // behind in parsed.
  return Script(std::move(parsed));
}

}  // namespace vx
