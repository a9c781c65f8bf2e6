// host_options_test.cpp -- the "--" options are taken off before the program's arguments.
#include "host/host_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>

namespace vx {
namespace {

// Puts the program's name in front, as in a real argument list. The parser keeps that name, so
// programArgs holds at least one entry after a successful parse.
HostOptionsResult parse(std::vector<std::string> args) {
  args.insert(args.begin(), "vortanex");
  return parseHostOptions(args);
}

// Mixes options with and without values among the program's arguments, and uses both ways to give
// a value, "--fps=0" and "--scale 3". The lone "-" is an argument of the program, not an option,
// and must stay between the two file names.
TEST(HostOptionsTest, OptionsAreTakenOffAndTheRestKeepsItsOrder) {
  const HostOptionsResult r =
      parse({"--headless", "--script", "s.txt", "new.mov", "--fps=0", "-", "--aspect", "square",
             "x.raw", "--integer-scaling", "--scale", "3", "--fullscreen"});
  // An empty error means success. The test stops here on a failure, since the options checked
  // below would then say nothing useful.
  ASSERT_EQ(r.error, "");
  const HostOptions& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scriptPath.value_or(""), "s.txt");
  EXPECT_EQ(o.fps, 0);
  EXPECT_EQ(o.aspect, AspectMode::square);
  EXPECT_TRUE(o.integerScaling);
  EXPECT_EQ(o.scale, 3);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.programArgs, (std::vector<std::string>{"vortanex", "new.mov", "-", "x.raw"}));
}

// --aspect takes the next argument as its mode; alone, last or before another option, it is 4:3.
TEST(HostOptionsTest, AspectTakesTheNextArgumentAsItsMode) {
  struct Case {
    std::vector<std::string> args;
    AspectMode aspect;
    std::vector<std::string> programArgs;
  };
  // The value after "--aspect" is used up and must not turn up among the program's arguments,
  // while "movie.mov" must. In the last row "--fps" is not taken as a mode, and still takes 35 as
  // its own value.
  const Case cases[] = {
      {{"--aspect", "square", "movie.mov"}, AspectMode::square, {"vortanex", "movie.mov"}},
      {{"--aspect=stretch"}, AspectMode::stretch, {"vortanex"}},
      {{"--aspect", "4:3"}, AspectMode::fourThree, {"vortanex"}},
      {{"movie.mov", "--aspect"}, AspectMode::fourThree, {"vortanex", "movie.mov"}},
      {{"--aspect", "--fps", "35", "movie.mov"}, AspectMode::fourThree, {"vortanex", "movie.mov"}},
  };
  for (const Case& c : cases) {
    const HostOptionsResult r = parse(c.args);
    ASSERT_EQ(r.error, "") << c.args[0];
    // 4:3 can be asked for or merely be the result of a bare "--aspect"; this flag is set in both
    // cases.
    EXPECT_TRUE(r.options.aspectGiven);
    EXPECT_EQ(r.options.aspect, c.aspect) << c.args.size();
    EXPECT_EQ(r.options.programArgs, c.programArgs);
  }
}

// With no name the option stays nullopt, which is how a request for the list differs from a
// request for one movie. The parser does not check that a name exists: "nosuch" gets through
// without an error.
TEST(HostOptionsTest, GalleryAloneListsAndTakesTheNextArgumentAsItsName) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> name;
    bool headless;
  };
  const Case cases[] = {
      {{"--gallery"}, std::nullopt, false},
      {{"--gallery", "--fps", "35"}, std::nullopt, false},
      {{"--gallery", "flight"}, "flight", false},
      {{"--gallery=waves"}, "waves", false},
      {{"--gallery", "nosuch", "--headless", "--script", "s"}, "nosuch", true},
  };
  for (const Case& c : cases) {
    const HostOptionsResult r = parse(c.args);
    ASSERT_EQ(r.error, "") << c.args[0];
    EXPECT_TRUE(r.options.gallery);
    EXPECT_EQ(r.options.galleryName, c.name);
    EXPECT_EQ(r.options.headless, c.headless);
    // Just the program's name is left: the gallery name was taken off and not passed on as a movie
    // file.
    EXPECT_EQ(r.options.programArgs.size(), 1u);
  }
}

