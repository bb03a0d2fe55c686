/*
 * Drives AdsScript through whole advert lifetimes against a scripted network, where a load,
 * opening, reward, failure or close happens when the test says so. Network callbacks leave flags
 * behind, and the next world.step() turns them into events on e_adsmeassage and into requests for
 * the next advert. The tests therefore act on the network, check that nothing has been heard yet,
 * step a frame and then check events, log lines and recorded network calls. Separate groups cover
 * adverts switched off, the single instance that survives scene reloads, the developer keys and
 * callbacks that arrive on another thread.
 */
#include "game/ads/AdsScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "adnet/ad_config.h"
#include "adnet/scripted_network.h"
#include "engine/core/assets.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/core/clock.h"
#include "tests/support/test_world.h"

namespace game {
namespace {

using adnet::AdFormat;
using adnet::AdId;
using adnet::ScriptedNetwork;
using CallKind = ScriptedNetwork::CallKind;
using Delivery = ScriptedNetwork::Delivery;

// What a listener of e_adsmeassage saw, and where and when.
struct Heard {
  AdsScript::m_adstype type;
  std::string placement;
  // Not part of the event: read from the live instance while the listener runs, because the next
  // rewarded video may change it later.
  bool properlyWatched;
  std::thread::id thread;
  uint64_t frame;
};

class AdsScriptTest : public ::testing::Test {
 protected:
  // The network has to be in place before the first frame of an AdsScript, since that frame
  // already initialises it and requests adverts.
  void SetUp() override {
    adnet::setNetwork(net);
    engine::log::startCapture();
  }

  void TearDown() override { engine::log::stopCapture(); }

  // An AdsScript on a fresh object; `disableads` is its scene setting.
  AdsScript* addAds(bool disableads = false) {
    // Setting the field after add() is still early enough, because the component asks nothing of
    // the network before its first frame.
    auto* ads = world.world().createObject("Ads")->add<AdsScript>();
    if (disableads) ads->m_disableads = true;
    return ads;
  }

  // The usual start: the service has run its first frame and both adverts are loaded.
  AdsScript* startWithLoadedAdverts() {
    AdsScript* ads = addAds();
    world.step();
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot be used
    // in a function that returns a pointer.
    EXPECT_TRUE(net->completeLoad(latestRewarded()));
    EXPECT_TRUE(net->completeLoad(latestInterstitial()));
    return ads;
  }

  // Records each event as it is delivered. The thread and the frame number are taken inside the
  // callback, so a test can prove where and when the hand-off ran. Tests that expect silence call
  // this too, as an empty list means nothing without a subscriber.
  void listen() {
    AdsScript::e_adsmeassage.subscribe(this, [this](AdsScript::m_adstype type, std::string placement) {
      heard.push_back({type, placement, AdsScript::Instance->m_adproperwatched.load(),
                       std::this_thread::get_id(), world.clock().frameCount()});
    });
  }

