// Level won and failed, replays and going home, with and without an interstitial advert.
#include <functional>
#include <string>

#include "engine/core/clock.h"
#include "game/level/Levelmanager.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

const char* kOfferPath = "Canvas/ContinuePanel";

// The saved level and coins are written before the run starts, because the level scene takes its
// level number from them as it loads. The figures trace the money: 20 saved and 8 picked up read
// 28 on the overlay during play, while the bank after the finish line is 36, which is 20 + 2 × 8,
// so a run's coins count twice there. The won panel still gives the run's own coins as 8.
TEST_F(ScreensTest, WinningBanksAtOnceShowsTheWonPanelTwoSecondsLaterAndTheNextLevelFollows) {
  prefs().write(VariableNames::m_levelnumber, 3);
  prefs().write(VariableNames::m_higestcoins, 20);
  startLevelRun(false);
  EXPECT_EQ(game::Levelmanager::Instance->m_levelnumber, 3);
  takeCoins(8);
  EXPECT_EQ(text("Canvas/InGame/RunCoins/RunBankText"), "28");
  crossFinishLine();
  EXPECT_EQ(prefs().read(VariableNames::m_levelnumber), 4);
  EXPECT_EQ(prefs().read(VariableNames::m_higestcoins), 36) << "banked at the line";
  EXPECT_TRUE(shown("Canvas/InGame")) << "the overlay stays for 2 s";
  EXPECT_NEAR(secondsUntil([this] { return shown("Canvas/LevelWonPanel"); }), 2, kFrameSlack);
  EXPECT_FALSE(shown("Canvas/InGame"));
  EXPECT_EQ(text("Canvas/InGame/DistanceText"), "");
  EXPECT_EQ(text("Canvas/LevelWonPanel/Bank/LevelWonBankText"), "36");
  EXPECT_EQ(text("Canvas/LevelWonPanel/RunCoins/LevelWonCoinsText"), "8");
  // The panel is on show before it takes touches: it is locked for its 0.2 s fade and has to be at
  // full alpha by the time it unlocks.
  EXPECT_FALSE(panel("Canvas/LevelWonPanel").interactable);
  EXPECT_NEAR(secondsUntil([this] { return panel("Canvas/LevelWonPanel").interactable; }), 0.2, kFrameSlack);
  EXPECT_NEAR(panel("Canvas/LevelWonPanel").alpha, 1, 1e-4);

  press("NextLevelButton");
  tw.step(2);
  EXPECT_EQ(world().activeSceneName(), "Levels");
  EXPECT_TRUE(shown("Canvas/LevelIntro"));
  // The number went from 3 to 4 in the saved values at the finish line, not at this press; the
  // reloaded scene only reads it back.
  EXPECT_EQ(text("Canvas/LevelIntro/LevelNumberText"), "Level No : 4");
  EXPECT_TRUE(engine::log::contains("Restarted"));
}

// A pause in the 2 s between the finish line and the won panel: the panel's moment comes while
// the game is frozen, so it stays at alpha 0 (its fade runs on game time) and takes no touch.
// The pause panel's buttons under it still work, and no way on starts a level frozen.
TEST_F(ScreensTest, APauseJustAfterTheFinishLineLeavesThePausePanelInCharge) {
  for (const char* button : {"ResumeButton", "PauseHomeButton"}) {
    SCOPED_TRACE(button);
    startLevelRun(false);
    crossFinishLine();
    // Half a second before the pause and 2 s during it make 2.5 s since the line, past the panel's
    // 2 s moment, so its delay has to run on while game time stands still.
    tw.stepSeconds(0.5);
    press("PauseButton");
    tw.stepSeconds(2);
    ASSERT_TRUE(shown("Canvas/LevelWonPanel"));
    ASSERT_EQ(panel("Canvas/LevelWonPanel").alpha, 0) << "unseen while the game is frozen";
    ASSERT_TRUE(shown("Canvas/PausePanel"));
    // The won panel is already active over the pause panel here, so this press only works if a
    // panel at alpha 0 lets touches through.
    press(button);
    if (std::string(button) == "ResumeButton") {
      EXPECT_FALSE(shown("Canvas/PausePanel"));
      EXPECT_EQ(text("Canvas/PauseCountdown"), "3");
      // Resume leaves the game frozen for the countdown. The fade can't begin before the time
      // scale is back at 1, so the wait for the won panel starts from there.
      secondsUntil([this] { return tw.clock().timeScale() == 1; });
      EXPECT_GE(secondsUntil([this] { return pressable("NextLevelButton") && panel("Canvas/LevelWonPanel").alpha == 1; }), 0)
          << "the won panel fades in once the game runs";
      press("NextLevelButton");
      tw.step(2);
      EXPECT_EQ(world().activeSceneName(), "Levels");
    } else {
      tw.step(2);
      EXPECT_EQ(world().activeSceneName(), "Main");
      EXPECT_TRUE(shown("Canvas/MainMenu"));
    }
    EXPECT_EQ(tw.clock().timeScale(), 1);
  }
}

