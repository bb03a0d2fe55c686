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

// One run in a child process (the game's process-wide state is its own), its stdout in `out`.
pid_t startRun(const std::string& dir, const std::string& out) {
  const pid_t child = fork();
  if (child != 0) return child;
  engine::log::setQuiet(true);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!std::freopen(out.c_str(), "w", stdout)) _exit(3);
  app::Options o;
  o.headless = true;
  o.frames = kFrames;
  o.seed = 2024;
  o.autoplay = true;
  o.prefsPath = dir + "/prefs.json";
  o.scriptPath = dir + "/../pauses.txt";
  o.digestEvery = 1;
  o.stats = true;
  const int code = app::runGame(o);
  std::fflush(stdout);
  _exit(code);
}

struct RunLog {
  std::vector<std::string> digests;  // by frame, from frame 1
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
      if (frame == run.digests.size() + 1) run.digests.push_back(hex);
    } else if (!line.empty() && line[0] == '{') {
      run.stats = nlohmann::json::parse(line, nullptr, false);
    }
  }
  return run;
}

// The first frame (from 1) whose digests differ, or 0 when they agree throughout.
uint64_t firstDifference(const RunLog& a, const RunLog& b) {
  const size_t n = std::min(a.digests.size(), b.digests.size());
  for (size_t i = 0; i < n; ++i)
    if (a.digests[i] != b.digests[i]) return i + 1;
  return a.digests.size() == b.digests.size() ? 0 : n + 1;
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
  std::vector<std::string> outs;
  std::vector<pid_t> children;
  for (const char* name : {"first", "second"}) {
    const std::string runDir = dir + "/" + name;
    fs::create_directories(runDir);
    writeText(runDir + "/prefs.json", prefs);
    outs.push_back(runDir + "/out.txt");
    children.push_back(startRun(runDir, outs.back()));
    ASSERT_NE(children.back(), -1);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a run failed (status " << status << ")";
  }
  const RunLog first = readRun(outs[0]), second = readRun(outs[1]);
  ASSERT_EQ(first.digests.size(), kFrames) << "the first run did not print a digest at every frame";
  ASSERT_EQ(second.digests.size(), kFrames);
  for (uint64_t frame = kCompareEvery; frame <= kFrames; frame += kCompareEvery)
    ASSERT_EQ(first.digests[frame - 1], second.digests[frame - 1])
        << "the runs differ at frame " << frame << "; they parted at frame " << firstDifference(first, second);
  // A run that sat on a menu would repeat trivially: these played, died and replayed.
  ASSERT_TRUE(first.stats.is_object() && second.stats.is_object());
  EXPECT_GE(first.stats.value("runs", 0), 5);
  EXPECT_EQ(first.stats.value("runs", 0), second.stats.value("runs", 0));
  EXPECT_EQ(first.stats.value("coins_taken", 0), second.stats.value("coins_taken", 0));
  fs::remove_all(dir);
}

}  // namespace