  // The answer changes as soon as a successor is created. A test that follows one advert past its
  // hand-off has to keep the id from before the step.
  AdId latestRewarded() const { return net->latest(AdFormat::Rewarded); }
  AdId latestInterstitial() const { return net->latest(AdFormat::Interstitial); }
  int created(AdFormat format) const { return net->count(CallKind::Create, format); }
  static bool logged(const std::string& line) { return engine::log::contains(line); }
  // Counts lines equal to the whole text, for messages that are expected more than once.
  static int timesLogged(const std::string& line) {
    const auto lines = engine::log::captured();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  // Shows the loaded rewarded video for `kind` and lets the network play it to its close.
  void watchRewarded(AdsScript& ads, AdsScript::m_adstype kind, bool toTheEnd,
                     Delivery delivery = Delivery::OnCaller) {
    // Show, open, optional reward, close: the order a real viewing has. No frame is stepped here,
    // so the result is still waiting when this returns and the caller must step to have it handed
    // off. A failed ASSERT leaves just this helper, not the calling test.
    ads._ShowRewardedAds(kind);
    const AdId ad = latestRewarded();
    ASSERT_TRUE(net->isShowing(ad));
    ASSERT_TRUE(net->open(ad, delivery));
    if (toTheEnd) {
      ASSERT_TRUE(net->earnReward(ad, {"coins", 1}, delivery));
    }
    ASSERT_TRUE(net->close(ad, delivery));
  }

  testing_support::TestWorld world;
  // Three adapters for the start-up log: one ready, one not ready, and one whose raw state value 2
  // must produce no line at all.
  std::shared_ptr<ScriptedNetwork> net = std::make_shared<ScriptedNetwork>(
      std::vector<adnet::AdapterStatus>{{"HouseAds", adnet::AdapterState::Ready, ""},
                                        {"VideoPartner", adnet::AdapterState::NotReady, ""},
                                        {"Odd", adnet::AdapterState{2}, ""}});
  std::vector<Heard> heard;
};

// ---- start-up and settings ----

TEST_F(AdsScriptTest, FirstFrameInitialisesAndRequestsBothAdvertsWithTheIdsOfAdsJson) {
  // The expected ids are read from the same configuration the component uses, so editing the
  // shipped ids does not break the test.
  const adnet::AdConfigResult shipped = adnet::loadAdConfig();
  ASSERT_TRUE(shipped.ok()) << shipped.error;
  addAds();
  EXPECT_TRUE(net->calls().empty()) << "nothing before the first frame";
  world.step();

  const auto calls = net->calls();
  // One initialisation, then a create and a load for the interstitial and the same pair for the
  // rewarded video: 1 + 2 + 2 = 5. The positions checked below depend on this order.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].kind, CallKind::Initialize);
  EXPECT_EQ(calls[0].applicationId, shipped.config.applicationId);
  EXPECT_EQ(calls[1].kind, CallKind::Create);
  EXPECT_EQ(calls[1].format, AdFormat::Interstitial);
  EXPECT_EQ(calls[1].adUnitId, shipped.config.adUnits.interstitial);
  EXPECT_EQ(calls[2].kind, CallKind::Load);
  EXPECT_EQ(calls[3].kind, CallKind::Create);
  EXPECT_EQ(calls[3].format, AdFormat::Rewarded);
  EXPECT_EQ(calls[3].adUnitId, shipped.config.adUnits.rewarded);
  EXPECT_EQ(calls[4].kind, CallKind::Load);

  // Initialisation is completed only now, after both loads were recorded: the requests do not wait
  // for it.
  ASSERT_TRUE(net->completeInitialization(Delivery::OnOtherThread));
  EXPECT_TRUE(logged("Adapter: HouseAds is initialized."));
  EXPECT_TRUE(logged("Adapter: VideoPartner not ready."));
  for (const std::string& line : engine::log::captured())
    EXPECT_EQ(line.find("Odd"), std::string::npos) << "an unknown state logs nothing: " << line;
}

TEST_F(AdsScriptTest, BannerUsesItsAdUnitAndIsShownAtTheBottom) {
  AdsScript* ads = startWithLoadedAdverts();
  ads->_ReqestBanner();
  const AdId banner = net->latest(AdFormat::Banner);
  ASSERT_NE(banner, 0);
  // Requesting a banner ends with create, load and show, so the create call, which carries the ad
  // unit, is third from the end.
  EXPECT_EQ(net->calls()[net->calls().size() - 3].adUnitId, adnet::loadAdConfig().config.adUnits.banner);
  EXPECT_EQ(net->count(CallKind::Load, AdFormat::Banner), 1);
  EXPECT_EQ(net->count(CallKind::Show, AdFormat::Banner), 1);
  EXPECT_TRUE(logged("Banner Has been shown"));
}

// ---- the rewarded video's request guard ----

TEST_F(AdsScriptTest, RewardedIsRequestedOnceUntilItIsShownAndClosed) {
  AdsScript* ads = addAds();
  world.step();
  ASSERT_EQ(created(AdFormat::Rewarded), 1);

  // The query fails for two reported reasons: the guard refuses a second request, and the advert
  // is not loaded yet.
  EXPECT_FALSE(ads->_CheckRewardedIsReady()) << "still loading";
  EXPECT_TRUE(logged("AllReady Requested"));
  EXPECT_TRUE(logged("rewarded not ready"));
  // Showing a video that is still loading must neither reach the network as a show nor start
  // another load.
  ads->_ShowRewardedAds(AdsScript::m_oncountinue);
  EXPECT_EQ(created(AdFormat::Rewarded), 1) << "the guard holds while the first one loads";
  EXPECT_EQ(net->count(CallKind::Show), 0);

  ASSERT_TRUE(net->completeLoad(latestRewarded(), Delivery::OnOtherThread));
  EXPECT_TRUE(ads->_CheckRewardedIsReady());
  EXPECT_TRUE(logged("rewarded ready"));

  listen();
  watchRewarded(*ads, AdsScript::m_oncountinue, true);
  engine::log::startCapture();
  // The close has been reported but no frame has run. The spent video is not ready, and the guard
  // still blocks a replacement, so the count stays at 1.
  EXPECT_FALSE(ads->_CheckRewardedIsReady()) << "shown and closed, not yet handed off";
  EXPECT_EQ(created(AdFormat::Rewarded), 1);
  // This single frame raises the event, clears the guard and starts the second request.
  world.step();
  EXPECT_EQ(created(AdFormat::Rewarded), 2) << "the hand-off clears the guard and requests the next";
  EXPECT_TRUE(net->isLoading(latestRewarded()));
  EXPECT_TRUE(logged("proper watched ads status  ;True"));
  EXPECT_TRUE(logged("m_oncountinueON EVENRT FIRE rewardedVideo"));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].type, AdsScript::m_oncountinue);
  EXPECT_EQ(heard[0].placement, "rewardedVideo");
}

// One failed load must not end rewarded videos for the rest of the app's life: the next
// readiness query after the failure asks for a new one.
TEST_F(AdsScriptTest, FailedRewardedLoadReleasesTheGuardAtTheNextFrame) {
  AdsScript* ads = addAds();
  world.step();
  listen();
  // Reported from another thread, so the guard can be released only when the following step picks
  // the failure up.
  ASSERT_TRUE(net->failLoad(latestRewarded(), "No fill", Delivery::OnOtherThread));
  world.step();
  engine::log::startCapture();

  EXPECT_FALSE(ads->_CheckRewardedIsReady());
  EXPECT_FALSE(logged("AllReady Requested"));
  // The query above made this request itself: it still answers false, but the guard no longer
  // stops it from asking for a new video.
  EXPECT_EQ(created(AdFormat::Rewarded), 2);
  const AdId second = latestRewarded();
  EXPECT_TRUE(net->isLoading(second));
  // Relies on ids being handed out in sequence. The first frame creates the interstitial as n and
  // the rewarded video as n + 1, so the replacement is n + 2 and the one before it is the failed
  // video.
  EXPECT_TRUE(net->isDestroyed(second - 1)) << "the failed advert is released";

  ASSERT_TRUE(net->completeLoad(second));
  EXPECT_TRUE(ads->_CheckRewardedIsReady());
  EXPECT_TRUE(heard.empty()) << "a failed load raises nothing";
}

TEST_F(AdsScriptTest, RewardedThatFailsToShowRaisesNothing) {
  AdsScript* ads = startWithLoadedAdverts();
  listen();
  ads->_ShowRewardedAds(AdsScript::m_getcoinsforpowerup);
  ASSERT_TRUE(net->failToShow(latestRewarded()));
  // Several frames, so that an event arriving late would be noticed as well.
  world.step(3);
  EXPECT_TRUE(heard.empty());
  // The kind was stored when the show was asked for, and the failure does not put the old one
  // back.
  EXPECT_EQ(ads->m_typeofads, AdsScript::m_getcoinsforpowerup);
}

// A video that fails to show is spent: without releasing the guard, no continue or coin video
// would ever be offered again. The release happens on the main thread, at the next frame.
TEST_F(AdsScriptTest, RewardedThatFailsToShowReleasesTheGuardAtTheNextFrame) {
  AdsScript* ads = startWithLoadedAdverts();
  ads->_ShowRewardedAds(AdsScript::m_oncountinue);
  const AdId spent = latestRewarded();
  ASSERT_TRUE(net->failToShow(spent, "Failed to show", Delivery::OnOtherThread));
  EXPECT_EQ(ads->m_rewardedshowfailures, 0) << "the callback only sets a flag";
  world.step();
  EXPECT_EQ(ads->m_rewardedshowfailures, 1);
  // Capture restarts here so that the absence check below is about this query alone.
  engine::log::startCapture();
  EXPECT_FALSE(ads->_CheckRewardedIsReady());
  EXPECT_FALSE(logged("AllReady Requested"));
  EXPECT_EQ(created(AdFormat::Rewarded), 2) << "a fresh video is requested";
  ASSERT_TRUE(net->completeLoad(latestRewarded()));
  EXPECT_TRUE(ads->_CheckRewardedIsReady());
  // Further frames must not see the same failure again, which would happen if the flag were not
  // cleared when it is counted.
  world.step(2);
  EXPECT_EQ(ads->m_rewardedshowfailures, 1) << "counted once";
}

// ---- properly watched ----

TEST_F(AdsScriptTest, ProperlyWatchedOnlyWhenTheRewardCameAfterOpening) {
  // The order of these steps is what is tested: the third case has the same two steps as the
  // first, reversed, and must give the opposite result.
  enum Step { Open, Earn };
  struct Case {
    const char* name;
    std::vector<Step> before_close;
    bool properlyWatched;
  };
  const Case cases[] = {
      {"watched to the end", {Open, Earn}, true},
      {"closed early", {Open}, false},
      {"reward reported before opening", {Earn, Open}, false},
  };
  AdsScript* ads = startWithLoadedAdverts();
  listen();
  // One AdsScript goes through all the cases. The early close follows a fully watched video, so it
  // also proves that an earlier true result does not carry over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    engine::log::startCapture();
    // In the first round the advert is already loaded and the right side is not evaluated. In
    // later rounds the latest video is the successor requested by the previous step, still
    // loading, so it is completed here.
    ASSERT_TRUE(net->isLoaded(latestRewarded()) || net->completeLoad(latestRewarded()));
    ads->_ShowRewardedAds(AdsScript::m_oncountinue);
    const AdId ad = latestRewarded();
    for (Step s : c.before_close) {
      ASSERT_TRUE(s == Open ? net->open(ad) : net->earnReward(ad));
    }
    ASSERT_TRUE(net->close(ad));
    // Delivers the result and also requests the video that the next round will use.
    world.step();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].properlyWatched, c.properlyWatched);
    EXPECT_TRUE(logged(std::string("proper watched ads status  ;") + (c.properlyWatched ? "True" : "False")));
  }
}