// Every scene load the screens make from a paused game sets the time scale back to 1 first,
// whichever operation a pause-panel button is bound to, and a level never starts frozen.
TEST_F(ScreensTest, EveryWayOutOfAPausedRunStartsTheNextSceneUnfrozen) {
  // Each row calls an operation directly instead of pressing a button, so the rule is checked for
  // operations whatever the pause panel is bound to. The kind of run decides which scene is left,
  // and the last field names the one that must follow.
  struct Case {
    const char* name;
    bool endless;
    std::function<void(game::UiManager&)> leave;
    const char* scene;
  };
  const Case cases[] = {
      {"restart the level", false, [](game::UiManager& u) { u._RestaretLevel(); }, "Levels"},
      {"home with an advert's chance", false, [](game::UiManager& u) { u._GoHome(1); }, "Main"},
      {"replay", true, [](game::UiManager& u) { u._Restart(); }, "Main"},
      {"replay with an advert's chance", true, [](game::UiManager& u) { u._Restart(1); }, "Main"},
      {"a replay advert's result", true,
       [](game::UiManager& u) { u._OnContinueAfterWatchingAd(game::AdsScript::m_replay, "Interstial"); }, "Main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The replay operations leave this at 1, which makes Main start a run at once. Without the
    // reset, the next row would not begin from the menu.
    prefs().write(VariableNames::m_mainmenustatus, 0);
    if (c.endless) startEndlessRun(false);
    else startLevelRun(false);
    press("PauseButton");
    // The row must really start from a frozen game, or the time scale of 1 at the end would prove
    // nothing.
    ASSERT_EQ(tw.clock().timeScale(), 0);
    // Kept only to compare addresses, never to be followed: the scene load destroys this player.
    // Going home leaves no player and the other ways bring a new one, and both differ from it.
    game::PlayerController* before = player();
    c.leave(ui());
    ASSERT_GE(secondsUntil([before] { return game::PlayerController::Instance.get() != before; }, 1), 0)
        << "no scene load";
    EXPECT_EQ(world().activeSceneName(), c.scene);
    EXPECT_EQ(tw.clock().timeScale(), 1);
  }
}

// Losing keeps the level number at 2, where winning moves it on, but the coins are banked all the
// same and again count twice: 4 picked up give 8.
TEST_F(ScreensTest, AFailedLevelIsPlayedAgainByRetry) {
  prefs().write(VariableNames::m_levelnumber, 2);
  startLevelRun(false);
  takeCoins(4);
  die();
  secondsUntil([this] { return pressable("RetryButton"); });
  EXPECT_EQ(prefs().read(VariableNames::m_higestcoins), 8);
  EXPECT_EQ(text("Canvas/LevelFailedPanel/Bank/LevelFailedBankText"), "8");
  press("RetryButton");
  tw.step(2);
  EXPECT_EQ(text("Canvas/LevelIntro/LevelNumberText"), "Level No : 2");
  EXPECT_EQ(prefs().read(VariableNames::m_levelnumber), 2);
}

// The thumb that was playing keeps tapping, every 0.3 s, where HOME comes up on the level failed
// panel: none of its taps goes home, not even once the panel is usable. Half a second after the
// thumb rests, the panel's buttons are ready and a tap on HOME goes home; the same holds for the
// other end panels' buttons, which the scenes give the same rest.
TEST_F(ScreensTest, EndPanelButtonsTakeATapOnlyAfterATapFreeMoment) {
  startLevelRun(false);
  die();
  ASSERT_GE(secondsUntil([this] { return shown("Canvas/LevelFailedPanel"); }), 0);
  // The point is looked up once and tapped blindly, as a thumb would, whether or not the button is
  // ready.
  const engine::Vec2 home = *engine::ui::buttonTapPoint(world(), "LevelFailedHomeButton");
  const double until = tw.clock().realTime() + 1.5;
  // Taps fall at about 0, 0.3, 0.6, 0.9 and 1.2 s. Each gap is shorter than the 0.5 s of rest a
  // button needs, so every tap starts the wait again.
  while (tw.clock().realTime() < until) {
    tw.tap(home);
    tw.stepSeconds(0.3);
  }
  EXPECT_TRUE(panel("Canvas/LevelFailedPanel").interactable);
  EXPECT_EQ(world().activeSceneName(), "Levels") << "no tap of the playing thumb went home";
  // Two separate gates: the panel already takes touches, yet the button still refuses a press
  // until the taps have stopped.
  EXPECT_FALSE(engine::ui::findButton(world(), "LevelFailedHomeButton")->isReadyForPress());
  auto look = [this] { return object("Canvas/LevelFailedPanel/LevelFailedHomeButton").find<engine::ui::Image>()->color.a; };
  EXPECT_LT(look(), 0.5f) << "it looks dimmed while it waits for the thumb to rest";

  // One more tap gives the rest a known start. The step after it lets the tap be handled before
  // the time is noted.
  tw.tap(home);
  tw.step();
  const double lastTap = tw.clock().realTime();
  const double ready =
      secondsUntil([this] { return engine::ui::findButton(world(), "LevelFailedHomeButton")->isReadyForPress(); });
  EXPECT_NEAR(tw.clock().realTime() - lastTap, 0.5, kFrameSlack) << "ready half a second after the last tap";
  EXPECT_GT(ready, 0);
  tw.step();
  EXPECT_FLOAT_EQ(look(), 1.0f) << "and as the scene made it once it takes taps";
  press("LevelFailedHomeButton");
  tw.step(2);
  EXPECT_EQ(world().activeSceneName(), "Main");
}

// Every way out of an end panel, and whether an interstitial comes first when one is ready.
TEST_F(ScreensTest, EndPanelButtonsLoadTheirSceneAfterAnInterstitialWhenOneIsReady) {
  // The menu status is the value expected right after the press, before any load. The last field
  // matters only for rows that end in Main, where status 1 starts a run and 0 shows the menu.
  struct Case {
    const char* name;
    bool endless;
    const char* button;
    bool interstitialReady;
    const char* scene;
    int menuStatus;
    bool menuShown;
  };
  const Case cases[] = {
      {"replay, no advert", true, "ReplayButton", false, "Main", 1, false},
      {"replay, advert", true, "ReplayButton", true, "Main", 1, false},
      {"game over home, advert", true, "GameOverHomeButton", true, "Main", 0, true},
      {"game over home, no advert", true, "GameOverHomeButton", false, "Main", 0, true},
      {"retry, advert", false, "RetryButton", true, "Levels", 0, false},
      {"level home, no advert", false, "LevelFailedHomeButton", false, "Main", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs().write(VariableNames::m_mainmenustatus, 0);
    if (c.endless) startEndlessRun(false);
    else startLevelRun(false);
    // The advert has to finish loading before the button is pressed, since the press decides
    // between showing it and loading the scene directly.
    if (c.interstitialReady) net->completeLoad(net->latest(adnet::AdFormat::Interstitial));
    die();
    ASSERT_GE(secondsUntil([&] { return pressable(c.button); }), 0);
    // The run counter outlives the scene, so it can tell a replay, which adds one, from a return
    // to the menu, which adds none.
    const int runs = game::RunStats::runs;
    press(c.button);
    EXPECT_EQ(prefs().read(VariableNames::m_mainmenustatus), c.menuStatus);
    if (c.interstitialReady) {
      const adnet::AdId ad = net->latest(adnet::AdFormat::Interstitial);
      ASSERT_TRUE(net->isShowing(ad));
      tw.step(5);
      EXPECT_FALSE(world().sceneLoadPending());
      EXPECT_EQ(player(), game::PlayerController::Instance.get()) << "no scene load before the close";
      EXPECT_NE(player(), nullptr);
      // The close arrives on another thread, so its result must first be handed to the game's own
      // thread; only then does the 0.1 s delay start, about 0.133 s in all.
      ASSERT_TRUE(net->close(ad, adnet::ScriptedNetwork::Delivery::OnOtherThread));
      // The old scene's player going away marks the load. The check sees the gap even on a replay,
      // where a new player follows.
      const double loaded = secondsUntil([] { return !game::PlayerController::Instance; });
      EXPECT_NEAR(loaded, 1.0 / 30 + 0.1, kFrameSlack) << "the hand-off, 0.1 s, then the load";
    } else {
      tw.step();
    }
    tw.step(2);
    EXPECT_EQ(world().activeSceneName(), c.scene);
    if (std::string(c.scene) == "Main") {
      EXPECT_EQ(shown("Canvas/MainMenu"), c.menuShown);
      EXPECT_EQ(game::RunStats::runs, c.menuShown ? runs : runs + 1) << "a replay starts the next run at once";
    }
  }
}

TEST_F(ScreensTest, RestartWithoutAdvertReloadsTheRunningScene) {
  startEndlessRun(false);
  die();
  // Waiting for the panel alone is enough, because the operation is called directly and skips the
  // button's own wait for a tap-free moment.
  secondsUntil([this] { return panel("Canvas/GameOverPanel").interactable; });
  ui()._Restart();
  EXPECT_EQ(prefs().read(VariableNames::m_mainmenustatus), 1);
  tw.step(2);
  EXPECT_EQ(world().activeSceneName(), "Main");
  EXPECT_NE(player(), nullptr);
  EXPECT_FALSE(shown("Canvas/MainMenu"));
}

// The result is delivered in the middle of a run with no advert shown, so the operation alone must
// decide: the menu loads 0.1 s later for either placement.
TEST_F(ScreensTest, HomeResultOfAnInterstitialLoadsTheMenuWhateverItsPlacement) {
  for (const char* placement : {"Interstial", "anything"}) {
    SCOPED_TRACE(placement);
    startEndlessRun(false);
    ui()._OnContinueAfterWatchingAd(game::AdsScript::m_home, placement);
    EXPECT_NEAR(secondsUntil([this] { return !player(); }, 1), 0.1, kFrameSlack);
    EXPECT_EQ(world().activeSceneName(), "Main");
    EXPECT_TRUE(shown("Canvas/MainMenu"));
    EXPECT_TRUE(engine::log::contains(std::string("m_home PLACEMENT  ") + placement));
    EXPECT_TRUE(engine::log::contains("HOME"));
  }
}

TEST_F(ScreensTest, AContinueResultWithAnotherPlacementIsIgnored) {
  startEndlessRun();
  die();
  secondsUntil([this] { return shown(kOfferPath); });
  // Set by hand so that the advert counts as watched and the placement is the only thing left that
  // can refuse the continue.
  game::AdsScript::Instance->m_adproperwatched = true;
  ui()._OnContinueAfterWatchingAd(game::AdsScript::m_oncountinue, "somewhereElse");
  tw.stepSeconds(0.5);
  EXPECT_FALSE(ui()._ContinueUsed());
  EXPECT_FALSE(player()->object().isActiveInTree());
  // The same operation with the rewarded placement does revive the character, within the same half
  // second, so the refusal above came from the placement and not from too short a wait.
  ui()._OnContinueAfterWatchingAd(game::AdsScript::m_oncountinue, game::AdsScript::Instance->m_rewardedplacement);
  tw.stepSeconds(0.5);
  EXPECT_TRUE(ui()._ContinueUsed());
  EXPECT_TRUE(player()->object().isActiveInTree());
}

}  // namespace
}  // namespace screens_test
