#include "adnet/simulated_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adnet/ad_overlay.h"
#include "engine/core/log.h"

namespace adnet {
namespace {

using engine::Vec2;

// Generous: the latencies below are a few milliseconds; this only guards against a hang.
constexpr auto kPatience = std::chrono::seconds(10);
const Vec2 kScreen{540, 960};

AdConfig testConfig(double fillRate) {
  AdConfig c;
  c.applicationId = "test-app";
  c.adUnits = {"test/banner", "test/interstitial", "test/rewarded"};
  c.fillRate = fillRate;
  c.loadLatencyMin = c.loadLatencyMax = 0.002;
  c.rewardedCountdown = 5;
  c.reward = {"coins", 3};
  c.adapters = {{"HouseAds", AdapterState::Ready, ""}, {"Partner", AdapterState::NotReady, ""}};
  c.interstitialCards = {{"Try the new skins!", "Body", "Go", "*"}};
  c.rewardedCards = {{"Power-ups", "Body", "Go", "*"}};
  c.banners = {{"Banner", "Open"}};
  return c;
}

// Collects events from the worker thread; the test thread waits for them with a bound.
class EventLog {
 public:
  std::function<void()> note(std::string name) {
    return [this, name] { add(name); };
  }
  void add(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_events.push_back(name);
    m_threads.push_back(std::this_thread::get_id());
    // Under the lock: a waiter that wakes may end the test and destroy this log at once.
    m_changed.notify_all();
  }
  // Waits until `name` has arrived; false after kPatience.
  bool waitFor(const std::string& name) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kPatience, [&] {
      return std::find(m_events.begin(), m_events.end(), name) != m_events.end();
    });
  }
  bool waitForCount(size_t count) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kPatience, [&] { return m_events.size() >= count; });
  }
  std::vector<std::string> events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
  }
  bool allOffThread(std::thread::id thread) const {
    std::lock_guard lock(m_mutex);
    return std::find(m_threads.begin(), m_threads.end(), thread) == m_threads.end();
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_events;
  std::vector<std::thread::id> m_threads;
};

void attach(RewardedAd& ad, EventLog& log) {
  ad.setOnLoaded(log.note("loaded"));
  ad.setOnFailedToLoad([&log](const AdError& e) {
    log.add(e.code == AdErrorCode::InvalidRequest ? "invalid" : "failed");
  });
  ad.setOnOpening(log.note("opening"));
  ad.setOnFailedToShow([&log](const AdError&) { log.add("failedToShow"); });
  ad.setOnUserEarnedReward([&log](const Reward& r) {
    log.add("reward:" + r.type + ":" + std::to_string(static_cast<int>(r.amount)));
  });
  ad.setOnClosed(log.note("closed"));
}

class AdnetThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::log::setQuiet(true); }
  void TearDown() override { engine::log::setQuiet(false); }
};

TEST_F(AdnetThreadTest, LoadCompletesOnTheWorkerThreadWithFullFill) {
  SimulatedNetwork net(testConfig(1));
  EventLog log;
  auto ad = net.createRewarded("test/rewarded");
  attach(*ad, log);
  ad->load();
  ASSERT_TRUE(log.waitFor("loaded"));
  EXPECT_TRUE(ad->isLoaded());  // already true when the handler ran
  EXPECT_TRUE(log.allOffThread(std::this_thread::get_id()));
  EXPECT_EQ(log.events(), (std::vector<std::string>{"loaded"}));
}

TEST_F(AdnetThreadTest, LoadFailsWithNoFillAndForAWrongAdUnit) {
  SimulatedNetwork empty(testConfig(0));
  EventLog log;
  auto ad = empty.createRewarded("test/rewarded");
  attach(*ad, log);
  ad->load();
  ASSERT_TRUE(log.waitFor("failed"));
  EXPECT_FALSE(ad->isLoaded());

  SimulatedNetwork full(testConfig(1));
  EventLog wrongLog;
  auto wrong = full.createRewarded("test/interstitial");
  attach(*wrong, wrongLog);
  wrong->load();
  ASSERT_TRUE(wrongLog.waitFor("invalid"));
}