// ---- interstitial ----

TEST_F(AdsScriptTest, InterstitialCloseIsReportedWithWhateverKindIsSetAndReloads) {
  AdsScript* ads = startWithLoadedAdverts();
  listen();
  // Leaves m_getcoinsforpowerup behind in m_typeofads. Showing an interstitial takes no kind of
  // its own, so this leftover is what its event will carry.
  watchRewarded(*ads, AdsScript::m_getcoinsforpowerup, true);
  world.step();
  ASSERT_EQ(heard.size(), 1u);

  ASSERT_TRUE(ads->_IsInterstialReady());
  ads->_ShowInterstial();
  // Kept before the close, because after the step the latest interstitial is the replacement.
  const AdId shown = latestInterstitial();
  ASSERT_TRUE(net->isShowing(shown));
  ASSERT_TRUE(net->open(shown));
  ASSERT_TRUE(net->close(shown));
  EXPECT_TRUE(logged("Interstial Closed"));
  world.step();

  // The first entry is the rewarded result from above, the second is the interstitial's.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].type, AdsScript::m_getcoinsforpowerup) << "nobody set m_typeofads in between";
  EXPECT_EQ(heard[1].placement, "Interstial");
  EXPECT_TRUE(logged("m_getcoinsforpowerupON EVENRT FIRE Interstial"));
  EXPECT_EQ(timesLogged("Interstial Closed"), 2) << "once by the callback, once by the hand-off";
  EXPECT_TRUE(net->isDestroyed(shown));
  EXPECT_NE(latestInterstitial(), shown);
  EXPECT_TRUE(net->isLoading(latestInterstitial()));
}

