// The log: information for the file, warnings and errors for the terminal as well, every line
// on the terminal when verbose; a file kept under its size cap; the capture for tests.

#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("updraft_log_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    log::setQuiet(false);
    log::setVerbose(false);
  }
  void TearDown() override {
    log::closeFile();
    log::setQuiet(true);
    log::setVerbose(false);
    log::stopCapture();
    fs::remove_all(dir_);
  }
  // What the terminal shows while `f` runs.
  template <class F>
  std::string terminal(F f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
  }
  fs::path dir_;
};

TEST_F(LogTest, TheTerminalShowsWarningsAndErrorsAndEverythingWhenVerbose) {
  struct Case {
    bool verbose, quiet;
    const char* shown;
  };
  for (const Case& c : {Case{false, false, "careful\nbroken\n"}, Case{true, false, "Right\ncareful\nbroken\n"},
                        Case{true, true, ""}}) {
    log::setVerbose(c.verbose);
    log::setQuiet(c.quiet);
    EXPECT_EQ(terminal([] {
                log::info("Right");
                log::warn("careful");
                log::error("broken");
              }),
              c.shown)
        << "verbose " << c.verbose << " quiet " << c.quiet;
  }
}

TEST_F(LogTest, TheFileGetsEveryLineWithItsLevelAndTheCaptureEveryText) {
  log::setQuiet(true);
  log::startCapture();
  ASSERT_TRUE(log::openFile((dir_ / "deep" / "updraft.log").string()));
  EXPECT_EQ(log::filePath(), (dir_ / "deep" / "updraft.log").string());
  log::info("SHIED START");
  log::warn("sprite x not found");
  log::error("scene y cannot be read");
  log::closeFile();
  const std::string text = readAll(dir_ / "deep" / "updraft.log");
  EXPECT_NE(text.find("info: SHIED START\n"), std::string::npos) << text;
  EXPECT_NE(text.find("warning: sprite x not found\n"), std::string::npos) << text;
  EXPECT_NE(text.find("error: scene y cannot be read\n"), std::string::npos) << text;
  EXPECT_TRUE(log::contains("SHIED START"));
  ASSERT_EQ(log::capturedEntries().size(), 3u);
  EXPECT_EQ(log::capturedEntries()[1].level, log::Level::Warning);
  EXPECT_EQ(log::captured()[2], "scene y cannot be read");
}

// A long run never grows the file past its cap: the full file moves to .1 and a fresh one
// starts; the newest lines are always in the file.
TEST_F(LogTest, TheFileStaysUnderItsCap) {
  log::setQuiet(true);
  const fs::path file = dir_ / "updraft.log";
  constexpr size_t kCap = 400;
  ASSERT_TRUE(log::openFile(file.string(), kCap));
  for (int i = 0; i < 200; ++i) log::info("Left " + std::to_string(i));
  log::closeFile();
  EXPECT_LE(fs::file_size(file), kCap);
  EXPECT_LE(fs::file_size(dir_ / "updraft.log.1"), kCap);
  EXPECT_NE(readAll(file).find("info: Left 199\n"), std::string::npos);
  // An old file already past the cap is moved aside when the game starts.
  { std::ofstream(file, std::ios::app) << std::string(kCap, 'x'); }
  ASSERT_TRUE(log::openFile(file.string(), kCap));
  log::info("fresh");
  log::closeFile();
  EXPECT_EQ(readAll(file).find('x'), std::string::npos);
}

// A link planted where the log goes is not followed: nothing is written to its target.
TEST_F(LogTest, ALinkAtTheLogsPlaceIsNotFollowed) {
  log::setQuiet(true);
  fs::create_directories(dir_);
  const fs::path target = dir_ / "precious.txt", link = dir_ / "updraft.log";
  { std::ofstream(target) << "keep"; }
  fs::create_symlink(target, link);
  EXPECT_FALSE(log::openFile(link.string()));
  log::info("Right");
  EXPECT_EQ(readAll(target), "keep");
  EXPECT_EQ(log::filePath(), "");
}

}  // namespace
}  // namespace engine
