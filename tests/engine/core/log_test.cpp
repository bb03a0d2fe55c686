// The log: information for the file, warnings and errors for the terminal as well, every line
// on the terminal when verbose; a file kept under its size cap; the capture for tests.

#include "engine/core/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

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

// Runs `check` in a child process and gives its exit code: -1 when it has not ended within
// `seconds` (it is killed then), so a call that would wait for ever fails the test instead.
int inChild(const std::function<int()>& check, double seconds = 20) {
  const pid_t child = fork();
  if (child == 0) _exit(check());
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

// What sits at the log's path and is not a regular file is left alone, and opening never
// waits: a FIFO would hold the game at start until someone read it (or hand its lines to
// whoever does), a device may act on being opened.
TEST_F(LogTest, NothingButARegularFileIsOpenedAndTheOpenNeverWaits) {
  fs::create_directories(dir_);
  const fs::path fifo = dir_ / "fifo.log", folder = dir_ / "folder.log";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(folder);
  for (bool reader : {false, true}) {
    for (const fs::path& at : {fifo, folder, fs::path("/dev/null")}) {
      SCOPED_TRACE(at.string() + (reader ? ", with a reader on the FIFO" : ""));
      const int readEnd = reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
      const int code = inChild([&] {
        log::setQuiet(true);
        log::startCapture();
        if (log::openFile(at.string())) return 1;
        log::info("Right");
        const auto lines = log::captured();
        return lines.size() == 2 && lines[0].find("not a regular file") != std::string::npos ? 0 : 2;
      });
      EXPECT_EQ(code, 0);
      if (readEnd >= 0) {
        char c;
        EXPECT_LE(::read(readEnd, &c, 1), 0) << "nothing reaches the FIFO";
        ::close(readEnd);
      }
    }
  }
}

// Past a file-size limit (ulimit -f) a write fails: the log says so once, stops writing the
// file and goes on on the terminal; the game never notices. (The game ignores SIGXFSZ, which
// would otherwise end it at the first write past the limit.)
TEST_F(LogTest, AWriteThatFailsIsSaidOnceAndTheLogGoesOnWithoutTheFile) {
  fs::create_directories(dir_);
  const fs::path file = dir_ / "updraft.log";
  constexpr rlim_t kLimit = 300;
  const int code = inChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kLimit, kLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    log::setQuiet(true);
    log::startCapture();
    if (!log::openFile(file.string())) return 11;
    for (int i = 0; i < 100; ++i) log::info("line " + std::to_string(i));
    int said = 0;
    for (const std::string& line : log::captured())
      if (line == "log: cannot write " + file.string() + " (" + std::strerror(EFBIG) + "); logging to the terminal only")
        ++said;
    if (said != 1) return 12;
    if (log::filePath() != "") return 13;
    return log::contains("line 99") ? 0 : 14;
  });
  EXPECT_EQ(code, 0);
  EXPECT_LE(fs::file_size(file), kLimit);
  EXPECT_NE(readAll(file).find("info: line 0\n"), std::string::npos);
}

// The log goes beside the saved progress only in a folder of ours, beside a file of ours.
TEST_F(LogTest, ALogIsPlacedBesideAFileOnlyInAFolderOfOurs) {
  fs::create_directories(dir_ / "own");
  { std::ofstream(dir_ / "own" / "prefs.json") << "{}"; }
  fs::create_directories(dir_ / "shared");
  fs::permissions(dir_ / "shared", fs::perms::all);
  fs::create_directories(dir_ / "theirs");
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown((dir_ / "theirs").c_str(), 65534, 65534), 0);
  }
  fs::create_directories(dir_ / "own" / "folder.json");
  ASSERT_EQ(mkfifo((dir_ / "own" / "fifo.json").c_str(), 0600), 0);
  struct Case {
    fs::path data;
    std::string expected;
  };
  std::vector<Case> cases = {
      {dir_ / "own" / "prefs.json", (dir_ / "own" / "updraft.log").string()},
      {dir_ / "own" / "new" / "deeper" / "prefs.json", (dir_ / "own" / "new" / "deeper" / "updraft.log").string()},
      {"/dev/null", ""},
      {dir_ / "own" / "folder.json", ""},
      {dir_ / "own" / "fifo.json", ""},
      {dir_ / "shared" / "prefs.json", ""},
  };
  if (root) cases.push_back({dir_ / "theirs" / "prefs.json", ""});
  for (const Case& c : cases) EXPECT_EQ(log::fileBeside(c.data.string(), "updraft.log"), c.expected) << c.data;
  EXPECT_TRUE(fs::is_directory(dir_ / "own" / "new" / "deeper"));
}

}  // namespace
}  // namespace engine