// A listener may ask for the next advert at once (a second continue, another replay): by the
// time it hears of a closed advert, that one is released and the next one is loading.
TEST_F(AdsScriptTest, ListenersHearOfAClosedAdvertOnceItsSuccessorIsLoading) {
  struct Case {
    const char* name;
    AdFormat format;
  };
  const Case cases[] = {{"rewarded", AdFormat::Rewarded}, {"interstitial", AdFormat::Interstitial}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The listener of the previous round refers to that round's local variables, so it has to go
    // before another event can be raised.
    AdsScript::e_adsmeassage.clear();
    AdsScript* ads = startWithLoadedAdverts();
    const AdId shown = net->latest(c.format);
    struct Seen {
      bool shownReleased = false, nextLoading = false;
    };
    std::vector<Seen> seen;
    // The network is sampled inside the callback. Looking after the step would show a released
    // advert and a loading successor even if the event had been raised too early.
    AdsScript::e_adsmeassage.subscribe(this, [&](AdsScript::m_adstype, std::string) {
      const AdId next = net->latest(c.format);
      // Comparing the ids matters: without a successor, the latest advert would still be the one
      // just shown.
      seen.push_back({net->isDestroyed(shown), next != shown && net->isLoading(next)});
    });
    if (c.format == AdFormat::Rewarded) {
      watchRewarded(*ads, AdsScript::m_oncountinue, true);
    } else {
      ads->_ShowInterstial();
      ASSERT_TRUE(net->close(shown));
    }
    world.step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].shownReleased);
    EXPECT_TRUE(seen[0].nextLoading);
    // Just one instance may live at a time, so this one must be gone before the next round adds
    // its own, which would otherwise remove itself.
    world.world().destroy(&ads->object());
    world.step();
  }
}

