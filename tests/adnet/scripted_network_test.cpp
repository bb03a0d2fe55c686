/*
 * Tests a network whose adverts move only when told to. A test plays the game through the advert
 * object and the network through completeLoad, failLoad, open, earnReward and close, which take
 * the advert's id and return false when its state does not allow the event. The results are read
 * from the handlers and from the network's record of calls. The earlier tests leave the delivery
 * at its default; the last two ask for another thread.
 */
#include "adnet/scripted_network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace adnet {
namespace {

using CallKind = ScriptedNetwork::CallKind;
using Delivery = ScriptedNetwork::Delivery;

// Attaches every rewarded handler and records what arrives (single-threaded tests only).
struct RewardedLog {
  std::vector<std::string> events;
  // The handlers keep a pointer to this log, so no event may be delivered to the advert once the
  // log is gone.
  void attach(RewardedAd& ad) {
    ad.setOnLoaded([this] { events.push_back("loaded"); });
    ad.setOnFailedToLoad([this](const AdError& e) { events.push_back("failed:" + e.message); });
    ad.setOnOpening([this] { events.push_back("opening"); });
    ad.setOnFailedToShow(
        [this](const AdError& e) { events.push_back("failedToShow:" + e.message); });
    ad.setOnUserEarnedReward([this](const Reward& r) {
      // The amount is cut to a whole number to keep the text simple: 50 gives "reward:coins:50",
      // and 2.5 would read as 2.
      events.push_back("reward:" + r.type + ":" + std::to_string(static_cast<int>(r.amount)));
    });
    ad.setOnClosed([this] { events.push_back("closed"); });
  }
};

TEST(ScriptedNetworkTest, RewardedLifecycleIsDrivenByHandAndRecorded) {
  ScriptedNetwork net;
  auto ad = net.createRewarded("unit/rewarded");
  RewardedLog log;
  log.attach(*ad);
  ad->load();
  const AdId id = net.latest(AdFormat::Rewarded);
  ASSERT_EQ(id, ad->id());
  EXPECT_TRUE(net.isLoading(id));
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_TRUE(log.events.empty()) << "nothing happens on its own";

  ASSERT_TRUE(net.completeLoad(id));
  EXPECT_TRUE(ad->isLoaded());
  ad->show();
  // The advert is spent by show() itself, before open() reports anything, so the game cannot show
  // it twice while it waits for the opening event.
  EXPECT_FALSE(ad->isLoaded()) << "a shown advert is spent";
  EXPECT_TRUE(net.isShowing(id));
  ASSERT_TRUE(net.open(id));
  ASSERT_TRUE(net.earnReward(id, {"coins", 50}));
  ASSERT_TRUE(net.close(id));
  EXPECT_FALSE(net.isShowing(id));
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"loaded", "opening", "reward:coins:50", "closed"}));

  ad.reset();  // releasing the advert destroys it
  EXPECT_TRUE(net.isDestroyed(id));
  // Only what the game's side asked for is recorded. The completeLoad, open, earnReward and close
  // calls above leave no entry, so the whole lifecycle comes to four.
  const std::vector<CallKind> kinds = {CallKind::Create, CallKind::Load, CallKind::Show,
                                       CallKind::Destroy};
  const auto calls = net.calls();
  ASSERT_EQ(calls.size(), kinds.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, kinds[i]) << i;
    EXPECT_EQ(calls[i].ad, id);
    EXPECT_EQ(calls[i].format, AdFormat::Rewarded);
    EXPECT_EQ(calls[i].adUnitId, "unit/rewarded");
  }
}

TEST(ScriptedNetworkTest, EventsThatDoNotFitTheStateAreRefused) {
  ScriptedNetwork net;
  auto ad = net.createRewarded("r");
  RewardedLog log;
  log.attach(*ad);
  const AdId id = ad->id();
  EXPECT_FALSE(net.completeLoad(id)) << "no load in flight";
  EXPECT_FALSE(net.close(id)) << "not shown";
  EXPECT_FALSE(net.completeLoad(999)) << "unknown advert";
  ad->show();  // not loaded: nothing shown
  EXPECT_FALSE(net.open(id));
  // The record counts calls, not adverts that reached the screen, so a show() that came too early
  // is still there to be found.
  EXPECT_EQ(net.count(CallKind::Show), 1);
  ad->load();
  ASSERT_TRUE(net.failLoad(id, "no fill today"));
  EXPECT_FALSE(net.completeLoad(id)) << "the load is over";
  // The refused calls ran no handlers: the one failure is all that has arrived so far.
  EXPECT_EQ(log.events, (std::vector<std::string>{"failed:no fill today"}));
  ad->load();  // a failed advert may load again
  EXPECT_TRUE(net.completeLoad(id));
  ad->load();  // ignored while loaded
  EXPECT_TRUE(ad->isLoaded());
}

TEST(ScriptedNetworkTest, DestroyedAdvertGetsNoMoreEventsAndDropsItsHandlers) {
  ScriptedNetwork net;
  auto ad = net.createInterstitial("i");
  // Works as a probe: the handler's copy raises the use count to 2, and it falls back to 1 only if
  // destroy() lets go of the handler.
  auto captured = std::make_shared<int>(0);
  int loaded = 0;
  ad->setOnLoaded([&loaded, captured] { ++loaded; });
  ad->load();
  const AdId id = ad->id();
  ad->destroy();
  EXPECT_EQ(captured.use_count(), 1) << "destroy() releases what the handlers captured";
  EXPECT_FALSE(net.completeLoad(id));
  EXPECT_EQ(loaded, 0);
  // Calls on a destroyed advert must be harmless, since the game may still hold the object.
  ad->load();
  ad->show();
  EXPECT_FALSE(ad->isLoaded());
  ad.reset();  // a second destroy records nothing
  EXPECT_EQ(net.count(CallKind::Destroy, AdFormat::Interstitial), 1);
}