// The loads complete on the worker while it is held in another advert's handler, so they are
// all due and waiting when two of the adverts go: however slow this thread is, none of the
// callbacks can come before the destroy and the release.
TEST_F(AdnetThreadTest, DestroyedOrReleasedWhileLoadingGetsNoCallback) {
  SimulatedNetwork net(testConfig(1));
  EventLog log;
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false, release = false;
  auto gate = net.createInterstitial("test/interstitial");
  gate->setOnLoaded([&] {
    std::unique_lock lock(mutex);
    held = true;
    changed.notify_all();
    changed.wait_for(lock, kPatience, [&] { return release; });
  });
  gate->load();
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, kPatience, [&] { return held; }));
  }
  auto destroyed = net.createInterstitial("test/interstitial");
  destroyed->setOnLoaded(log.note("destroyed loaded"));
  auto released = net.createInterstitial("test/interstitial");
  released->setOnLoaded(log.note("released loaded"));
  auto witness = net.createInterstitial("test/interstitial");
  witness->setOnLoaded(log.note("witness loaded"));
  destroyed->load();
  released->load();
  witness->load();  // same latency, queued last: delivered after the other two
  std::this_thread::sleep_for(std::chrono::milliseconds(10));  // all three due (only makes it harder)
  destroyed->destroy();
  released.reset();
  {
    std::lock_guard lock(mutex);
    release = true;
    changed.notify_all();
  }
  ASSERT_TRUE(log.waitFor("witness loaded"));
  EXPECT_EQ(log.events(), (std::vector<std::string>{"witness loaded"}));
  EXPECT_FALSE(destroyed->isLoaded());
  EXPECT_TRUE(witness->isLoaded());
}

// After destroy() returns, no handler of the advert is still running: a handler caught
// mid-way on the worker finishes first. (The sleep only widens the window; nothing is timed.)
TEST_F(AdnetThreadTest, DestroyWaitsForAHandlerRunningOnTheWorker) {
  SimulatedNetwork net(testConfig(1));
  auto ad = net.createInterstitial("test/interstitial");
  std::mutex mutex;
  std::condition_variable entered;
  bool inHandler = false;
  int writtenByHandler = 0;  // plain int: only destroy() orders the write before our read
  ad->setOnLoaded([&] {
    {
      std::lock_guard lock(mutex);
      inHandler = true;
      entered.notify_all();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writtenByHandler = 1;
  });
  ad->load();
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(entered.wait_for(lock, kPatience, [&] { return inHandler; }));
  }
  ad->destroy();
  EXPECT_EQ(writtenByHandler, 1);
}

TEST_F(AdnetThreadTest, HandlerMayReleaseItsOwnAdvert) {
  SimulatedNetwork net(testConfig(1));
  EventLog log;
  std::unique_ptr<InterstitialAd> ad = net.createInterstitial("test/interstitial");
  ad->setOnLoaded([&] {
    ad.reset();  // the main thread does not touch `ad` until "released" arrives
    log.add("released");
  });
  ad->load();
  ASSERT_TRUE(log.waitFor("released"));
  EXPECT_EQ(ad, nullptr);
}

// The configured adapters for this app's id; for any other id every adapter is not ready.
TEST_F(AdnetThreadTest, InitializationReportsTheConfiguredAdaptersForThisAppOnly) {
  struct Case {
    std::string applicationId;
    AdapterState first, second;
  };
  for (const Case& c : {Case{"test-app", AdapterState::Ready, AdapterState::NotReady},
                        Case{"another-app", AdapterState::NotReady, AdapterState::NotReady}}) {
    SCOPED_TRACE(c.applicationId);
    SimulatedNetwork net(testConfig(1));
    std::mutex mutex;
    std::condition_variable done;
    std::vector<AdapterStatus> adapters;
    bool called = false;
    net.initialize(c.applicationId, [&](const StartupStatus& status) {
      std::lock_guard lock(mutex);
      adapters = status.adapters;
      called = true;
      done.notify_all();
    });
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, kPatience, [&] { return called; }));
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[0].name, "HouseAds");
    EXPECT_EQ(adapters[0].state, c.first);
    EXPECT_EQ(adapters[1].state, c.second);
  }
}