TEST_F(AdsScriptTest, ScreensSetTheKindBeforeAnInterstitial) {
  AdsScript* ads = startWithLoadedAdverts();
  listen();
  // Set by hand because _ShowInterstial takes no kind; the value waits in this field until the
  // close is handed off.
  ads->m_typeofads = AdsScript::m_replay;
  ads->_ShowInterstial();
  ASSERT_TRUE(net->close(latestInterstitial()));
  world.step();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].type, AdsScript::m_replay);
  EXPECT_TRUE(logged("m_replayON EVENRT FIRE Interstial"));
}

TEST_F(AdsScriptTest, UnloadedInterstitialIsRequestedAgainByEveryQueryAndShow) {
  AdsScript* ads = addAds();
  world.step();
  EXPECT_FALSE(ads->_IsInterstialReady());
  ads->_ShowInterstial();
  // One from the first frame, one from the query and one from the show make 3.
  EXPECT_EQ(created(AdFormat::Interstitial), 3) << "no guard: each starts a new load";
  // With the first pair as n and n + 1, the query creates n + 2 and the show n + 3, so this is the
  // query's advert, released when the show replaced it.
  EXPECT_TRUE(net->isDestroyed(latestInterstitial() - 1));
  EXPECT_EQ(net->count(CallKind::Show), 0);
}

TEST_F(AdsScriptTest, HandOffWithoutListenersStillReloadsButLogsNoEvent) {
  AdsScript* ads = startWithLoadedAdverts();
  watchRewarded(*ads, AdsScript::m_oncountinue, true);
  ads->_ShowInterstial();
  ASSERT_TRUE(net->close(latestInterstitial()));
  // Both closes are pending at this point, and one frame handles the two of them.
  world.step();
  // The starting request plus the successor: reloading must not depend on somebody listening.
  EXPECT_EQ(created(AdFormat::Rewarded), 2);
  EXPECT_EQ(created(AdFormat::Interstitial), 2);
  for (const std::string& line : engine::log::captured())
    EXPECT_EQ(line.find("ON EVENRT FIRE"), std::string::npos) << line;
}

// ---- adverts off ----

