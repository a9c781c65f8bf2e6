// screensaver_setup.cpp -- the programs list of xscreensaver's preferences, read and extended, and
// the file written with the program in it.
#include "host/screensaver_setup.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "io/file_text.h"
#include "io/safe_text.h"
#include "show/files_together.h"

namespace vx {

namespace {

// Far more than any preferences file (xscreensaver's own are some 10 kB).
constexpr size_t maxPreferencesBytes = 4 << 20;

// The form of a changed file before the change, beside it.
constexpr const char* keptSuffix = ".before-vortanex";

// A line of the text: [begin, end), end at its "\n" or at the end of the text.
struct Line {
  size_t begin = 0;
  size_t end = 0;
};

std::vector<Line> linesOf(const std::string& text) {
  std::vector<Line> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t newline = text.find('\n', at);
    const size_t end = newline == std::string::npos ? text.size() : newline;
    lines.push_back({at, end});
    at = end + 1;
  }
  return lines;
}

// A line ending in "\" (not an escaped "\\") goes on in the next one.
bool continues(const std::string& text, const Line& line) {
  size_t backslashes = 0;
  for (size_t i = line.end; i > line.begin && text[i - 1] == '\\'; --i) ++backslashes;
  return backslashes % 2 == 1;
}

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string trimmed(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The programs list: the lines its resource spans and where its value begins (after the ":").
struct ProgramsList {
  size_t first = 0;  // index in the lines
  size_t last = 0;
  size_t valueBegin = 0;  // offset in the text
};

// The last "programs" resource of the text (a later one overrides an earlier one), also when
// written with a class or program before it ("*programs", "xscreensaver.programs").
std::optional<ProgramsList> programsList(const std::string& text, const std::vector<Line>& lines) {
  std::optional<ProgramsList> found;
  size_t i = 0;
  while (i < lines.size()) {
    const size_t first = i;
    while (i + 1 < lines.size() && continues(text, lines[i])) ++i;
    const Line& start = lines[first];
    const std::string head = text.substr(start.begin, start.end - start.begin);
    const std::string opening = trimmed(head);
    const size_t colon = head.find(':');
    if (!opening.empty() && opening[0] != '#' && opening[0] != '!' && colon != std::string::npos) {
      std::string name = trimmed(head.substr(0, colon));
      const size_t part = name.find_last_of(".*");
      if (part != std::string::npos) name = name.substr(part + 1);
      if (name == "programs") found = ProgramsList{first, i, start.begin + colon + 1};
    }
    ++i;
  }
  return found;
}

// The list's value: its lines joined, each line's "\" that goes on to the next one left out.
std::string valueOf(const std::string& text, const std::vector<Line>& lines,
                    const ProgramsList& list) {
  std::string value;
  for (size_t i = list.first; i <= list.last; ++i) {
    const size_t begin = i == list.first ? list.valueBegin : lines[i].begin;
    size_t end = lines[i].end;
    if (continues(text, lines[i])) --end;
    value += text.substr(begin, end - begin);
  }
  return value;
}

// The entries of a list's value: the parts between "\n" separators that hold more than blanks.
std::vector<std::string> entriesOf(const std::string& value) {
  std::vector<std::string> entries;
  size_t at = 0;
  for (;;) {
    const size_t separator = value.find("\\n", at);
    const std::string entry = trimmed(
        value.substr(at, separator == std::string::npos ? std::string::npos : separator - at));
    if (!entry.empty()) entries.push_back(entry);
    if (separator == std::string::npos) break;
    at = separator + 2;
  }
  return entries;
}

// The words of an entry: its command's first one is the program it runs.
std::vector<std::string> wordsOf(const std::string& entry) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < entry.size()) {
    while (at < entry.size() && blank(entry[at])) ++at;
    if (at >= entry.size()) break;
    size_t end = at;
    if (entry[at] == '"') {  // a name of its own for the list, in quotes
      end = entry.find('"', at + 1);
      end = end == std::string::npos ? entry.size() : end + 1;
    } else {
      while (end < entry.size() && !blank(entry[end])) ++end;
    }
    words.push_back(entry.substr(at, end - at));
    at = end;
  }
  return words;
}