// --attract takes the word next to it as its seed, unless that is another "--" option.
TEST(HostOptionsTest, AttractTakesASeedOfDigits) {
  // The seed is optional because 0 is a valid seed, so a missing one cannot be shown by a number.
  // Minutes stay 0 when they are not given.
  struct Case {
    std::vector<std::string> args;
    std::optional<uint64_t> seed;
    int minutes;
  };
  // 18446744073709551615 is the largest value of 64 bits and must come through whole. In the last
  // row the seed 7 and the 3 minutes must each reach their own option.
  const Case cases[] = {
      {{"--attract"}, std::nullopt, 0},
      {{"--attract", "42"}, 42, 0},
      {{"--attract=18446744073709551615"}, 18446744073709551615ull, 0},
      {{"--attract", "--fps", "35"}, std::nullopt, 0},
      {{"--export", "a.mp4", "--attract", "7", "--export-minutes", "3"}, 7, 3},
  };
  for (const Case& c : cases) {
    const HostOptionsResult r = parse(c.args);
    ASSERT_EQ(r.error, "") << c.args.size();
    EXPECT_TRUE(r.options.attract);
    EXPECT_EQ(r.options.attractSeed, c.seed);
    EXPECT_EQ(r.options.exportMinutes, c.minutes);
    EXPECT_EQ(r.options.programArgs.size(), 1u);
  }
}

// The show plays no program arguments: a word after --attract that is no seed is named as the bad
// seed it was taken for, whatever it looks like.
TEST(HostOptionsTest, AttractNamesABadSeed) {
  // The list covers signs, an exponent, words, empty text and the number one past the largest
  // 64-bit value. Both spellings are tried, since "--attract=" and an empty next argument must
  // each be reported as an empty seed, not treated as no seed.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--attract", "-1"}, "-1"},
      {{"--attract", "1e9"}, "1e9"},
      {{"--attract", "abc"}, "abc"},
      {{"--attract", ""}, ""},
      {{"--attract", "M.MOV"}, "M.MOV"},
      {{"--attract", "+5"}, "+5"},
      {{"--attract", "18446744073709551616"}, "18446744073709551616"},
      {{"--attract=-1"}, "-1"},
      {{"--attract="}, ""},
      {{"--export", "a.gif", "--attract", "1e9", "--export-minutes", "2"}, "1e9"},
  };
  for (const auto& [args, seed] : cases) {
    // The whole message is compared, so a change to its wording or to the range it prints must be
    // made here too.
    EXPECT_EQ(parse(args).error,
              "vortanex: bad seed for --attract: '" + seed + "' (0..18446744073709551615)")
        << seed;
  }
}