// Every query false, every show and request ignored, m_typeofads untouched, nothing asked of
// the network, no event; developer key Y does nothing either.
void expectEverythingOff(testing_support::TestWorld& world, ScriptedNetwork& net, AdsScript& ads,
                         const std::vector<Heard>& heard) {
  EXPECT_TRUE(ads._CheckForNoads());
  // Chosen to differ from the m_oncountinue passed to the show below, so a refused show that
  // stored its kind anyway would be seen.
  ads.m_typeofads = AdsScript::m_home;
  EXPECT_FALSE(ads._CheckRewardedIsReady());
  EXPECT_FALSE(ads._IsInterstialReady());
  ads._ShowRewardedAds(AdsScript::m_oncountinue);
  ads._ShowInterstial();
  ads._RequestRewardedVideo();
  ads._RequestInterstial();
  ads._ReqestBanner();
  // Developer keys are switched on so that the key really gets through, and only the adverts-off
  // setting can be what stops it.
  world.input().setDevKeysEnabled(true);
  world.input().injectKey("Y");
  world.step(2);
  EXPECT_EQ(ads.m_typeofads, AdsScript::m_home) << "a refused show leaves the kind alone";
  // Both callers have already run the first frame, so this also proves that the network was never
  // initialised.
  EXPECT_TRUE(net.calls().empty()) << "nothing reaches the network";
  EXPECT_TRUE(heard.empty());
}

TEST_F(AdsScriptTest, AdvertsOffBySceneSetting) {
  AdsScript* ads = addAds(true);
  listen();
  world.step();
  expectEverythingOff(world, *net, *ads, heard);
}

TEST_F(AdsScriptTest, AdvertsOffByTheCommandLine) {
  // A static switch set before the component exists. The scene setting stays false, so this alone
  // must turn adverts off.
  AdsScript::_ForceNoAds(true);
  AdsScript* ads = addAds(false);
  listen();
  world.step();
  expectEverythingOff(world, *net, *ads, heard);
}

// ---- one instance for the app ----

// Writes a small scene holding an AdsScript with its ids set, under a scratch assets folder.
class AdsSceneTest : public AdsScriptTest {
 protected:
  // The base fixture goes first, since it installs the network that the loaded scene will talk to.
  void SetUp() override {
    AdsScriptTest::SetUp();
    // The name has to match the "type" string in the scene below, or the loader could not create
    // the component.
    world.world().registry().add<AdsScript>("AdsScript");
    // Process id and fixture address keep test processes that run side by side out of each other's
    // folder.
    root = std::filesystem::temp_directory_path() /
           ("updraft_ads_" + std::to_string(::getpid()) + "_" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(root / "scenes");
    // The temporary stream is closed at the end of this statement, so the scene is completely
    // written before a test loads it. Floor is a plain object that shows what a reload does to the
    // rest of the scene.
    std::ofstream(root / "scenes" / "AdsScene.json") << R"({"objects": [
      {"name": "Ads", "components": [{"type": "AdsScript", "m_appid": "scene-app",
        "m_bannerid": "scene/banner", "m_interstialid": "scene/interstitial",
        "m_rewardedvideoid": "scene/rewarded", "m_rewardedplacement": "sceneVideo"}]},
      {"name": "Floor"}]})";
    // Remembered before it is replaced, because the asset root is global and would otherwise stay
    // on a deleted folder for later tests.
    previousRoot = engine::assets::root();
    engine::assets::setRoot(root.string());
  }
  void TearDown() override {
    engine::assets::setRoot(previousRoot);
    std::filesystem::remove_all(root);
    AdsScriptTest::TearDown();
  }

  // Looks at root objects alone; the comparison adds 1 for each match.
  int objectsNamed(const std::string& name) {
    int n = 0;
    for (engine::SceneObject* r : world.world().roots()) n += r->name() == name;
    return n;
  }

  std::filesystem::path root;
  std::string previousRoot;
};