// The whole rewarded flow through the overlay, as the game meets it: the main thread drives
// the overlay, every report arrives on the worker.
TEST_F(AdnetThreadTest, ShownRewardedReportsOpeningRewardAndCloseFromTheWorker) {
  SimulatedNetwork net(testConfig(1));
  AdOverlay& overlay = *net.overlay();
  EventLog log;
  auto ad = net.createRewarded("test/rewarded");
  attach(*ad, log);
  ad->load();
  ASSERT_TRUE(log.waitFor("loaded"));
  ad->show();
  ASSERT_TRUE(overlay.isRewardedShowing());
  EXPECT_FALSE(ad->isLoaded());
  ASSERT_TRUE(log.waitFor("opening"));
  for (int i = 0; i < 3; ++i) overlay.update(2.0);
  ASSERT_TRUE(log.waitFor("reward:coins:3"));
  const engine::Rect close = overlay.closeButtonRect(kScreen);
  EXPECT_TRUE(overlay.handleTouch({close.x + close.w / 2, close.y + close.h / 2}, kScreen));
  EXPECT_FALSE(overlay.isShowing());
  ASSERT_TRUE(log.waitFor("closed"));
  EXPECT_EQ(log.events(),
            (std::vector<std::string>{"loaded", "opening", "reward:coins:3", "closed"}));
  EXPECT_TRUE(log.allOffThread(std::this_thread::get_id()));
}

TEST_F(AdnetThreadTest, ShowingAnUnloadedRewardedFailsToShow) {
  SimulatedNetwork net(testConfig(1));
  EventLog log;
  auto ad = net.createRewarded("test/rewarded");
  attach(*ad, log);
  ad->show();
  ASSERT_TRUE(log.waitFor("failedToShow"));
  EXPECT_FALSE(net.overlay()->isShowing());
}

TEST_F(AdnetThreadTest, InterstitialDestroyedWhileShowingLeavesTheScreen) {
  SimulatedNetwork net(testConfig(1));
  EventLog log;
  auto ad = net.createInterstitial("test/interstitial");
  ad->setOnLoaded(log.note("loaded"));
  ad->setOnClosed(log.note("closed"));
  ad->load();
  ASSERT_TRUE(log.waitFor("loaded"));
  ad->show();
  ASSERT_TRUE(net.overlay()->isShowing());
  ad.reset();
  EXPECT_FALSE(net.overlay()->isShowing());
  EXPECT_FALSE(net.overlay()->handleTouch({270, 480}, kScreen));
}

// Fill outcomes of 12 loads, in load order ('+' filled, '-' no fill).
std::string fillPattern(std::uint32_t seed) {
  SimulatedNetwork net(testConfig(0.5));
  net.setSeed(seed);
  constexpr int kLoads = 12;
  EventLog log;
  std::vector<std::unique_ptr<InterstitialAd>> ads;
  for (int i = 0; i < kLoads; ++i) {
    ads.push_back(net.createInterstitial("test/interstitial"));
    ads.back()->setOnLoaded(log.note(std::to_string(i) + "+"));
    ads.back()->setOnFailedToLoad([&log, i](const AdError&) { log.add(std::to_string(i) + "-"); });
    ads.back()->load();
  }
  if (!log.waitForCount(kLoads)) return "timed out";
  std::string pattern(kLoads, '?');
  for (const std::string& e : log.events()) pattern[std::stoul(e)] = e.back();
  return pattern;
}

TEST_F(AdnetThreadTest, SameSeedGivesTheSameFillOutcomes) {
  const std::string first = fillPattern(42);
  EXPECT_EQ(first, fillPattern(42));
  EXPECT_NE(first.find('+'), std::string::npos) << first;
  EXPECT_NE(first.find('-'), std::string::npos) << first;
}

TEST_F(AdnetThreadTest, ShutdownWithEventsInFlightJoinsAndDropsThem) {
  AdConfig config = testConfig(1);
  config.loadLatencyMin = config.loadLatencyMax = 30;  // never due within the test
  auto net = std::make_shared<SimulatedNetwork>(config);
  EventLog log;
  auto ad = net->createRewarded("test/rewarded");
  attach(*ad, log);
  ad->load();
  net->initialize("test-app", [&log](const StartupStatus&) { log.add("init"); });
  setNetwork(net);
  EXPECT_EQ(network(), net);
  setNetwork(nullptr);
  net.reset();  // the last hold: shuts down and joins
  ad->load();   // the advert outlives its network as an inert object
  ad->show();
  EXPECT_TRUE(log.events().empty());
}

}  // namespace
}  // namespace adnet