// The program an entry runs ("" for none), and whether the entry is turned on.
std::string programOf(const std::string& entry, bool& enabled) {
  std::string rest = entry;
  enabled = true;
  if (!rest.empty() && rest[0] == '-') {
    enabled = false;
    rest = rest.substr(1);
  }
  std::vector<std::string> words = wordsOf(rest);
  size_t i = 0;
  // A visual ("GL:", "default:") and a name in quotes come before the command.
  if (i < words.size() && words[i].back() == ':' && words[i].find('/') == std::string::npos) ++i;
  if (i < words.size() && words[i].front() == '"') ++i;
  if (i >= words.size()) return "";
  const std::string& command = words[i];
  const size_t slash = command.rfind('/');
  return slash == std::string::npos ? command : command.substr(slash + 1);
}

struct Insertion {
  size_t at;
  std::string text;
};

std::string withInsertions(const std::string& text, std::vector<Insertion> insertions) {
  std::string result = text;
  // From the last place to the first, so that each offset still holds; at one place in order.
  for (size_t i = insertions.size(); i-- > 0;) {
    result.insert(insertions[i].at, insertions[i].text);
  }
  return result;
}

// The path a link names, made absolute ("" where it names nothing that is there).
std::string linkedFile(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : "";
}

std::string failed(const std::string& what, const std::string& path, int error) {
  return "vortanex: cannot " + what + " " + escapedText(path) + ": " + std::strerror(error) + "\n";
}

// How to see the program at once, numbered as xscreensaver numbers its list.
std::string tryItLine(int number) {
  return "xscreensaver reads the file again by itself: its settings (xscreensaver-settings) list "
         "VORTANEX, and\n  xscreensaver-command -select " +
         std::to_string(number) + "\nshows it now (with xscreensaver running).\n";
}

}  // namespace

ListedHack listedHack(const std::string& preferences, const std::string& program) {
  const std::vector<Line> lines = linesOf(preferences);
  const std::optional<ProgramsList> list = programsList(preferences, lines);
  ListedHack found;
  if (!list) return found;
  int number = 0;
  for (const std::string& entry : entriesOf(valueOf(preferences, lines, *list))) {
    ++number;
    bool enabled = false;
    if (programOf(entry, enabled) != program) continue;
    if (!found.listed) found.number = number;
    found.listed = true;
    found.enabled = found.enabled || enabled;
  }
  return found;
}

int programsListed(const std::string& preferences) {
  const std::vector<Line> lines = linesOf(preferences);
  const std::optional<ProgramsList> list = programsList(preferences, lines);
  return list ? static_cast<int>(entriesOf(valueOf(preferences, lines, *list)).size()) : 0;
}

std::string withHackAdded(const std::string& preferences, const std::string& command) {
  const std::vector<Line> lines = linesOf(preferences);
  const std::optional<ProgramsList> list = programsList(preferences, lines);
  if (!list) {
    const bool open = !preferences.empty() && preferences.back() != '\n';
    return preferences + (open ? "\n" : "") + "programs:\t" + command + "\n";
  }
  const std::string ending = "  " + command + " \\n";  // the entry as the list's last line
  const std::string value = trimmed(valueOf(preferences, lines, *list));
  const bool separated =
      value.empty() || (value.size() >= 2 && value.compare(value.size() - 2, 2, "\\n") == 0);
  // The last line of the list that holds some of its value, and the list's last line.
  size_t content = list->first;
  for (size_t i = list->first; i <= list->last; ++i) {
    const size_t begin = i == list->first ? list->valueBegin : lines[i].begin;
    size_t end = lines[i].end;
    if (continues(preferences, lines[i])) --end;
    if (!trimmed(preferences.substr(begin, end - begin)).empty()) content = i;
  }
  const Line& last = lines[list->last];
  const bool lastGoesOn = continues(preferences, last);
  const bool lastBlank = list->last > list->first && !lastGoesOn &&
                         trimmed(preferences.substr(last.begin, last.end - last.begin)).empty();
  const bool newlineAfterLast = last.end < preferences.size();

  std::vector<Insertion> insertions;
  // A last entry without its "\n" gets one, before the "\" that goes on where there is one.
  if (!separated) {
    const Line& line = lines[content];
    insertions.push_back({continues(preferences, line) ? line.end - 1 : line.end, " \\n"});
  }
  if (lastBlank) {
    // The blank line that ends the list stays its end: the entry goes before it, going on.
    insertions.push_back({last.begin, ending + "\\\n"});
  } else if (lastGoesOn) {
    // The text ends inside the list: the entry ends it.
    insertions.push_back({newlineAfterLast ? last.end + 1 : last.end,
                          (newlineAfterLast ? "" : "\n") + ending + "\n"});
  } else {
    // The list's last line ends it: it goes on to the entry, which ends it now.
    insertions.push_back({last.end, "\\" + std::string(newlineAfterLast ? "" : "\n")});
    insertions.push_back({newlineAfterLast ? last.end + 1 : last.end, ending + "\n"});
  }
  return withInsertions(preferences, std::move(insertions));
}