TEST_F(AdsSceneTest, SceneSetIdsAndPlacementAreUsed) {
  ASSERT_TRUE(world.world().loadSceneNow("AdsScene"));
  world.step();
  const auto calls = net->calls();
  // Index 3 is the highest one read below: initialise, interstitial create and load, then the
  // rewarded create.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0].applicationId, "scene-app");
  EXPECT_EQ(calls[1].adUnitId, "scene/interstitial");
  EXPECT_EQ(calls[3].adUnitId, "scene/rewarded");

  // The scene's placement label is the one a rewarded result carries: the screens compare them.
  AdsScript* ads = AdsScript::Instance.get();
  // The scene start does not go through startWithLoadedAdverts(), so the load is completed by hand
  // before the video can be shown.
  ASSERT_TRUE(net->completeLoad(latestRewarded()));
  listen();
  watchRewarded(*ads, AdsScript::m_oncountinue, true);
  world.step();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].placement, "sceneVideo");
}

TEST_F(AdsSceneTest, ReloadedScenesCopyRemovesItselfAndLeavesTheFirstAlone) {
  ASSERT_TRUE(world.world().loadSceneNow("AdsScene"));
  world.step();
  AdsScript* first = AdsScript::Instance.get();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(net->completeLoad(latestRewarded()));
  ASSERT_TRUE(net->completeLoad(latestInterstitial()));
  listen();
  // Empties the record, so that any call found after the reload must have come from it.
  net->clearCalls();

  world.world().loadScene("AdsScene");  // a replay: at the end of this frame
  // The load happens at the end of the first of these frames; the others give the copy time to
  // start and to remove itself.
  world.step(3);

  EXPECT_EQ(AdsScript::Instance.get(), first);
  // The first object outlived the reload and the copy did not, while Floor was replaced by its new
  // self, so both counts are 1.
  EXPECT_EQ(objectsNamed("Ads"), 1) << "the copy removed itself";
  EXPECT_EQ(objectsNamed("Floor"), 1);
  EXPECT_TRUE(net->calls().empty()) << "the copy initialised and requested nothing";
  // The adverts loaded before the reload are still usable: the copy neither replaced nor released
  // them.
  EXPECT_TRUE(first->_CheckRewardedIsReady());
  EXPECT_TRUE(first->_IsInterstialReady());

  watchRewarded(*first, AdsScript::m_oncountinue, true);
  world.step();
  ASSERT_EQ(heard.size(), 1u) << "the first one's listeners are still there";
}

// ---- developer keys ----

TEST_F(AdsScriptTest, YWithNoInterstitialRequestsOneAndShowsNothing) {
  addAds();
  world.step();
  // Remembered so the test can see that the later key press replaces this advert while it is still
  // loading.
  const AdId loading = latestInterstitial();
  world.input().injectKey("Y");
  world.step(2);  // the press, then the release
  EXPECT_EQ(created(AdFormat::Interstitial), 1) << "developer keys are off without --dev-keys";

  world.input().setDevKeysEnabled(true);
  world.input().injectKey("Y");
  world.step(2);
  // The key does the same as a show without a loaded advert: it starts a new load and shows
  // nothing.
  EXPECT_EQ(created(AdFormat::Interstitial), 2);
  EXPECT_TRUE(net->isDestroyed(loading));
  EXPECT_EQ(net->count(CallKind::Show), 0);

  ASSERT_TRUE(net->completeLoad(latestInterstitial()));
  world.input().injectKey("Y");
  // One frame is enough here, as the show happens on the press and no further press follows.
  world.step();
  EXPECT_TRUE(net->isShowing(latestInterstitial())) << "a loaded one is shown";
}

TEST_F(AdsScriptTest, ITogglesTheTimeScale) {
  addAds();
  world.step();
  world.input().setDevKeysEnabled(true);
  // Starts from a value that is neither of the two toggle states. The key takes 0.5 to 1, then 1
  // to 0, then 0 back to 1: a scale of exactly 1 pauses, the others tried here return to 1.
  world.clock().setTimeScale(0.5f);
  for (float expected : {1.0f, 0.0f, 1.0f}) {
    world.input().injectKey("I");
    // The second frame releases the key, so the next round counts as a new press.
    world.step(2);
    EXPECT_EQ(world.clock().timeScale(), expected);
  }
}

// ---- the hand-off across threads ----

class AdsScriptThreadTest : public AdsScriptTest {};

