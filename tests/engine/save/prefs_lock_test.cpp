// One copy of the game at a time on a prefs file: the lock, who holds it, and its end with
// its process however that ends.
#include "engine/save/prefs_lock.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::PrefsLock;
using State = engine::PrefsLock::State;

class PrefsLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string d = ::testing::TempDir() + "prefs_lock_XXXXXX";
    ASSERT_NE(mkdtemp(d.data()), nullptr);
    dir = d;
    file = (dir / "prefs.json").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::string file;
};

// A copy of the game in a child process takes the lock and holds it until it is killed.
pid_t holdInChild(const std::string& path) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const PrefsLock lock(path);
    const char state = lock.state() == State::Held ? 'h' : 'x';
    if (::write(ready[1], &state, 1) != 1) _exit(1);
    for (;;) pause();
  }
  char state = 0;
  const bool told = ::read(ready[0], &state, 1) == 1;
  close(ready[0]);
  close(ready[1]);
  return told && state == 'h' ? child : -1;
}

TEST_F(PrefsLockTest, OneCopyHoldsItTheNextIsToldWhoAndACrashLetsGo) {
  const pid_t first = holdInChild(file);
  ASSERT_GT(first, 0);
  {
    const PrefsLock second(file);
    EXPECT_EQ(second.state(), State::Taken);
    EXPECT_EQ(second.holder(), "process " + std::to_string(first));
  }
  // A link to the file is the same file: the same lock.
  fs::create_symlink(file, dir / "link.json");
  EXPECT_EQ(PrefsLock((dir / "link.json").string()).state(), State::Taken);

  kill(first, SIGKILL);  // a crash, or kill -9: the kernel lets go
  waitpid(first, nullptr, 0);
  {
    const PrefsLock third(file);
    EXPECT_EQ(third.state(), State::Held);
    EXPECT_EQ(PrefsLock(file).state(), State::Taken) << "held until it is let go";
  }
  EXPECT_EQ(PrefsLock(file).state(), State::Held) << "let go at its end";
  EXPECT_EQ(fs::path(PrefsLock(file).path()), dir / "prefs.json.lock");
  EXPECT_FALSE(fs::exists(file)) << "the progress itself is never touched";
}

// Where no lock can be had, the state says so (the game then saves unguarded, as it would
// without a lock); nothing that is not a regular file is ever taken for the lock file.
TEST_F(PrefsLockTest, WhereNoLockCanBeHadItSaysWhyAndNeverWaits) {
  { std::ofstream(dir / "plain") << "x"; }
  fs::create_directories(dir / "prefs.json.lock");
  ASSERT_EQ(mkfifo((dir / "fifo.json.lock").c_str(), 0600), 0);
  for (const fs::path& prefs : {dir / "plain" / "prefs.json", dir / "prefs.json", dir / "fifo.json"}) {
    const PrefsLock lock(prefs.string());
    EXPECT_EQ(lock.state(), State::Unknown) << prefs;
    EXPECT_NE(lock.problem(), "") << prefs;
  }
  EXPECT_TRUE(fs::is_directory(dir / "prefs.json.lock"));
}

}  // namespace