std::string newPreferences(const std::string& command) {
  return "# xscreensaver's preferences, begun by vortanex --screensaver-setup. The screensavers\n"
         "# listed here come first in xscreensaver's list and its own follow them; every other\n"
         "# setting is xscreensaver's own until xscreensaver-settings changes it.\n"
         "programs:\t" +
         command + "\n";
}

std::string hackCommand(const std::string& programPath, const std::string& pathVariable,
                        const std::string& hacksFolder) {
  const std::string program = linkedFile(programPath);
  std::vector<std::string> folders{hacksFolder};
  size_t at = 0;
  for (;;) {
    const size_t colon = pathVariable.find(':', at);
    folders.push_back(pathVariable.substr(at, colon == std::string::npos ? colon : colon - at));
    if (colon == std::string::npos) break;
    at = colon + 1;
  }
  for (const std::string& folder : folders) {
    if (folder.empty() || folder.front() != '/') continue;  // never one relative to a run
    const std::string candidate = folder + "/vortanex";
    struct stat st {};
    if (::stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (!program.empty() && linkedFile(candidate) == program) return "vortanex --root";
    break;  // another vortanex is the one xscreensaver would run
  }
  const bool plain = !program.empty() && program.find_first_not_of(
                                             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                             "0123456789/._+-") == std::string::npos;
  return plain ? program + " --root" : "";
}

ScreensaverSetup setUpScreensaver(const std::string& home, const std::string& command) {
  if (home.empty()) return {1, "vortanex: no home folder to keep xscreensaver's preferences in\n"};
  const std::string path =
      (home.back() == '/' ? home.substr(0, home.size() - 1) : home) + "/" + xscreensaverFileName;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return {1, failed("read", path, errno)};
    const std::string text = newPreferences(command);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    const FilesWritten written = writeFilesTogether({{path, &bytes}}, ExistingFile::refuse);
    if (written.failure != 0) return {1, failed("write", path, written.failure)};
    return {0, "Wrote " + escapedText(path) + " with VORTANEX (" + command +
                   ") in the list of screensavers;\nxscreensaver's own settings and screensavers "
                   "stay as they are.\n" +
                   tryItLine(1)};
  }
  // A link (a folder of one's settings kept elsewhere) stays: the file it names is changed.
  const std::string file = S_ISLNK(st.st_mode) ? linkedFile(path) : path;
  if (file.empty()) return {1, failed("follow the link", path, errno)};
  const FileText read = readFileText(file, maxPreferencesBytes);
  if (read.result != FileText::Result::read) {
    const std::string why = read.result == FileText::Result::tooLarge ? "too large" : read.why;
    return {1, "vortanex: cannot read " + escapedText(file) + ": " + why + "\n"};
  }
  if (::stat(file.c_str(), &st) != 0) return {1, failed("read", file, errno)};
  const ListedHack listed = listedHack(read.text, "vortanex");
  if (listed.listed) {
    if (!listed.enabled) {
      return {0, escapedText(path) +
                     " lists VORTANEX already, turned off (xscreensaver-settings turns it on); "
                     "nothing changed.\n"};
    }
    return {0, escapedText(path) + " lists VORTANEX already; nothing changed.\n" +
                   tryItLine(listed.number)};
  }
  const std::string changed = withHackAdded(read.text, command);
  const std::vector<uint8_t> before(read.text.begin(), read.text.end());
  const std::vector<uint8_t> after(changed.begin(), changed.end());
  const int mode = static_cast<int>(st.st_mode & 07777);
  const std::string kept = file + keptSuffix;
  const FilesWritten written =
      writeFilesTogether({{kept, &before, mode}, {file, &after, mode}}, ExistingFile::replace);
  if (written.failure != 0) return {1, failed("write", written.path, written.failure)};
  return {0, "Added VORTANEX (" + command + ") to the screensavers of " + escapedText(path) +
                 ";\nthe file as it was is " + escapedText(kept) + ".\n" +
                 tryItLine(programsListed(changed))};
}

}  // namespace vx