TEST_F(AdsScriptThreadTest, CloseOnTheNetworkThreadIsHandedOffInTheNextFrameOnTheMainThread) {
  AdsScript* ads = startWithLoadedAdverts();
  listen();
  const std::thread::id mainThread = std::this_thread::get_id();
  watchRewarded(*ads, AdsScript::m_oncountinue, true, Delivery::OnOtherThread);
  // Checked before any frame has run: the callbacks themselves write these lines, on the thread
  // that delivers them.
  EXPECT_TRUE(logged("Rewarded Earn"));
  EXPECT_TRUE(logged("RewardedVideo Closed"));
  EXPECT_TRUE(heard.empty()) << "the callback only set a flag";

  // Worked out before the step, so the event must come in the very next frame and not in a later
  // one.
  const uint64_t nextFrame = world.clock().frameCount() + 1;
  world.step();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].thread, mainThread);
  EXPECT_EQ(heard[0].frame, nextFrame);
  EXPECT_TRUE(heard[0].properlyWatched);
  // A flag that stayed set would raise the event again in these frames.
  world.step(3);
  EXPECT_EQ(heard.size(), 1u) << "one event per finished advert";
}

TEST_F(AdsScriptThreadTest, TwoClosesInOneFrameGiveTwoEventsRewardedFirst) {
  AdsScript* ads = startWithLoadedAdverts();
  listen();
  const std::thread::id mainThread = std::this_thread::get_id();
  // Shown first, so that the rewarded show which follows is the last to set the kind.
  ads->_ShowInterstial();
  // Fixes the id now, for the close below.
  const AdId interstitial = latestInterstitial();
  watchRewarded(*ads, AdsScript::m_oncountinue, false, Delivery::OnOtherThread);
  // The interstitial closes first, yet the rewarded result is handed off first.
  ASSERT_TRUE(net->close(interstitial, Delivery::OnOtherThread));

  const uint64_t nextFrame = world.clock().frameCount() + 1;
  world.step();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].placement, "rewardedVideo");
  // The video was closed without a reward.
  EXPECT_FALSE(heard[0].properlyWatched);
  EXPECT_EQ(heard[1].placement, "Interstial");
  // Both results share the single m_typeofads field, so the interstitial's event carries the kind
  // that the rewarded show stored.
  EXPECT_EQ(heard[1].type, AdsScript::m_oncountinue);
  for (const Heard& h : heard) {
    EXPECT_EQ(h.thread, mainThread);
    EXPECT_EQ(h.frame, nextFrame);
  }
}

// Runs initialisation, a failed load, completed loads, openings, a reward and closes from the
// other thread in one session, with the main thread stepping in between.
TEST_F(AdsScriptThreadTest, EveryCallbackMayArriveOnTheNetworkThread) {
  AdsScript* ads = addAds();
  world.step();
  listen();
  ASSERT_TRUE(net->completeInitialization(Delivery::OnOtherThread));
  ASSERT_TRUE(net->failLoad(latestRewarded(), "No fill", Delivery::OnOtherThread));
  ASSERT_TRUE(net->completeLoad(latestInterstitial(), Delivery::OnOtherThread));
  // The failed load releases the guard in this frame; without it the query below would be refused
  // and there would be no new video to complete.
  world.step();
  EXPECT_FALSE(ads->_CheckRewardedIsReady());
  ASSERT_TRUE(net->completeLoad(latestRewarded(), Delivery::OnOtherThread));
  EXPECT_TRUE(ads->_CheckRewardedIsReady());
  watchRewarded(*ads, AdsScript::m_getcoinsforpowerup, true, Delivery::OnOtherThread);
  ads->_ShowInterstial();
  ASSERT_TRUE(net->open(latestInterstitial(), Delivery::OnOtherThread));
  ASSERT_TRUE(net->close(latestInterstitial(), Delivery::OnOtherThread));
  // The rewarded and the interstitial close are both waiting, and this frame delivers them as two
  // events.
  world.step();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].type, AdsScript::m_getcoinsforpowerup);
  EXPECT_TRUE(heard[0].properlyWatched);
  EXPECT_EQ(heard[1].placement, "Interstial");
}

}  // namespace
}  // namespace game
