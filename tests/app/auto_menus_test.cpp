// --autoplay through the screens: the bot's presses keep one run following another.
#include "app/auto_menus.h"

#include <chrono>
#include <thread>

#include "adnet/ad_config.h"
#include "adnet/engine_bridge.h"
#include "adnet/simulated_network.h"
#include "app/auto_player.h"
#include "engine/core/clock.h"
#include "tests/game/ui/screens_fixture.h"

namespace screens_test {
namespace {

TEST_F(ScreensTest, AutoplayWinsLevelAfterLevelFromTheMenu) {
  app::AutoPlayer::install(tw.engine());
  app::AutoMenus::install(tw.engine());
  prefs().write(VariableNames::m_instructiondone, 1);  // the first level's tutorial: its own test
  load("Main");
  tw.stepSeconds(40);
  EXPECT_EQ(world().activeSceneName(), "Levels");
  EXPECT_GE(game::RunStats::runs, 3);
  EXPECT_EQ(prefs().read(VariableNames::m_levelnumber), game::RunStats::runs) << "each run won its level";
}

// A first start is in level mode, so the first level starts with the tutorial: the bot goes
// through it and wins the level.
TEST_F(ScreensTest, AutoplayGoesThroughTheFirstLevelsTutorialAndWinsTheLevel) {
  app::AutoPlayer::install(tw.engine());
  app::AutoMenus::install(tw.engine());
  load("Main");
  tw.stepSeconds(20);
  EXPECT_TRUE(prefs().has(VariableNames::m_instructiondone)) << "the tutorial was finished";
  EXPECT_GE(prefs().read(VariableNames::m_levelnumber), 2) << "level 1 won";
}

// A first endless run starts with the tutorial: the bot presses its four buttons as they show,
// leaves the frozen jumps alone, then plays on from the hover the tutorial ends in.
TEST_F(ScreensTest, AutoplayGoesThroughTheFirstRunTutorialAndClimbsOn) {
  app::AutoPlayer::install(tw.engine());
  app::AutoMenus::install(tw.engine());
  prefs().write(VariableNames::m_gamemode, 1);
  load("Main");
  tw.stepSeconds(12);
  EXPECT_TRUE(prefs().has(VariableNames::m_instructiondone)) << "the tutorial was finished";
  tw.stepSeconds(20);
  EXPECT_GE(game::RunStats::distanceBest, 25) << "the bot climbed on after the tutorial";
}

// The character is left to die; the bot watches the offered video, skips when the video
// fails to show, and replays from game over.
TEST_F(ScreensTest, AutoplayTakesTheOfferSkipsAnUnshownVideoAndReplays) {
  app::AutoMenus::install(tw.engine());
  prefs().write(VariableNames::m_gamemode, 1);
  load("Main");
  tw.step(3);
  loadAdverts();
  ASSERT_GE(secondsUntil([this] { return player() != nullptr; }), 0) << "play pressed";
  die();
  ASSERT_GE(secondsUntil([this] { return net->isShowing(net->latest(adnet::AdFormat::Rewarded)); }, 3), 0)
      << "watch pressed";
  ASSERT_TRUE(net->failToShow(net->latest(adnet::AdFormat::Rewarded)));
  ASSERT_GE(secondsUntil([this] { return shown("Canvas/GameOverPanel"); }, 8), 0) << "skip pressed";
  ASSERT_GE(secondsUntil([] { return game::RunStats::runs == 2; }, 5), 0) << "replay pressed";
  EXPECT_FALSE(shown("Canvas/MainMenu"));
  EXPECT_TRUE(player()->m_inputenable);
}

// Each run's continue offer is one of its own: the bot watches the video at the second run's
// offer as at the first, never skipping it for having watched before.
TEST_F(ScreensTest, AutoplayWatchesTheVideoAtEveryRunsOffer) {
  app::AutoMenus::install(tw.engine());
  prefs().write(VariableNames::m_gamemode, 1);
  prefs().write(VariableNames::m_instructiondone, 1);
  load("Main");
  tw.step(3);
  loadAdverts();
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_GE(secondsUntil([this] { return player() != nullptr && player()->m_inputenable; }), 0) << "play pressed";
    // The video the service asked for after the last one failed, loaded.
    ASSERT_GE(secondsUntil([this] {
      return game::AdsScript::Instance->_CheckRewardedIsReady() || net->completeLoad(net->latest(adnet::AdFormat::Rewarded));
    }), 0);
    die();
    ASSERT_GE(secondsUntil([&] { return net->isShowing(net->latest(adnet::AdFormat::Rewarded)); }, 3), 0)
        << "watch pressed";
    ASSERT_TRUE(net->failToShow(net->latest(adnet::AdFormat::Rewarded)));
    ASSERT_GE(secondsUntil([run] { return game::RunStats::runs == run + 1; }, 12), 0) << "skipped and replayed";
  }
}

}  // namespace
}  // namespace screens_test

// With the house-advert network (its callbacks on its worker thread) and its cards on screen:
// the bot watches the video to its reward, closes the card, plays on, and after the second
// death replays through an interstitial it closes too.
namespace screens_test {
namespace {

class AutoMenusThreadTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    const adnet::AdConfigResult shipped = adnet::loadAdConfig();
    ASSERT_TRUE(shipped.ok()) << shipped.error;
    adnet::AdConfig config = shipped.config;
    config.fillRate = 1;
    config.loadLatencyMin = config.loadLatencyMax = 0.01;
    config.rewardedCountdown = 1;
    config.pacing = {};  // every break may show one: the bot's way through an interstitial is the point
    house = std::make_shared<adnet::SimulatedNetwork>(config);
    adnet::setNetwork(house);
    adnet::installOverlay(tw.engine());
  }
  // Frames until `done`, giving the network's thread a moment between them.
  bool stepUntil(const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      tw.step();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }
  std::shared_ptr<adnet::SimulatedNetwork> house;
};

TEST_F(AutoMenusThreadTest, WatchesTheVideoClosesItsCardAndReplaysThroughAnInterstitial) {
  app::AutoMenus::install(tw.engine());
  prefs().write(VariableNames::m_gamemode, 1);
  load("Main");
  ASSERT_TRUE(stepUntil([this] { return player() != nullptr; }));
  ASSERT_TRUE(stepUntil([] { return game::AdsScript::Instance->_CheckRewardedIsReady(); }));
  die();
  ASSERT_TRUE(stepUntil([this] { return ui()._ContinueUsed(); })) << "continued after the video";
  EXPECT_TRUE(player()->object().isActiveInTree());
  ASSERT_TRUE(stepUntil([] { return game::AdsScript::Instance->_CheckRewardedIsReady(); }));
  tw.stepSeconds(0.5);
  die();
  ASSERT_TRUE(stepUntil([this] { return shown("Canvas/GameOverPanel"); }));
  ASSERT_TRUE(stepUntil([] { return game::RunStats::runs == 2; })) << "replayed";
  EXPECT_TRUE(engine::log::contains("Interstial Closed")) << "through the interstitial";
  EXPECT_FALSE(shown("Canvas/MainMenu"));
}

}  // namespace
}  // namespace screens_test
