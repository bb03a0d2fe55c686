// The game's own files when the machine is against it: a file-size limit, a --prefs that is
// no file of ours. The game runs in a child process here, as `updraft` would run it.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/save/prefs_lock.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class GameFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string d = ::testing::TempDir() + "game_files_XXXXXX";
    ASSERT_NE(mkdtemp(d.data()), nullptr);
    dir = d;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Runs a short headless game on `prefs` in a child process, after `prepare` has run in it;
  // gives its wait status, with what it said on the terminal in `terminal`.
  int runGame(const std::string& prefs, const std::function<void()>& prepare, std::string& terminal) {
    const fs::path said = dir / "terminal.txt";
    const pid_t child = fork();
    if (child == 0) {
      const int out = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 2);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
      prepare();
      app::Options o;
      o.headless = true;
      o.frames = 20;
      o.scene = "Main";
      o.prefsPath = prefs;
      o.noAds = true;
      _exit(app::runGame(o));
    }
    int status = 0;
    waitpid(child, &status, 0);
    terminal = readText(said);
    return status;
  }

  fs::path dir;
};

// Past a file-size limit a write fails instead of ending the game: the log says so and goes on
// on the terminal, a save that cannot be written is said and leaves the old file whole, and
// the quit's save still runs.
TEST_F(GameFilesTest, AFileSizeLimitIsSurvivedAndTheQuitStillSaves) {
  constexpr rlim_t kLimit = 4096;
  json manyKeys = json::object();
  for (int i = 0; manyKeys.dump(2).size() < 2 * kLimit; ++i) manyKeys["kept_" + std::to_string(i)] = i;
  const struct {
    const char* name;
    bool bigProgress;  // the progress itself is past the limit, so its save cannot be written
  } cases[] = {{"the log passes the limit", false}, {"the progress passes the limit", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path own = dir / c.name, prefs = own / "prefs.json", log = own / "updraft.log";
    fs::create_directories(own);
    { std::ofstream(log) << std::string(kLimit - 10, '.') << '\n'; }  // the first line passes the limit
    if (c.bigProgress) std::ofstream(prefs) << manyKeys.dump(2);
    std::string terminal;
    const int status = runGame(prefs.string(), [&] {
      const rlimit limit{kLimit, kLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }, terminal);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << terminal;
    EXPECT_NE(terminal.find("log: cannot write " + log.string() + " (File too large)"), std::string::npos) << terminal;
    json saved;
    ASSERT_NO_THROW(saved = json::parse(readText(prefs))) << readText(prefs).substr(0, 200);
    if (c.bigProgress) {
      EXPECT_EQ(saved, manyKeys) << "the old file stays whole";
      EXPECT_NE(terminal.find("prefs: cannot save " + prefs.string()), std::string::npos) << terminal;
      EXPECT_NE(terminal.find("File too large"), std::string::npos) << terminal;
    } else {
      EXPECT_EQ(saved.value("m_coinmagnetstatus", 0), -1) << "the power-up store's starting set, saved at quit";
    }
  }
}

// The log file goes beside the progress only in a folder of ours: a --prefs of /dev/null puts
// it beside the default progress, never in /dev.
TEST_F(GameFilesTest, TheLogGoesBesideTheProgressOnlyInAFolderOfOurs) {
  const bool devLogWasThere = fs::exists("/dev/updraft.log");
  const fs::path own = dir / "own";
  fs::create_directories(own);
  const struct {
    std::string prefs;
    fs::path log;
  } cases[] = {
      {(own / "prefs.json").string(), own / "updraft.log"},
      {"/dev/null", dir / "data" / "updraft" / "updraft.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefs);
    std::string terminal;
    const int status = runGame(c.prefs, [] {}, terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << terminal;
    EXPECT_NE(readText(c.log).find("info: "), std::string::npos) << c.log;
  }
  if (!devLogWasThere && fs::exists("/dev/updraft.log")) {
    ADD_FAILURE() << "the log was written in /dev";
    fs::remove("/dev/updraft.log");
  }
}

// Two copies of the game on one progress file would each save what they read at start plus
// their own play, the last to save wiping the other's coins. The second copy says so at start
// and plays on without saving; once the first has gone, a copy saves again.
TEST_F(GameFilesTest, ASecondCopyOnOneProgressFileSaysSoAndNeverSaves) {
  const fs::path prefs = dir / "prefs.json";
  const std::string firstCopys = "{\"m_higestcoins\": 4248}\n";
  { std::ofstream(prefs) << firstCopys; }
  std::string terminal;
  {
    const engine::PrefsLock first(prefs.string());  // the first copy, still playing
    ASSERT_EQ(first.state(), engine::PrefsLock::State::Held);
    const int status = runGame(prefs.string(), [] {}, terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << terminal;
    EXPECT_NE(terminal.find("prefs: " + prefs.string() + ": in use by another copy of the game (process " +
                            std::to_string(getpid()) + "); this copy plays on without saving its progress"),
              std::string::npos)
        << terminal;
    EXPECT_EQ(readText(prefs), firstCopys) << "the second copy saved over the first's progress";
  }
  const int status = runGame(prefs.string(), [] {}, terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << terminal;
  const json saved = json::parse(readText(prefs));
  EXPECT_EQ(saved.value("m_higestcoins", 0), 4248);
  EXPECT_EQ(saved.value("m_coinmagnetstatus", 0), -1) << "saved at quit";
  EXPECT_EQ(terminal.find("another copy"), std::string::npos) << terminal;
}

}  // namespace
