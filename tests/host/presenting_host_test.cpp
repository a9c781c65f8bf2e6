// presenting_host_test.cpp -- the presenting host over a front end on virtual time: what each
// run resets, when the screen is shown (paced, free, waiting for a key), the file note's ten
// seconds, the input a front end pushes in, and the show: its movies in turn under its title,
// its end on an error, and a keep's note.
#include "host/presenting_host.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>

#include "control/startup.h"
#include "file_size_limit.h"
#include "pc/keyboard.h"
#include "script/script.h"
#include "show/show_run.h"
#include "state/state.h"
#include "temp_directory.h"
#include "test_support.h"

namespace vx {
namespace {

// A platform whose time moves only when the host sleeps or yields, recording what it is asked
// to show.
class FakeFrontEnd final : public FrontEnd {
 public:
  double now = 100.0;
  double perLook = 0.0;  // the time each look at the clock finds gone by (the program's work)
  double turn = 0.0;     // longestTurn
  double pictureInterval = 0.0;  // freeRunPictureInterval
  bool takesUnforced = true;
  std::function<void(int sleeps)> onInputSleep;
  std::function<void(int polls)> onPoll;
  std::vector<size_t> runStarts;      // where in `shows` each run after the first begins
  std::vector<ShowMovie> showMovies;  // the show's movies as they started
  std::vector<size_t> movieStatuses;  // where in `statuses` each of them begins
  std::deque<std::vector<std::string>> runsToCome;

  std::vector<ScreenShown> shows;
  std::vector<double> showTimes;
  int forcedShows = 0;
  std::vector<std::pair<double, StatusShown>> statuses;
  std::vector<Text> notes;
  std::vector<double> inputSleeps;
  int yields = 0;

  double seconds() override { return now += perLook; }
  void sleepUntil(double t) override { now = std::max(now, t); }
  void sleepForInput(double limit) override {
    inputSleeps.push_back(limit);
    now += limit;
    if (onInputSleep) onInputSleep(static_cast<int>(inputSleeps.size()));
  }
  double longestTurn() const override { return turn; }
  double freeRunPictureInterval() const override { return pictureInterval; }
  void pollEvents() override {
    if (onPoll) onPoll(++polls_);
  }
  void yieldTurn() override {
    ++yields;
    now += 0.001;
  }
  bool show(const ScreenShown& screen, bool force) override {
    if (!force && !takesUnforced) return false;
    shows.push_back(screen);
    showTimes.push_back(now);
    forcedShows += force ? 1 : 0;
    return true;
  }
  void showStatus(const StatusShown& status) override { statuses.emplace_back(now, status); }
  void fileNoted(const Text& note) override { notes.push_back(note); }
  std::optional<std::vector<std::string>> nextRun() override {
    if (runsToCome.empty()) return std::nullopt;
    runStarts.push_back(shows.size());
    polls_ = 0;
    std::vector<std::string> args = runsToCome.front();
    runsToCome.pop_front();
    return args;
  }
  void showMovieStarts(const ShowRun& show) override {
    showMovies.push_back(*show.current());
    movieStatuses.push_back(statuses.size());
    polls_ = 0;
  }

