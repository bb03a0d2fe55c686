// The house network delivering on the main loop (the browser's way, with no thread): the same
// events in the same order, each at the first deliverDue() at or after its time, on the
// calling thread; through the engine, at the start of a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adnet/ad_overlay.h"
#include "adnet/engine_bridge.h"
#include "adnet/simulated_network.h"
#include "app/app_hooks.h"
#include "engine/core/log.h"
#include "tests/support/test_world.h"

namespace adnet {
namespace {

using Clock = std::chrono::steady_clock;
using Delivery = SimulatedNetwork::Delivery;

Clock::duration secondsOf(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

AdConfig testConfig(double latency) {
  AdConfig c;
  c.applicationId = "test-app";
  c.adUnits = {"test/banner", "test/interstitial", "test/rewarded"};
  c.fillRate = 1;
  c.loadLatencyMin = c.loadLatencyMax = latency;
  c.rewardedCountdown = 5;
  c.reward = {"coins", 3};
  c.adapters = {{"HouseAds", AdapterState::Ready, ""}};
  c.rewardedCards = {{"Power-ups", "Body", "Go", "*"}};
  return c;
}

// Handlers note what arrived and on which thread.
struct Events {
  std::vector<std::string> names;
  std::vector<std::thread::id> threads;
  std::function<void()> note(std::string name) {
    return [this, name] { add(name); };
  }
  void add(const std::string& name) {
    names.push_back(name);
    threads.push_back(std::this_thread::get_id());
  }
  bool allHere() const {
    for (auto t : threads)
      if (t != std::this_thread::get_id()) return false;
    return true;
  }
};

void attach(RewardedAd& ad, Events& events) {
  ad.setOnLoaded(events.note("loaded"));
  ad.setOnFailedToLoad([&events](const AdError&) { events.add("failed"); });
  ad.setOnOpening(events.note("opening"));
  ad.setOnFailedToShow([&events](const AdError&) { events.add("failedToShow"); });
  ad.setOnUserEarnedReward([&events](const Reward&) { events.add("reward"); });
  ad.setOnClosed(events.note("closed"));
}

class MainLoopDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::log::setQuiet(true); }
  void TearDown() override {
    setNetwork(nullptr);
    engine::log::setQuiet(false);
  }
};

TEST_F(MainLoopDeliveryTest, ALoadCompletesAtTheFirstDeliveryAfterItsLatencyOnTheCallingThread) {
  for (double latency : {0.25, 1.5}) {
    SCOPED_TRACE(latency);
    SimulatedNetwork net(testConfig(latency), Delivery::MainLoop);
    EXPECT_EQ(net.delivery(), Delivery::MainLoop);
    Events events;
    auto ad = net.createRewarded("test/rewarded");
    attach(*ad, events);
    ad->load();
    const Clock::time_point loadedAt = Clock::now();
    net.deliverDueAt(loadedAt + secondsOf(latency * 0.8));
    EXPECT_TRUE(events.names.empty()) << "not due yet";
    EXPECT_FALSE(ad->isLoaded());
    net.deliverDueAt(loadedAt + secondsOf(latency * 1.2));
    EXPECT_EQ(events.names, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_TRUE(events.allHere());
  }
}

TEST_F(MainLoopDeliveryTest, TheRewardedFlowArrivesInOrderOneDeliveryAtATime) {
  SimulatedNetwork net(testConfig(0), Delivery::MainLoop);
  AdOverlay& overlay = *net.overlay();
  const engine::Vec2 screen{540, 960};
  Events events;
  auto ad = net.createRewarded("test/rewarded");
  attach(*ad, events);
  bool started = false;
  net.initialize("test-app", [&](const StartupStatus&) { started = true; });
  ad->load();
  net.deliverDue();
  EXPECT_TRUE(started);
  ASSERT_EQ(events.names, (std::vector<std::string>{"loaded"}));
  ad->show();
  EXPECT_EQ(events.names.size(), 1u) << "opening waits for the next delivery";
  net.deliverDue();
  EXPECT_EQ(events.names.back(), "opening");
  for (int i = 0; i < 3; ++i) overlay.update(2.0);
  net.deliverDue();
  EXPECT_EQ(events.names.back(), "reward");
  const engine::Rect close = overlay.closeButtonRect(screen);
  ASSERT_TRUE(overlay.handleTouch({close.x + close.w / 2, close.y + close.h / 2}, screen));
  net.deliverDue();
  EXPECT_EQ(events.names, (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
  EXPECT_TRUE(events.allHere());
}

TEST_F(MainLoopDeliveryTest, ShutdownDropsWhatWasNotDeliveredAndAWorkerNetworkIgnoresTheCall) {
  SimulatedNetwork net(testConfig(0.1), Delivery::MainLoop);
  Events events;
  auto ad = net.createRewarded("test/rewarded");
  attach(*ad, events);
  ad->load();
  net.shutdown();
  net.deliverDueAt(Clock::now() + std::chrono::hours(1));
  EXPECT_TRUE(events.names.empty());

  // A worker network delivers by itself; deliverDue on it runs nothing on this thread.
  AdConfig slow = testConfig(30);
  SimulatedNetwork worker(slow);
  Events others;
  auto other = worker.createRewarded("test/rewarded");
  attach(*other, others);
  other->load();
  worker.deliverDueAt(Clock::now() + std::chrono::hours(1));
  EXPECT_TRUE(others.names.empty());
}

// Through the engine: the bridge delivers at the start of a frame, before the game's scripts.
TEST_F(MainLoopDeliveryTest, TheEngineBridgeDeliversAtTheStartOfEachFrame) {
  testing_support::TestWorld tw;
  auto net = std::make_shared<SimulatedNetwork>(testConfig(0), Delivery::MainLoop);
  setNetwork(net);
  installOverlay(tw.engine());
  Events events;
  auto ad = net->createRewarded("test/rewarded");
  attach(*ad, events);
  ad->load();
  EXPECT_TRUE(events.names.empty());
  tw.step();
  EXPECT_EQ(events.names, (std::vector<std::string>{"loaded"}));
  EXPECT_TRUE(events.allHere());
}

TEST_F(MainLoopDeliveryTest, TheAppChoosesTheDeliveryItIsAskedFor) {
  for (bool onMainLoop : {false, true}) {
    SCOPED_TRACE(onMainLoop);
    testing_support::TestWorld tw;
    app::AppHooks hooks;
    hooks.advertsOnMainLoop = onMainLoop;
    app::installAppHooks(tw.engine(), hooks);
    auto* sim = dynamic_cast<SimulatedNetwork*>(network().get());
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->delivery(), onMainLoop ? Delivery::MainLoop : Delivery::WorkerThread);
  }
}

// A headless run's network: its time is the game's real time, which advances with the frames,
// so a load completes after its latency in frames of the game, however fast they run, and at
// the same frame in every run.
TEST_F(MainLoopDeliveryTest, OnTheGameClockALoadCompletesByTheFramesAtTheSameFrameEveryRun) {
  std::vector<int> outcomeFrames;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    testing_support::TestWorld tw;
    app::AppHooks hooks;
    hooks.advertsOnGameClock = true;
    app::installAppHooks(tw.engine(), hooks);
    auto* sim = dynamic_cast<SimulatedNetwork*>(network().get());
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->delivery(), Delivery::MainLoop);
    const double earliest = sim->config().loadLatencyMin, latest = sim->config().loadLatencyMax;
    Events events;
    auto ad = sim->createRewarded(sim->config().adUnits.rewarded);
    attach(*ad, events);
    tw.step();
    const double loadedAt = tw.clock().realTime();
    ad->load();
    // Frames as fast as the machine goes: far less wall time than the latency.
    while (events.names.empty() && tw.clock().realTime() < loadedAt + latest + 0.1) tw.step();
    ASSERT_EQ(events.names.size(), 1u) << "no outcome within the longest latency of game time";
    const double waited = tw.clock().realTime() - loadedAt;
    EXPECT_GE(waited, earliest);
    EXPECT_LE(waited, latest + 2.0 / tw.clock().targetFrameRate());
    EXPECT_TRUE(events.allHere());
    outcomeFrames.push_back(static_cast<int>(tw.clock().frameCount()));
  }
  EXPECT_EQ(outcomeFrames[0], outcomeFrames[1]);
}

}  // namespace
}  // namespace adnet
