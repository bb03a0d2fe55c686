// A headless run is a function of its seed, its saved progress and its input: run twice, it
// goes the same way frame for frame. The bot plays (runs, deaths, continues with the house
// network's videos, replays and their scene loads, saves) with a script pausing now and then,
// and both runs must give the same state digest at every 1,000th frame. When they do not, the
// message names the first frame whose digests differ, which is where the runs parted.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kFrames = 20000;
constexpr uint64_t kCompareEvery = 1000;

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// One run in a child process (the game's process-wide state is its own), from the starting
// progress in `prefs`, its stdout in `out`: `frames` frames, a digest every `every`.
pid_t startRun(const std::string& dir, const std::string& prefs, uint64_t frames, uint64_t every,
               const std::string& out) {
  writeText(dir + "/prefs.json", prefs);
  const pid_t child = fork();
  if (child != 0) return child;
  engine::log::setQuiet(true);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!std::freopen(out.c_str(), "w", stdout)) _exit(3);
  app::Options o;
  o.headless = true;
  o.frames = frames;
  o.seed = 2024;
  o.autoplay = true;
  o.prefsPath = dir + "/prefs.json";
  o.scriptPath = dir + "/../pauses.txt";
  o.digestEvery = every;
  o.stats = true;
  const int code = app::runGame(o);
  std::fflush(stdout);
  _exit(code);
}

struct RunLog {
  std::map<uint64_t, std::string> digests;  // by frame
  nlohmann::json stats;
};

RunLog readRun(const std::string& out) {
  RunLog run;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("digest ", 0) == 0) {
      std::istringstream fields(line.substr(7));
      uint64_t frame = 0;
      std::string hex;
      fields >> frame >> hex;
      run.digests[frame] = hex;
    } else if (!line.empty() && line[0] == '{') {
      run.stats = nlohmann::json::parse(line, nullptr, false);
    }
  }
  return run;
}

// Both runs side by side, as children; their logs, or none when one failed.
std::vector<RunLog> runTwice(const std::string& dir, const std::string& prefs, uint64_t frames, uint64_t every) {
  std::vector<std::string> outs;
  std::vector<pid_t> children;
  for (const char* name : {"first", "second"}) {
    const std::string runDir = dir + "/" + name;
    fs::create_directories(runDir);
    outs.push_back(runDir + "/out.txt");
    children.push_back(startRun(runDir, prefs, frames, every, outs.back()));
  }
  bool ok = true;
  for (pid_t child : children) {
    int status = 0;
    ok = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
  }
  if (!ok) return {};
  return {readRun(outs[0]), readRun(outs[1])};
}

// The first frame (from 1) whose digests differ, or 0 when they agree.
uint64_t firstDifference(const RunLog& a, const RunLog& b) {
  for (const auto& [frame, digest] : a.digests) {
    auto other = b.digests.find(frame);
    if (other == b.digests.end() || other->second != digest) return frame;
  }
  return a.digests.size() == b.digests.size() ? 0 : a.digests.size() + 1;
}

TEST(RepeatableRuns, TheSameSeedPrefsAndScriptGiveTheSameRunFrameForFrame) {
  std::string dir = ::testing::TempDir() + "repeatable_runs_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  // Endless runs past the tutorial, with charges of every power-up, so a run meets all three.
  const std::string prefs =
      R"({"m_boostpowerupstatus": 1, "m_coinmagnetstatus": 1, "m_shieldpowerupstatus": 1,
          "m_instructiondone": 1, "m_higestcoins": 40, "m_gamemode": 1,
          "m_boostpoweruptime": 4, "m_coinpoweruptime": 4, "m_shieldpoweruptime": 4})";
  // Pauses and resumes (the time scale at 0 while real time goes on), and a few taps of a
  // player's own among the bot's.
  writeText(dir + "/pauses.txt",
            "20 key Escape\n21.5 key Escape\n95 tap 100 700\n95.4 tap 440 700\n"
            "260 key Escape\n263 key Escape\n500 key Escape\n500.2 key Escape\n");
  const std::vector<RunLog> runs = runTwice(dir, prefs, kFrames, kCompareEvery);
  ASSERT_EQ(runs.size(), 2u) << "a run failed";
  const RunLog &first = runs[0], &second = runs[1];
  ASSERT_EQ(first.digests.size(), kFrames / kCompareEvery) << "a digest every 1,000 frames";
  const uint64_t differs = firstDifference(first, second);
  if (differs != 0) {
    // Played again up to there with a digest at every frame, to name where they parted.
    const std::vector<RunLog> again = runTwice(dir, prefs, differs, 1);
    ASSERT_EQ(again.size(), 2u);
    FAIL() << "the runs differ at frame " << differs << "; they parted at frame " << firstDifference(again[0], again[1]);
  }
  // A run that sat on a menu would repeat trivially: these played, died and replayed, and
  // watched the house network's videos to continue (its loads timed on the game's clock).
  ASSERT_TRUE(first.stats.is_object() && second.stats.is_object());
  std::ifstream log(dir + "/first/updraft.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("CONTINUE AFTER WATCHING AD"), std::string::npos) << "no run was continued after a video";
  EXPECT_GE(first.stats.value("runs", 0), 5);
  EXPECT_EQ(first.stats.value("runs", 0), second.stats.value("runs", 0));
  EXPECT_EQ(first.stats.value("coins_taken", 0), second.stats.value("coins_taken", 0));
  fs::remove_all(dir);
}

}  // namespace