 private:
  int polls_ = 0;
};

Script script(const std::string& text) {
  ScriptParseResult parsed = parseScript(text);
  EXPECT_EQ(parsed.errorLine, 0) << parsed.error;
  Script out = std::move(parsed);
  return out;
}

RunSettings scripted(const std::string& text, int fps, bool freeClock) {
  RunSettings settings;
  settings.fps = fps;
  settings.freeClock = freeClock;
  settings.script = script(text);
  return settings;
}

class PresentingHostTest : public testing::ProgramTest {
 protected:
  FakeFrontEnd frontEnd_;
  PresentingHost host_{frontEnd_};
};

// Every run starts from a powered-on PC and an empty status, whatever the run before it left: the
// first picture of the second run is the PC's screen at power-on, and the run goes on (its
// window is not closed, its frames count from 0).
TEST_F(PresentingHostTest, EachRunOfRunAllStartsAfresh) {
  frontEnd_.runsToCome.push_back({"VORTANEX", "-"});
  frontEnd_.onPoll = [this](int polls) {
    if (!frontEnd_.runStarts.empty() && polls == 100) host_.endRun();
  };
  // The first run ends in graphics mode with a palette changed; the second has no script (it is
  // the first run's only) and ends when the platform ends it.
  const int exitCode =
      host_.runAll(programMain, {"VORTANEX", "-"},
                   scripted("frames 5\nkey w\nkey ?\nframes 5\nkey Esc\n", 70, false));
  EXPECT_EQ(exitCode, 0);
  ASSERT_EQ(frontEnd_.runStarts.size(), 1u);
  ASSERT_LT(frontEnd_.runStarts[0], frontEnd_.shows.size());
  EXPECT_EQ(frontEnd_.shows[frontEnd_.runStarts[0]], screenShownAt(Machine{}, 0));
  EXPECT_GT(state.computedImages, 30u);
  EXPECT_LT(state.computedImages, 100u);
  EXPECT_FALSE(host_.running());
}

// A paced run shows the changed screen in the program's turn; a run on a free clock shows it only
// at the platform's turns (every longestTurn of the platform's time), at most once in the
// platform's picture interval, and at the run's start and end, never in the program's turn.
TEST_F(PresentingHostTest, AFreeClockShowsAtThePlatformsTurnsOnly) {
  struct Case {
    bool freeClock;
    double turn;
    double pictureInterval;
  };
  for (const Case c : {Case{false, 0.0, 0.0}, Case{true, 0.0, 0.0}, Case{true, 0.012, 0.0},
                       Case{true, 0.012, 0.05}}) {
    FakeFrontEnd frontEnd;
    frontEnd.turn = c.turn;
    frontEnd.pictureInterval = c.pictureInterval;
    frontEnd.perLook = 0.0005;
    PresentingHost host(frontEnd);
    EXPECT_EQ(host.run(programMain, {"VORTANEX", "-"},
                       scripted("frames 2000\nkey Esc\n", 70, c.freeClock)),
              0);
    const int shows = static_cast<int>(frontEnd.shows.size());
    if (!c.freeClock) {
      EXPECT_GE(shows, 2000);
      EXPECT_EQ(frontEnd.yields, 0);
      continue;
    }
    const std::string name =
        "turn " + std::to_string(c.turn) + ", interval " + std::to_string(c.pictureInterval);
    EXPECT_EQ(frontEnd.forcedShows, shows) << name;
    EXPECT_LE(shows, frontEnd.yields + 2) << name;
    if (c.turn == 0.0) {
      EXPECT_EQ(frontEnd.yields, 0);
      continue;
    }
    EXPECT_GT(frontEnd.yields, 50) << name;
    // Between the start's picture and the end's, the pictures of the turns keep the interval,
    // and there are as many as it allows.
    const std::vector<double>& t = frontEnd.showTimes;
    ASSERT_GE(t.size(), 4u) << name;
    for (size_t i = 2; i + 1 < t.size(); ++i) {
      EXPECT_GE(t[i] - t[i - 1], std::max(c.pictureInterval, c.turn) - 1e-9) << name << " #" << i;
    }
    const double span = t.back() - t.front();
    EXPECT_GE(static_cast<double>(t.size()),
              span / (std::max(c.pictureInterval, c.turn) + 0.01) - 2)
        << name;
  }
}

// The run's first and last screens are shown whatever the platform's pace: a front end that
// takes no picture in between still shows how the run ended.
TEST_F(PresentingHostTest, TheRunsStartAndEndAreAlwaysShown) {
  frontEnd_.takesUnforced = false;
  EXPECT_EQ(host_.run(programMain, {"VORTANEX", "-"}, scripted("frames 20\nkey Esc\n", 70, false)),
            0);
  ASSERT_EQ(frontEnd_.shows.size(), 2u);
  EXPECT_EQ(frontEnd_.forcedShows, 2);
  EXPECT_EQ(frontEnd_.shows.back().mode, VideoMode::text);
  EXPECT_EQ(frontEnd_.shows.back().textVersion, machine().textVersion);
}

// A file failure of the start is told once and stays in the status for ten seconds of the
// platform's time.
TEST_F(PresentingHostTest, AFileNoteStaysTenSecondsInTheStatus) {
  EXPECT_EQ(host_.run(programMain, {"VORTANEX", "-", "NOPE.PAL"},
                      scripted("frames 1000\nkey Esc\n", 70, false)),
            0);
  ASSERT_EQ(frontEnd_.notes.size(), 1u);
  std::optional<double> noted;
  std::optional<double> gone;
  for (const auto& [t, status] : frontEnd_.statuses) {
    const bool inTitle = status.title.find(frontEnd_.notes[0]) != Text::npos;
    EXPECT_EQ(inTitle, !status.fileNote.empty());
    if (inTitle && !noted) noted = t;
    if (noted && !inTitle && !gone) gone = t;
  }
  ASSERT_TRUE(noted && gone);
  EXPECT_GE(*gone - *noted, 10.0);
  EXPECT_LT(*gone - *noted, 10.1);
}

// The program waiting for a key on a text screen sleeps until the blink or cursor changes and
// shows each change, until the platform ends the run.
TEST_F(PresentingHostTest, AKeyWaitSleepsFromBlinkToBlink) {
  frontEnd_.onPoll = [this](int polls) {
    if (polls == 1) host_.pressKey(HostKey::f1, {});  // the program-mode screen waits for a key
  };
  frontEnd_.onInputSleep = [this](int sleeps) {
    if (sleeps == 6) host_.endRun();
  };
  EXPECT_EQ(host_.run(programMain, {"VORTANEX", "-"}, RunSettings{}), 0);
  ASSERT_EQ(frontEnd_.inputSleeps.size(), 6u);
  for (const double limit : frontEnd_.inputSleeps) {
    EXPECT_GT(limit, 0.0);
    EXPECT_LE(limit, 16.0 / 70.0 + 1e-9);
  }
  int blinkChanges = 0;
  for (size_t i = 1; i < frontEnd_.shows.size(); ++i) {
    blinkChanges += frontEnd_.shows[i].blinkOn != frontEnd_.shows[i - 1].blinkOn ? 1 : 0;
  }
  EXPECT_GE(blinkChanges, 4);
}

// Input pushed in reaches the PC only while the run takes the platform's input: not while a
// script runs, not between runs. The buttons keep their PC bits.
TEST_F(PresentingHostTest, PushedInputReachesThePcWhileTheRunTakesIt) {
  EXPECT_EQ(host_.pressKey(HostKey::f1, {}).kind, PcKey::Kind::none);  // no run yet
  uint16_t buttons = 0;
  bool altTyped = true;
  frontEnd_.onPoll = [this](int polls) {
    if (polls == 1) host_.pressKey(HostKey::f1, {});
  };
  frontEnd_.onInputSleep = [&](int sleeps) {
    if (sleeps != 1) return;
    host_.mouseTaken();
    host_.mouseButton(MouseButton::left, true);
    host_.mouseButton(MouseButton::middle, true);
    host_.mouseButton(MouseButton::left, false);
    host_.mouseButton(MouseButton::right, true);
    buttons = machine().buttons;
    host_.mouseFreed();
    altTyped = host_.typeText('x', true, false);  // left Alt: an Alt key, no character
    host_.endRun();
  };
  EXPECT_EQ(host_.run(programMain, {"VORTANEX", "-"}, RunSettings{}), 0);
  EXPECT_EQ(buttons, 6);
  EXPECT_EQ(machine().buttons, 0);
  EXPECT_FALSE(altTyped);

  FakeFrontEnd scriptFrontEnd;
  PresentingHost scriptHost(scriptFrontEnd);
  bool scriptKeyTaken = true;
  scriptHost.scriptScreenshot = [&](const std::string&) {
    scriptKeyTaken = scriptHost.pressKey(HostKey::f1, {}).kind != PcKey::Kind::none ||
                     scriptHost.typeText('q', false, false);
    return true;
  };
  EXPECT_EQ(scriptHost.run(programMain, {"VORTANEX", "-"},
                           scripted("frames 3\nscreenshot a.png\nframes 3\nkey Esc\n", 70, false)),
            0);
  EXPECT_FALSE(scriptKeyTaken);
  EXPECT_EQ(state.computedImages, 6u) << "no key of the platform reached the program";
}

// The show on the host, with a TMPDIR of its own for the show's folder and a folder to keep
// movies in.
class PresentedShowTest : public PresentingHostTest {
 protected:
  void SetUp() override {
    PresentingHostTest::SetUp();
    ASSERT_FALSE(own_.tmpdir().empty());
  }
  // The show of seed, composed movies only, its first movie written.
  std::unique_ptr<ShowRun> startShow(uint64_t seed) {
    std::string error;
    std::unique_ptr<ShowRun> show = ShowRun::startPlaying(seed, "VORTANEX", "", error);
    EXPECT_TRUE(show) << error;
    return show;
  }
  // The titles of the statuses shown while movie i of the show played.
  std::vector<std::string> titlesOfMovie(size_t i) const {
    const size_t end = i + 1 < frontEnd_.movieStatuses.size() ? frontEnd_.movieStatuses[i + 1]
                                                              : frontEnd_.statuses.size();
    std::vector<std::string> titles;
    for (size_t at = frontEnd_.movieStatuses[i]; at < end; ++at) {
      titles.push_back(frontEnd_.statuses[at].second.title);
    }
    return titles;
  }

