// SIGTERM, SIGINT and SIGHUP end the game as a normal quit does, in every mode: the progress
// is saved. The game runs in a child process here, exactly as `updraft` would run it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;

// The signals a process catches, from /proc (bit n-1 for signal n).
unsigned long long caughtSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  return 0;
}

bool catches(pid_t pid, int sig) { return (caughtSignals(pid) >> (sig - 1)) & 1; }

// Waits for the child to end; kills it and returns -1 if it does not within `seconds`.
int waitFor(pid_t child, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

TEST(StopSignals, EndTheGameAsAQuitDoesAndSaveTheProgressInEveryMode) {
  struct Case {
    const char* name;
    int sig;
    bool window;
    bool twice = false;  // the same signal again 2 ms later, as `timeout` sends it
  };
  const Case cases[] = {
      {"headless SIGTERM", SIGTERM, false},
      {"headless SIGINT", SIGINT, false},
      {"headless SIGHUP", SIGHUP, false},
      {"window SIGTERM", SIGTERM, true},
      {"window SIGHUP", SIGHUP, true},
      {"headless SIGTERM twice", SIGTERM, false, true},
      {"window SIGTERM twice", SIGTERM, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = ::testing::TempDir() + "stop_signals_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string prefs = dir + "/prefs.json";
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // The main scene without taps: nothing saves on its own, but the power-up store writes its
      // starting set at the start. Only a quit writes it to the file.
      engine::log::setQuiet(true);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      app::Options o;
      o.headless = !c.window;
      o.scene = "Main";
      o.prefsPath = prefs;
      o.noAds = true;
      _exit(app::runGame(o));
    }
    // Signal it once it catches all three and has had time for a few frames.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(catches(child, SIGTERM) && catches(child, SIGINT) && catches(child, SIGHUP)) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(prefs)) << "nothing is saved before the signal";
    kill(child, c.sig);
    if (c.twice) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the first is in hand, the quit under way
      kill(child, c.sig);
    }
    const int status = waitFor(child, 20);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "ended by the signal instead of quitting (status " << status << ")";
    std::ifstream in(prefs);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json saved;
    ASSERT_NO_THROW(saved = nlohmann::json::parse(text.str())) << "no progress saved: \"" << text.str() << "\"";
    EXPECT_EQ(saved.value("m_coinmagnetstatus", 0), -1);
    fs::remove_all(dir);
  }
}

}  // namespace
