// screensaver_setup.h -- the program put into the user's list of screensavers for xscreensaver
// (vortanex --screensaver-setup): the list in xscreensaver's preferences file (~/.xscreensaver),
// read and given one more entry, the file written with it, and what was done said.
//
// The file holds X resources, "name: value" a line, a value going on over lines that end in "\".
// The screensavers are the value of "programs": entries separated by "\n" (the two characters),
// each "[-] [VISUAL:] ["NAME"] COMMAND", "-" for one that is turned off. xscreensaver reads the
// file again by itself when it changes. Without the file it takes its own settings, and a file
// whose list lacks some of its own screensavers gets them after the list's: so a file of this
// list alone is a full set of preferences, xscreensaver's own for everything else.
#pragma once

#include <string>

namespace vx {

// The preferences file's name in the home folder, and the name its form before a change is kept
// under beside it.
inline constexpr const char* xscreensaverFileName = ".xscreensaver";
inline constexpr const char* xscreensaverFileKept = ".xscreensaver.before-vortanex";

// An entry of the programs list whose command runs the program named (in any folder).
struct ListedHack {
  bool listed = false;
  bool enabled = false;  // not turned off ("-")
  int number = 0;        // the first such entry's, counted from 1 (see programsListed)
};
ListedHack listedHack(const std::string& preferences, const std::string& program);

// The number of entries of the programs list (those turned off too): xscreensaver numbers its
// screensavers from 1 in this order.
int programsListed(const std::string& preferences);

// The preferences with command as the last entry of their programs list, every byte of them kept
// as it was and one line added (with "\n\" added at the end of the line before where that line
// ended the list); preferences without a programs list get one of command alone at their end.
std::string withHackAdded(const std::string& preferences, const std::string& command);

// A new preferences file: a comment on what it is, and the programs list of command alone.
std::string newPreferences(const std::string& command);

// The command that runs the program as xscreensaver's hack: "vortanex --root" where the first
// vortanex in hacksFolder or the folders of pathVariable (xscreensaver runs its hacks from its
// own folder, then the PATH) is the program at programPath; else programPath itself with
// " --root", where it is a plain path (letters, digits and "/._+-"); else "".
std::string hackCommand(const std::string& programPath, const std::string& pathVariable,
                        const std::string& hacksFolder);

// Where Debian's xscreensaver runs its hacks from.
inline constexpr const char* xscreensaverHacksFolder = "/usr/libexec/xscreensaver";

struct ScreensaverSetup {
  int exitCode = 0;  // 0: in the list (now, or already); 1: the file could not be read or written
  std::string said;  // what was done, lines for standard output (exit code 0) or standard error
};

// Adds command to the programs list of home's preferences file: a new file where there is none;
// an existing one (through a link, the file it links to) changed by that entry alone, its form
// before kept beside it (xscreensaverFileKept), its mode kept; nothing where it lists the
// program already.
ScreensaverSetup setUpScreensaver(const std::string& home, const std::string& command);

}  // namespace vx