  testing::OwnTmpdir own_{"/tmp/VX-PRESENTED-SHOW-"};
  const std::string& dir_ = own_.root();
};

// The show plays its movies one after another from the one it has written, each announced to the
// front end, taking no key and showing no text screen (not the PC's at a movie's start nor the
// closing screen), under the show's title; endShow ends it after the movie now playing.
TEST_F(PresentedShowTest, TheMoviesPlayInTurnWithoutInputUnderTheShowsTitle) {
  const std::unique_ptr<ShowRun> show = startShow(5);
  ASSERT_TRUE(show);
  bool keyTaken = false;
  frontEnd_.onPoll = [&](int polls) {
    if (polls == 1)
      keyTaken = keyTaken || host_.pressKey(HostKey::f1, {}).kind != PcKey::Kind::none;
    if (polls < 40) return;
    if (frontEnd_.showMovies.size() == 3) {
      host_.endShow();
    } else {
      host_.endRun();  // the movie ends, the show goes on
    }
  };
  EXPECT_FALSE(host_.showing());
  EXPECT_EQ(host_.runShow(programMain, *show, RunSettings{}), 0);
  EXPECT_FALSE(host_.showing());
  EXPECT_FALSE(keyTaken);
  ASSERT_EQ(frontEnd_.showMovies.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const ShowMovie& movie = frontEnd_.showMovies[i];
    EXPECT_EQ(movie.position, i + 1);
    EXPECT_EQ(movie.composedNumber, i + 1);
    const std::vector<std::string> titles = titlesOfMovie(i);
    ASSERT_FALSE(titles.empty());
    for (const std::string& title : titles) EXPECT_EQ(title, "VORTANEX - show 5: " + movie.title());
  }
  ASSERT_FALSE(frontEnd_.shows.empty());
  for (const ScreenShown& shown : frontEnd_.shows) EXPECT_EQ(shown.mode, VideoMode::graphics);
}

// A next movie whose files cannot be written ends the show there, with the reason on standard
// error and exit code 1 though the movie before it ended well.
TEST_F(PresentedShowTest, AMovieThatCannotBeWrittenEndsTheShowWithExitCodeOne) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "the WebAssembly build's file system takes no file size limit";
#endif
  const std::unique_ptr<ShowRun> show = startShow(5);
  ASSERT_TRUE(show);
  std::optional<testing::FileSizeLimit> limit;
  frontEnd_.onPoll = [&](int polls) {
    if (polls != 20) return;
    limit.emplace(32000);  // the next movie's SHOW.RAW (64000 bytes) does not fit
    ASSERT_TRUE(limit->set());
    host_.endRun();
  };
  ::testing::internal::CaptureStderr();
  const int exitCode = host_.runShow(programMain, *show, RunSettings{});
  const std::string said = ::testing::internal::GetCapturedStderr();
  limit.reset();
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(frontEnd_.showMovies.size(), 1u);
  const std::string start = "vortanex: the show ends: " + dir_ + "/tmp/vortanex-show-";
  const std::string end = "/SHOW.RAW: " + std::string(std::strerror(EFBIG)) + "\n";
  EXPECT_EQ(said.rfind(start, 0), 0u) << said;
  EXPECT_TRUE(said.size() > end.size() &&
              said.compare(said.size() - end.size(), end.size(), end) == 0)
      << said;
}

// Ctrl+F8's keep: the movie now playing as files of its own, the line on standard error and in
// the show's title for ten seconds of the platform's time. No show, no keep.
TEST_F(PresentedShowTest, AKeepIsNotedInTheShowsTitleForTenSeconds) {
  EXPECT_FALSE(host_.keepShowMovie(dir_));
  const std::unique_ptr<ShowRun> show = startShow(9);
  ASSERT_TRUE(show);
  std::optional<double> keptAt;
  bool kept = false;
  frontEnd_.onPoll = [&](int polls) {
    if (polls == 10) {
      kept = host_.keepShowMovie(dir_);
      keptAt = frontEnd_.now;
    }
    if (keptAt && frontEnd_.now > *keptAt + 12.0) host_.endShow();
  };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(host_.runShow(programMain, *show, RunSettings{}), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(kept);
  const std::string line = "kept: vortanex SHOW0001.MOV SHOW0001.PAL SHOW0001.RAW";
#if !defined(__EMSCRIPTEN__)  // standard error is not captured under node
  EXPECT_EQ(said, "vortanex: " + line + "\n");
#else
  (void)said;
#endif
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/SHOW0001.RAW"), 64000u);
  ASSERT_EQ(frontEnd_.showMovies.size(), 1u);
  const std::string title = "VORTANEX - show 9: " + frontEnd_.showMovies[0].title();
  std::optional<double> noted;
  std::optional<double> gone;
  for (const auto& [t, status] : frontEnd_.statuses) {
    if (status.title == title + " - " + line) {
      EXPECT_FALSE(gone) << "the note came back";
      if (!noted) noted = t;
    } else {
      EXPECT_EQ(status.title, title);
      if (noted && !gone) gone = t;
    }
  }
  ASSERT_TRUE(noted && gone);
  EXPECT_GE(*gone - *noted, 10.0);
  EXPECT_LT(*gone - *noted, 10.1);
}

}  // namespace
}  // namespace vx
