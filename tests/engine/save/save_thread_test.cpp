// Saving in the background (FilePrefs::saveInBackground, engine/save/save_worker.h): a save
// returns before the disk has the file, the states are written in order with the newest
// winning, a quit waits for the save under way, and a failure there leaves the values unsaved
// for the next save. The disk here is the real one, with a gate before each sync that the test
// opens when it has looked.
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/save/prefs.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The real disk, but each sync waits until the test opens the gate (or, so that a store that
// wrongly saves in the caller's thread cannot hang the test, until a long while has gone by).
// It keeps every file's bytes as they were written, in order.
class GatedDisk : public engine::PrefsDisk {
 public:
  std::string createNew(const std::string& path, int& handle, bool& taken) override {
    return real_->createNew(path, handle, taken);
  }
  std::string write(int handle, const std::string& bytes) override {
    {
      std::lock_guard lock(mutex_);
      if (failWrites_ > 0) {
        --failWrites_;
        return "the disk is full";
      }
      written_.push_back(bytes);
    }
    return real_->write(handle, bytes);
  }
  std::string sync(int handle) override {
    std::unique_lock lock(mutex_);
    ++syncsWaiting_;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(20), [&] { return open_; });
    --syncsWaiting_;
    lock.unlock();
    return real_->sync(handle);
  }
  std::string close(int handle) override { return real_->close(handle); }
  std::string rename(const std::string& from, const std::string& to) override { return real_->rename(from, to); }
  std::string syncFolder(const std::string& folder) override { return real_->syncFolder(folder); }
  void remove(const std::string& path) override { real_->remove(path); }

  void openGate() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  bool gateOpen() {
    std::lock_guard lock(mutex_);
    return open_;
  }
  // Waits until a save stands at the gate.
  void awaitSyncAtGate() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return syncsWaiting_ > 0; });
  }
  void failNextWrites(int n) {
    std::lock_guard lock(mutex_);
    failWrites_ = n;
  }
  std::vector<json> writtenStates() {
    std::lock_guard lock(mutex_);
    std::vector<json> out;
    for (const std::string& w : written_) out.push_back(json::parse(w));
    return out;
  }

 private:
  std::shared_ptr<engine::PrefsDisk> real_ = engine::PrefsDisk::real();
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int syncsWaiting_ = 0;
  int failWrites_ = 0;
  std::vector<std::string> written_;
};

class SaveThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "save_thread_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    file = dir / "prefs.json";
    engine::log::setQuiet(true);
    engine::log::startCapture();
  }
  void TearDown() override {
    engine::log::stopCapture();
    engine::log::setQuiet(false);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir, file;
};

TEST_F(SaveThreadTest, ASaveReturnsBeforeTheDiskHasTheFileAndTheWaitEndsWithIt) {
  auto disk = std::make_shared<GatedDisk>();
  engine::FilePrefs p(file.string(), disk);
  p.saveInBackground();
  p.write("m_higestcoins", 120);
  EXPECT_TRUE(p.save());
  EXPECT_FALSE(disk->gateOpen()) << "the save waited for the disk";
  EXPECT_FALSE(p.hasUnsavedChanges()) << "handed over: nothing for the next save to add";
  disk->awaitSyncAtGate();
  EXPECT_FALSE(fs::exists(file)) << "not in place before its sync";
  disk->openGate();
  p.waitForSaves();
  EXPECT_EQ(json::parse(readText(file)), (json{{"m_higestcoins", 120}}));
  EXPECT_TRUE(engine::log::captured().empty());
}

TEST_F(SaveThreadTest, StatesAreWrittenInOrderAndTheNewestWins) {
  auto disk = std::make_shared<GatedDisk>();
  engine::FilePrefs p(file.string(), disk);
  p.saveInBackground();
  p.write("a", 1);
  p.save();
  disk->awaitSyncAtGate();  // the first state is being written
  for (int v : {2, 3, 4}) {  // each replaces the one before it while they wait
    p.write("a", v);
    p.write("b", v * 10);
    p.save();
  }
  disk->openGate();
  p.waitForSaves();
  const std::vector<json> written = disk->writtenStates();
  EXPECT_EQ(written, (std::vector<json>{{{"a", 1}}, {{"a", 4}, {"b", 40}}}));
  EXPECT_EQ(json::parse(readText(file)), (json{{"a", 4}, {"b", 40}}));
  // A store opened afterwards reads the newest state.
  EXPECT_EQ(engine::FilePrefs(file.string()).read("b"), 40);
}

TEST_F(SaveThreadTest, AFailedSaveLeavesTheValuesUnsavedAndTheNextSaveWritesThem) {
  auto disk = std::make_shared<GatedDisk>();
  disk->openGate();
  engine::FilePrefs p(file.string(), disk);
  p.saveInBackground();
  disk->failNextWrites(1);
  p.write("m_levelnumber", 7);
  EXPECT_TRUE(p.save());
  p.waitForSaves();
  EXPECT_TRUE(p.hasUnsavedChanges());
  EXPECT_FALSE(fs::exists(file));
  const auto lines = engine::log::captured();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cannot save " + file.string() + ": the disk is full"), std::string::npos) << lines[0];
  p.save();
  p.waitForSaves();
  EXPECT_FALSE(p.hasUnsavedChanges());
  EXPECT_EQ(json::parse(readText(file)), (json{{"m_levelnumber", 7}}));
}

// The game's quit (Engine::shutdown) ends with the progress in the file, though the disk is
// slow and the save was handed to the worker.
TEST_F(SaveThreadTest, AQuitWaitsForTheSaveUnderWay) {
  auto disk = std::make_shared<GatedDisk>();
  testing_support::TestWorld tw;
  auto prefs = std::make_unique<engine::FilePrefs>(file.string(), disk);
  prefs->saveInBackground();
  tw.engine().setPrefs(std::move(prefs));
  tw.prefs().write("m_distancetraveled", 345);
  tw.step();
  std::atomic<bool> quitDone{false};
  std::thread quit([&] {
    tw.engine().shutdown();
    quitDone = true;
  });
  disk->awaitSyncAtGate();
  // Given every chance to return, the quit still waits while the disk holds the save.
  for (int i = 0; i < 50 && !quitDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(quitDone) << "the quit did not wait for the disk";
  disk->openGate();
  quit.join();
  EXPECT_EQ(json::parse(readText(file)), (json{{"m_distancetraveled", 345}}));
}

}  // namespace