// "--export-icon" is accepted here because "--export" stands beside it, and its 64 lies within
// 8..1024. M.MOV is left over as the program's argument.
TEST(HostOptionsTest, VersionDesktopAndIconAreTakenOff) {
  const HostOptionsResult r =
      parse({"--version", "--desktop", "--export", "i.png", "--export-icon", "64", "M.MOV"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.version);
  EXPECT_TRUE(r.options.desktop);
  EXPECT_EQ(r.options.exportIcon, 64);
  EXPECT_EQ(r.options.programArgs, (std::vector<std::string>{"vortanex", "M.MOV"}));
}

// A number option takes both ends of its range and refuses the numbers just past them, naming
// the range it takes.
TEST(HostOptionsTest, NumbersTakeTheEndsOfTheirRangeAndNothingPast) {
  // One row describes one option: its range, how to read the parsed value, and the other arguments
  // without which it would be refused for a different reason.
  struct Case {
    std::string name;
    long long low;
    long long high;
    // A plain function pointer is enough because the lambdas capture nothing. The values are
    // widened to long long so that fields of different types, and a limit as high as 4294967296,
    // can be compared in one loop.
    long long (*taken)(const HostOptions&);
    std::vector<std::string> with;  // what the option needs beside it
  };
  const std::vector<std::string> exporting = {"--export", "a.gif", "M.MOV"};
  // The "--export-minutes" row uses "--attract" in place of a movie, because minutes are refused
  // for the export of a named movie.
  const Case cases[] = {
      {"--fps", 0, 10000, [](const HostOptions& o) -> long long { return o.fps; }, {}},
      {"--scale", 1, 16, [](const HostOptions& o) -> long long { return o.scale; }, {}},
      {"--heap-bytes",
       1,
       4294967296,
       [](const HostOptions& o) -> long long { return static_cast<long long>(o.heapBytes); },
       {}},
      {"--export-scale", 1, 16, [](const HostOptions& o) -> long long { return o.exportScale; },
       exporting},
      {"--export-from", 0, 100000000,
       [](const HostOptions& o) -> long long { return o.exportFrom; }, exporting},
      {"--export-frames", 1, 100000000,
       [](const HostOptions& o) -> long long { return o.exportFrames; }, exporting},
      {"--export-step", 1, 10000, [](const HostOptions& o) -> long long { return o.exportStep; },
       exporting},
      {"--export-icon",
       8,
       1024,
       [](const HostOptions& o) -> long long { return o.exportIcon; },
       {"--export", "i.png", "M.MOV"}},
      {"--export-minutes",
       1,
       600,
       [](const HostOptions& o) -> long long { return o.exportMinutes; },
       {"--export", "a.gif", "--attract"}},
  };
  for (const Case& c : cases) {
    const std::string range = std::to_string(c.low) + ".." + std::to_string(c.high);
    // The ends are given as a separate argument, the numbers past them with "=", so both spellings
    // are covered. For "--fps" that means 0 and 10000 are taken, then "--fps=-1" and "--fps=10001"
    // are refused with "(0..10000)".
    for (const long long n : {c.low, c.high}) {
      std::vector<std::string> args = c.with;
      args.insert(args.end(), {c.name, std::to_string(n)});
      const HostOptionsResult r = parse(args);
      ASSERT_EQ(r.error, "") << c.name << " " << n;
      EXPECT_EQ(c.taken(r.options), n) << c.name;
    }
    for (const long long n : {c.low - 1, c.high + 1}) {
      std::vector<std::string> args = c.with;
      args.push_back(c.name + "=" + std::to_string(n));
      EXPECT_EQ(parse(args).error, "vortanex: bad value for " + c.name + ": '" + std::to_string(n) +
                                       "' (" + range + ")");
    }
  }
}

// Covers unknown options, missing or bad values, and options that do not go together. For a clash
// the row fixes which of the two is named: "--attract" with "--headless" must name "--attract",
// and "--export-frames" beside "--attract" must name "--export-minutes".
TEST(HostOptionsTest, BadOptionsNameThemselves) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--frobnicate"}, "--frobnicate"},
      {{"--fps", "fast"}, "--fps"},
      {{"--fps", "-1"}, "--fps"},
      {{"--fps"}, "--fps"},
      {{"--scale", "0"}, "--scale"},
      {{"--heap-bytes", "0"}, "--heap-bytes"},
      {{"--heap-bytes", "4294967297"}, "--heap-bytes"},
      {{"--aspect=wide"}, "--aspect"},
      {{"--aspect", "wide"}, "--aspect"},
      {{"--aspect", "movie.mov"}, "--aspect"},  // a movie name is no mode
      {{"--aspect="}, "--aspect"},
      {{"--script"}, "--script"},
      {{"--headless"}, "--headless"},  // nothing to read input from
      {{"--help=yes"}, "--help"},
      {{"--version=1"}, "--version"},
      {{"--gallery="}, "--gallery"},
      {{"--gallery", "plasmas", "NEW.MOV"}, "--gallery"},  // the gallery names its own files
      {{"--export-icon", "48"}, "--export-icon"},          // needs --export
      {{"--attract", "M.MOV"}, "--attract"},               // taken for its seed
      {{"M.MOV", "--attract"}, "--attract"},               // the show plays its own movies
      {{"--attract", "--gallery"}, "--attract"},
      {{"--attract", "--headless", "--script", "s"}, "--attract"},
      {{"--attract=x1"}, "--attract"},
      {{"--attract=18446744073709551616"}, "--attract"},
      {{"--attract", "--export-minutes", "5"}, "--export-minutes"},  // needs --export
      {{"--export", "a.gif", "M.MOV", "--export-minutes", "5"}, "--export-minutes"},
      {{"--export", "a.gif", "--attract", "--export-minutes", "0"}, "--export-minutes"},
      {{"--export", "a.gif", "--attract", "--export-frames", "9"}, "--export-minutes"},
      {{"--export", "i.png", "--export-icon", "7"}, "--export-icon"},
      {{"--export", "i.png", "--export-icon", "1025"}, "--export-icon"},
      {{"--window-id"}, "--window-id"},
      {{"--window-id", "root"}, "--window-id"},
      {{"--window-id", "0"}, "--window-id"},
      {{"--root=1"}, "--root"},
      {{"--root", "--headless", "--script", "s"}, "--root"},  // a screensaver's run is shown
      {{"--window-id", "7", "--export", "o.gif", "M.MOV"}, "--window-id"},
      {{"--root", "--fullscreen"}, "--root"},  // the window is another program's
      {{"--window-id", "7", "--scale", "2"}, "--window-id"},
  };
  for (const auto& [args, name] : cases) {
    const HostOptionsResult r = parse(args);
    // A search for part of the text leaves the rest of the wording free. The error must also stay
    // on one line, hence the check for a line break below.
    EXPECT_NE(r.error.find(name), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

// A screensaver's window: --window-id names it, --root takes the one XSCREENSAVER_WINDOW names
// when it is set, else the root window; without either no window of another program's is drawn
// into, whatever the variable says.
TEST(HostOptionsTest, ScreensaverWindowsAreChosenByOptionAndVariable) {
  // The variable's value is passed in as text, so the test does not depend on the environment it
  // runs in. A null pointer stands for unset, which differs from set but empty: unset falls back
  // to the root window, empty is an error.
  struct Case {
    std::vector<std::string> args;
    const char* variable;
    std::optional<ForeignWindow> window;
    const char* error;  // part of it; "" for none
  };
  // ForeignWindow holds whether it is the root window, then the id. 44040199 and 0x2a00007 are the
  // same number, as are 4194305 and 0x400001. Where both an option and the variable name a window,
  // the option wins.
  const Case cases[] = {
      {{"--root"}, nullptr, ForeignWindow{true, 0}, ""},
      {{"--root"}, "0x2a00007", ForeignWindow{false, 0x2a00007}, ""},
      {{"--root"}, "44040199", ForeignWindow{false, 44040199}, ""},
      {{"--root", "--window-id", "0x400001"}, "0x2a00007", ForeignWindow{false, 0x400001}, ""},
      {{"--window-id=4194305"}, nullptr, ForeignWindow{false, 0x400001}, ""},
      {{"--window-id", "0X400001"}, "0x2a00007", ForeignWindow{false, 0x400001}, ""},
      {{}, "0x2a00007", std::nullopt, ""},
      {{"--root"}, "", std::nullopt, "XSCREENSAVER_WINDOW names no window: ''"},
      {{"--root"}, "0", std::nullopt, "XSCREENSAVER_WINDOW names no window: '0'"},
      {{"--root"}, "0x", std::nullopt, "XSCREENSAVER_WINDOW names no window"},
      {{"--root"}, "screen", std::nullopt, "XSCREENSAVER_WINDOW names no window"},
      {{"--root"}, "0x100000000", std::nullopt, "XSCREENSAVER_WINDOW names no window"},
  };
  for (const Case& c : cases) {
    const HostOptionsResult r = parse(c.args);
    // Parsing succeeds even in the rows with a bad variable; that error comes from
    // foreignWindowFor, which gets the variable's text separately.
    ASSERT_EQ(r.error, "") << c.args.size();
    const ForeignWindowChoice choice = foreignWindowFor(r.options, c.variable);
    EXPECT_EQ(choice.window, c.window) << (c.variable ? c.variable : "(unset)");
    EXPECT_NE(choice.error.find(c.error), std::string::npos) << choice.error;
    // Needed beside the search above, because an empty expected text is found in any message. This
    // line is what proves that a row without an expected error really has none.
    EXPECT_EQ(choice.error.empty(), *c.error == '\0') << choice.error;
  }
}

// A screensaver shows the show unless a movie is named.
TEST(HostOptionsTest, AScreensaverWithoutAMovieShowsTheShow) {
  struct Case {
    std::vector<std::string> args;
    bool attract;
    std::optional<uint64_t> seed;
  };
  // The show is switched on by a screensaver window alone, without "--attract", and a seed given
  // with it is kept. A movie file or a gallery name turns that off, and so does the lack of a
  // screensaver window, as in the last row.
  const Case cases[] = {
      {{"--root"}, true, std::nullopt},
      {{"--window-id", "0x400001"}, true, std::nullopt},
      {{"--root", "--attract", "9"}, true, 9},
      {{"--root", "--fps", "35", "--attract=12"}, true, 12},
      {{"--root", "M.MOV"}, false, std::nullopt},
      {{"--window-id", "7", "M.MOV", "N.PAL"}, false, std::nullopt},
      {{"--root", "--gallery", "flight"}, false, std::nullopt},
      {{}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const HostOptionsResult r = parse(c.args);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.attract, c.attract) << c.args.size();
    EXPECT_EQ(r.options.attractSeed, c.seed);
  }
}

// Window ids as screensavers write them, and what is none.
TEST(HostOptionsTest, WindowIdsAreDecimalOrHexadecimal) {
  // An id runs from 1 to 0xffffffff, in decimal or after "0x" or "0X". Zero is no window,
  // 4294967296 is one past the end, and the whole text must be a number, so "12ab" and a leading
  // space are refused.
  const std::pair<const char*, std::optional<uint64_t>> cases[] = {
      {"0x2a00007", 0x2a00007},
      {"0XFFFFFFFF", 0xffffffffULL},
      {"1", 1},
      {"4294967295", 0xffffffffULL},
      {"0", std::nullopt},
      {"0x0", std::nullopt},
      {"0x", std::nullopt},
      {"", std::nullopt},
      {"4294967296", std::nullopt},
      {"-5", std::nullopt},
      {"12ab", std::nullopt},
      {"0x12g", std::nullopt},
      {" 12", std::nullopt},
  };
  for (const auto& [text, id] : cases) EXPECT_EQ(windowIdOf(text), id) << text;
}

// Reads from the source tree, wherever the test is started. A file that cannot be opened gives an
// empty string, which then fails the comparison of option words instead of passing unnoticed.
std::string readSource(const std::string& path) {
  std::ifstream in(std::string(VX_SOURCE_DIR) + "/" + path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The "--" words of a text (in the man page written \-\-), each once.
std::set<std::string> optionWords(std::string text) {
  // Turns the man page's escaped hyphens into plain ones, so that \-\-fps is found as "--fps".
  // Text without them is left as it is.
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  std::set<std::string> words;
  // A word has to begin and end with a letter. "--fps=35" therefore gives "--fps", a hyphen at the
  // end is left out, and a bare "--" is no option.
  const std::regex option(R"(--[a-z][a-z-]*[a-z])");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    words.insert(it->str());
  }
  return words;
}

// Every option the parser takes is in the --help text, the man page and the README's command
// line, and these name no option it does not take; a build without window and exports lists only
// its own.
TEST(HostOptionsTest, HelpManPageAndReadmeListEveryOptionTheParserTakes) {
  std::set<std::string> parsed;
  // Each name is parsed alone, so many give an error for a missing value or partner. That is fine
  // here: only "unknown option" would show that the list names something the parser does not know.
  for (const std::string& name : hostOptionNames()) {
    const HostOptionsResult r = parse({name});
    EXPECT_EQ(r.error.find("unknown option"), std::string::npos) << r.error;
    parsed.insert(name);
  }
  // Guards the comparisons below: with an empty list, empty help texts would match it.
  ASSERT_TRUE(parsed.count("--headless"));
  const std::set<std::string> windowOnly = {
      "--fps", "--scale", "--fullscreen", "--aspect", "--integer-scaling", "--root", "--window-id"};
  std::set<std::string> headless;
  for (const std::string& name : parsed) {
    // rfind with position 0 tests the start of the name, so "--export" and the longer options that
    // begin with it are all left out together.
    if (!windowOnly.count(name) && name.rfind("--export", 0) != 0) headless.insert(name);
  }
  // Sets are compared for equality, which catches both an option missing from a text and a text
  // naming an option the parser lacks.
  EXPECT_EQ(optionWords(hostHelpText(true)), parsed);
  EXPECT_EQ(optionWords(hostHelpText(false)), headless);
  EXPECT_EQ(optionWords(readSource("data/vortanex.6")), parsed);
  const std::string readme = readSource("README.md");
  const size_t section = readme.find("\n## Command line\n");
  ASSERT_NE(section, std::string::npos);
  // The search for the next heading starts one character on, or it would find this section's own
  // heading and cut out nothing. If no heading follows, find returns npos and substr simply runs
  // to the end of the text.
  EXPECT_EQ(optionWords(readme.substr(section, readme.find("\n## ", section + 1) - section)),
            parsed);
}

}  // namespace
}  // namespace vx
