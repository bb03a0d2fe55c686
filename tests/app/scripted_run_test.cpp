// A headless run that ends with its script ends only after the script's last action has been
// applied. The game runs in a child process here, exactly as `updraft --headless --script FILE`
// would run it, and the test reads what it saved and logged.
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

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ScriptedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ::testing::TempDir() + "scripted_run_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the game headless on a first start with `script`; the child's exit status, or -1 when
  // it did not end within a minute.
  int run(const std::string& script) {
    std::ofstream(dir + "/script.txt") << script;
    const pid_t child = fork();
    if (child == -1) return -1;
    if (child == 0) {
      engine::log::setQuiet(true);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      app::Options o;
      o.headless = true;
      o.prefsPath = dir + "/prefs.json";
      o.scriptPath = dir + "/script.txt";
      o.noAds = true;
      _exit(app::runGame(o));
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
      if (waitpid(child, &status, WNOHANG) == child) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
  }
  nlohmann::json saved() {
    nlohmann::json j;
    try {
      j = nlohmann::json::parse(readFile(dir + "/prefs.json"));
    } catch (const std::exception&) {
    }
    return j;
  }
  std::string log() { return readFile(dir + "/updraft.log"); }

  std::string dir;
};

TEST_F(ScriptedRunTest, AScriptOfOnePressEndsWithThePressApplied) {
  const int status = run("1 press VolumeButton\n");
  ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(saved().value("m_volumekey", -1), 0) << "the sound (on at a first start) is off";
}

// The README's example: the last press, Resume, is clicked before the run ends.
TEST_F(ScriptedRunTest, TheReadmesPauseAndResumeExampleEndsResumed) {
  const int status = run(
      "0.5 press EndlessModeButton\n"
      "1 press PlayButton\n"
      "2 tap 400 700\n"
      "3 press PauseButton\n"
      "4 press ResumeButton\n");
  ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  const std::string lines = log();
  const size_t paused = lines.find("Paused");
  ASSERT_NE(paused, std::string::npos) << lines;
  EXPECT_NE(lines.find("Resume", paused), std::string::npos) << "the run ended paused";
}

}  // namespace