TEST(ScriptedNetworkTest, EachRequestOfTheGameCreatesAFreshAdvert) {
  ScriptedNetwork net;
  auto first = net.createInterstitial("i");
  first->load();
  auto second = net.createInterstitial("i");  // replaces the first, still loading
  second->load();
  // The old advert goes after the new one has started loading; its release must not change which
  // advert latest() finds.
  first.reset();
  EXPECT_EQ(net.latest(AdFormat::Interstitial), second->id());
  EXPECT_EQ(net.count(CallKind::Create, AdFormat::Interstitial), 2);
  EXPECT_EQ(net.count(CallKind::Load, AdFormat::Interstitial), 2);
  // No rewarded advert was created, and 0 stands for none.
  EXPECT_EQ(net.latest(AdFormat::Rewarded), 0);
  net.clearCalls();
  EXPECT_TRUE(net.calls().empty());
}

TEST(ScriptedNetworkTest, InitializationReportsTheGivenAdaptersWhenCompleted) {
  // The second state is given as a bare number to check that it reaches the callback unchanged, as
  // the 2 expected below.
  ScriptedNetwork net({{"HouseAds", AdapterState::Ready, ""}, {"Odd", AdapterState{2}, ""}});
  std::vector<std::pair<std::string, int>> seen;
  net.initialize("app-1", [&](const StartupStatus& status) {
    for (const auto& a : status.adapters) seen.emplace_back(a.name, static_cast<int>(a.state));
  });
  EXPECT_EQ(net.count(CallKind::Initialize), 1);
  EXPECT_EQ(net.calls().front().applicationId, "app-1");
  EXPECT_EQ(net.pendingInitializations(), 1);
  // initialize() only stores the callback; it runs inside completeInitialization(), so `seen` can
  // be read right after that call.
  EXPECT_TRUE(seen.empty());
  ASSERT_TRUE(net.completeInitialization());
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"HouseAds", 1}, {"Odd", 2}}));
  EXPECT_FALSE(net.completeInitialization()) << "each callback runs once";
}

TEST(ScriptedNetworkTest, BannerShowsAndHides) {
  ScriptedNetwork net;
  auto banner = net.createBanner("b", AdSize::banner(), AdPosition::Bottom);
  EXPECT_EQ(banner->size(), (AdSize{320, 50}));
  EXPECT_EQ(banner->position(), AdPosition::Bottom);
  banner->load(AdRequest{{"arcade"}});
  // Banners are completed by id through the same call as the full-screen adverts.
  EXPECT_TRUE(net.completeLoad(banner->id()));
  banner->show();
  banner->hide();
  EXPECT_EQ(net.count(CallKind::Show, AdFormat::Banner), 1);
  EXPECT_EQ(net.count(CallKind::Hide, AdFormat::Banner), 1);
}

// Handlers delivered on another thread: the flags they set must be read safely afterwards,
// which ThreadSanitizer checks for this suite.
TEST(ScriptedNetworkThreadTest, EveryEventCanArriveOnAnotherThread) {
  ScriptedNetwork net;
  auto ad = net.createRewarded("r");
  const auto mainThread = std::this_thread::get_id();
  std::atomic<int> offMain{0};
  std::atomic<bool> closed{false}, earned{false};
  auto note = [&] {
    // Counts only deliveries away from the test's thread. Four events are driven below (loaded,
    // opening, reward, closed), so a total of 4 means that none ran here.
    if (std::this_thread::get_id() != mainThread) ++offMain;
  };
  ad->setOnLoaded(note);
  ad->setOnOpening(note);
  ad->setOnUserEarnedReward([&](const Reward&) {
    note();
    earned = true;
  });
  ad->setOnClosed([&] {
    note();
    closed = true;
  });
  ad->load();
  ASSERT_TRUE(net.completeLoad(ad->id(), Delivery::OnOtherThread));
  // Read with no waiting: the driving call returns only after the other thread has delivered, so
  // each step can rely on the one before.
  EXPECT_TRUE(ad->isLoaded());
  ad->show();
  ASSERT_TRUE(net.open(ad->id(), Delivery::OnOtherThread));
  ASSERT_TRUE(net.earnReward(ad->id(), {"coins", 1}, Delivery::OnOtherThread));
  ASSERT_TRUE(net.close(ad->id(), Delivery::OnOtherThread));
  EXPECT_EQ(offMain.load(), 4);
  EXPECT_TRUE(earned.load());
  EXPECT_TRUE(closed.load());
}

TEST(ScriptedNetworkThreadTest, HandlerOnAnotherThreadMayLoadItsAdvertAgain) {
  ScriptedNetwork net;
  auto ad = net.createInterstitial("i");
  // A plain pointer is enough, because the handler runs only while `ad` is still alive in this
  // test.
  InterstitialAd* raw = ad.get();
  ad->setOnFailedToLoad([raw](const AdError&) { raw->load(); });  // a retry
  ad->load();
  // The handler calls load() from the other thread while this call is still in progress. The
  // failed load must already be over by then, or the retry would be ignored, and no lock that
  // load() needs may be held around the handler, or both threads would hang.
  ASSERT_TRUE(net.failLoad(ad->id(), "no fill", Delivery::OnOtherThread));
  EXPECT_TRUE(net.isLoading(ad->id()));
  // One load from the test and one from the retry; the second is left in flight.
  EXPECT_EQ(net.count(CallKind::Load), 2);
}

}  // namespace
}  // namespace adnet
