// Sounds, effects and the menu key in the shipped scenes, played as a player plays them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/backends/headless/headless_platform.h"
#include "engine/save/prefs.h"
#include "game/feedback/SoundManager.h"
#include "tests/game/ui/screens_fixture.h"

namespace screens_test {
namespace {

// Loads the shipped scenes, presses their buttons and plays short runs, then checks the recorded
// sounds, the coin burst and which screen is showing. The fixture supplies the steps of play, such
// as starting a run, taking coins, dying and crossing the finish line, while the helpers here read
// the audio log. That log spans scene loads, so a test either counts from the start or clears it
// just before the event it measures. The replay test builds its own worlds, because it has to
// outlive a shutdown.
class FeedbackInScenesTest : public ScreensTest {
 protected:
  engine::RecordingAudio& audio() { return tw.platform().recordingAudio(); }
  int playsOf(const std::string& clip) {
    int n = 0;
    for (const auto& p : audio().plays())
      if (p.clip == clip) ++n;
    return n;
  }
  std::string lastClip() { return audio().plays().empty() ? "" : audio().plays().back().clip; }
};

TEST_F(FeedbackInScenesTest, OneSoundManagerAndOneMusicLoopLastAcrossSceneLoads) {
  load("Main");
  tw.step();
  game::SoundManager* first = game::SoundManager::Instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(playsOf("music"), 1);
  // The second "Main" reloads the scene that is already open, which must not replace the manager
  // either.
  for (const char* next : {"Levels", "Main", "Main"}) {
    load(next);
    // The steps give a manager that came with the new scene time to remove itself before Instance
    // is compared.
    tw.step(2);
    EXPECT_EQ(game::SoundManager::Instance.get(), first) << next;
  }
  EXPECT_EQ(playsOf("music"), 1) << "never restarted, never doubled";
  EXPECT_TRUE(audio().isPlaying(audio().plays()[0].voice));
}

TEST_F(FeedbackInScenesTest, ButtonsClickCoinsChimeAndTheVolumeButtonSilencesAll) {
  prefs().write(VariableNames::m_gamemode, 1);
  load("Main");
  tw.step(3);
  press("StoreButton");
  EXPECT_EQ(lastClip(), "click");
  press("StoreBackButton");
  press("VolumeButton");
  EXPECT_EQ(prefs().read(VariableNames::m_volumekey), 0);
  EXPECT_FLOAT_EQ(audio().listenerVolume(), 0);
  EXPECT_TRUE(shown("Canvas/MainMenu/VolumeButton/VolumeOff"));
  EXPECT_FALSE(shown("Canvas/MainMenu/VolumeButton/VolumeOn"));
  press("VolumeButton");
  EXPECT_FLOAT_EQ(audio().listenerVolume(), 1);

  press("PlayButton");
  ASSERT_NE(player(), nullptr);
  // Clears the clicks of the buttons pressed so far, leaving only what the coin adds.
  audio().clearPlays();
  takeCoins(1);
  EXPECT_EQ(playsOf("coin"), 1);
}

// Every button of the screens answers with the click: the menu's mode, shop and play buttons,
// the continue offer's watch and skip, and the end panels' buttons in both scenes.
TEST_F(FeedbackInScenesTest, EveryScreenButtonClicks) {
  auto pressClicks = [this](const std::string& button) {
    // A button may appear late or not accept a press at once, so this waits for both conditions.
    // secondsUntil gives a negative value when the wait runs out, and the assertion then names the
    // button.
    ASSERT_GE(secondsUntil([&] {
                return pressable(button) && engine::ui::findButton(world(), button)->isReadyForPress();
              }),
              0)
        << button;
    // Counts are compared instead of the last clip, because a press may start another sound after
    // its click.
    const int before = playsOf("click");
    press(button);
    EXPECT_GT(playsOf("click"), before) << button;
  };
  // Under control, with a video ready for the offer (no interstitial: the end buttons load
  // their scene at once).
  auto untilControl = [this] {
    ASSERT_GE(secondsUntil([this] { return player() && player()->m_inputenable; }), 0);
    net->completeLoad(net->latest(adnet::AdFormat::Rewarded));
  };
  load("Main");
  tw.step(3);
  for (const char* button : {"EndlessModeButton", "LevelModeButton", "SkinsButton", "SkinsBackButton",
                             "StoreButton", "StoreBackButton", "PlayButton"})
    pressClicks(button);
  // LevelModeButton was the last mode pressed, so PlayButton must have led to the level scene.
  ASSERT_EQ(world().activeSceneName(), "Levels");

  untilControl();
  crossFinishLine();
  pressClicks("NextLevelButton");
  // Retry comes first because it starts another run, which supplies the second death; the home
  // button then leaves for the menu.
  for (const char* end : {"RetryButton", "LevelFailedHomeButton"}) {
    untilControl();
    die();
    pressClicks("SkipButton");
    pressClicks(end);
  }
  ASSERT_EQ(world().activeSceneName(), "Main");

  tw.step(3);
  pressClicks("EndlessModeButton");
  pressClicks("PlayButton");
  untilControl();
  die();
  pressClicks("WatchVideoButton");
  // With false the video does not bring the run back: the end panel follows, and its ReplayButton
  // is pressed next.
  playRewarded(false);
  pressClicks("ReplayButton");
  untilControl();
  die();
  pressClicks("SkipButton");
  pressClicks("GameOverHomeButton");
  ASSERT_EQ(world().activeSceneName(), "Main");
  tw.stepSeconds(0.5);
  pressClicks("PlayButton");
  untilControl();
  press("PauseButton");
  pressClicks("PauseHomeButton");
  EXPECT_TRUE(shown("Canvas/MainMenu"));
}

TEST_F(FeedbackInScenesTest, ACoinTakenInPlayBurstsWhereItWas) {
  prefs().write(VariableNames::m_gamemode, 1);
  load("Main");
  tw.step(3);
  press("PlayButton");
  ASSERT_NE(player(), nullptr);
  engine::SceneObject& burst = object("CoinBurst");
  EXPECT_FALSE(burst.isActive());
  // Noted before the coin is taken, because the character may move on while the burst stays
  // behind. The tolerance of 0.5 covers that small difference.
  const engine::Vec3 at = player()->object().position();
  takeCoins(1);
  EXPECT_TRUE(burst.isActive());
  EXPECT_NEAR(burst.position().x, at.x, 0.5f);
  EXPECT_NEAR(burst.position().y, at.y, 0.5f);
  tw.stepSeconds(1);
  EXPECT_FALSE(burst.isActive()) << "it hides itself";
}

TEST_F(FeedbackInScenesTest, WinningALevelPlaysTheFanfare) {
  startLevelRun();
  audio().clearPlays();
  crossFinishLine();
  ASSERT_GE(secondsUntil([this] { return shown("Canvas/LevelWonPanel"); }, 5), 0);
  EXPECT_EQ(playsOf("win"), 1);
}

TEST_F(FeedbackInScenesTest, AReplayFollowedByQuittingStillShowsTheMenuAtTheNextLaunch) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("updraft_replay_quit_" + std::to_string(::getpid()) + ".json")).string();
  std::filesystem::remove(path);
  {
    testing_support::TestWorld game;
    game.engine().setPrefs(std::make_unique<engine::FilePrefs>(path));
    game.prefs().write(VariableNames::m_gamemode, 1);
    ASSERT_TRUE(game.world().loadSceneNow("Main"));
    game.step(3);
    game::UiManager::Instance->_Restart();  // replay: the next load skips the menu
    game.step(3);
    ASSERT_TRUE(game::PlayerController::Instance) << "the reload started a run at once";
    // The key has to read 1 again while the run is still going. If it were restored only at the
    // end of a run, quitting here would leave the skip in the file and the next launch would miss
    // the menu.
    EXPECT_EQ(game.prefs().read(VariableNames::m_mainmenustatus), 1);
    game.engine().shutdown();  // the player quits mid-run
  }
  {
    testing_support::TestWorld next;
    // Same file, fresh engine: whatever the first game saved is all that this launch knows about
    // it.
    next.engine().setPrefs(std::make_unique<engine::FilePrefs>(path));
    ASSERT_TRUE(next.world().loadSceneNow("Main"));
    // A full second gives a run started by mistake time to show itself before the checks.
    next.stepSeconds(1);
    EXPECT_TRUE(next.world().findObject("Canvas/MainMenu")->isActiveInTree()) << "the menu, not a run";
    EXPECT_FALSE(game::PlayerController::Instance);
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace screens_test
