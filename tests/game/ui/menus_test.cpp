// Main menu, modes, run start, coin count and pause, driven through the real scenes.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

const char* kMenu = "Canvas/MainMenu/";

TEST_F(ScreensTest, FirstStartShowsTheMenuInLevelModeWithTheFirstLevel) {
  load("Main");
  tw.stepSeconds(0.3);
  EXPECT_EQ(world().activeSceneName(), "Main");
  EXPECT_TRUE(shown("Canvas/MainMenu"));
  EXPECT_TRUE(shown("Canvas/Backdrop"));
  EXPECT_NEAR(panel("Canvas/MainMenu").alpha, 1, 1e-4) << "faded in";
  EXPECT_EQ(text(std::string(kMenu) + "LevelNumberText"), "Level No : 1") << "the level the player will play";
  EXPECT_FALSE(prefs().has(VariableNames::m_levelnumber)) << "shown, not saved";
  EXPECT_TRUE(shown(std::string(kMenu) + "LevelNumberText"));
  EXPECT_FALSE(shown(std::string(kMenu) + "BestScoreText"));
  EXPECT_EQ(ui()._GameMode(), 0);
  EXPECT_EQ(prefs().read(VariableNames::m_gamemode), 0);
  EXPECT_TRUE(prefs().has(VariableNames::m_gamemode)) << "the start-up applies the mode and saves it";
  EXPECT_EQ(text(std::string(kMenu) + "CoinBank/BankText"), "0");
  EXPECT_EQ(player(), nullptr) << "no run before play";
}

// What the state machine needs at each scene's load: the entry screen shown, everything else
// hidden, the end panels not interactable and those that fade in transparent.
TEST_F(ScreensTest, PanelsStartAsTheirSceneNeedsThem) {
  struct Start {
    const char* scene;
    const char* path;
    bool shown;
    float alpha;  // < 0: any
    bool interactable;
  };
  const Start starts[] = {
      {"Main", "Canvas/MainMenu", true, 0, true},  // fades in from 0 over 0.2 s
      {"Main", "Canvas/Backdrop", true, -1, true},
      {"Main", "Canvas/InGame", false, 1, true},
      {"Main", "Canvas/PausePanel", false, -1, true},
      {"Main", "Canvas/ContinuePanel", false, -1, true},
      {"Main", "Canvas/GameOverPanel", false, 1, false},
      {"Main", "Canvas/StorePage", false, 0, true},
      {"Main", "Canvas/SkinShop", false, 0, true},
      {"Levels", "Canvas/LevelIntro", true, 1, true},
      {"Levels", "Canvas/Backdrop", true, -1, true},
      {"Levels", "Canvas/InGame", false, 0, true},  // fades in over 1 s after the intro
      {"Levels", "Canvas/PausePanel", false, -1, true},
      {"Levels", "Canvas/ContinuePanel", false, -1, true},
      {"Levels", "Canvas/LevelWonPanel", false, 0, false},
      {"Levels", "Canvas/LevelFailedPanel", false, 0, false},
  };
  for (const char* scene : {"Main", "Levels"}) {
    load(scene);
    for (const Start& s : starts) {
      if (std::string(s.scene) != scene) continue;
      SCOPED_TRACE(std::string(scene) + " " + s.path);
      EXPECT_EQ(shown(s.path), s.shown);
      if (s.alpha >= 0) {
        EXPECT_FLOAT_EQ(panel(s.path).alpha, s.alpha);
      }
      EXPECT_EQ(panel(s.path).interactable, s.interactable);
    }
    EXPECT_FALSE(shown("Canvas/PauseCountdown"));
    EXPECT_FALSE(shown("Canvas/ContinuePanel/SkipButton") && shown("Canvas/ContinuePanel"));
  }
}

// The best single run, not the total of every run's distance (which stays saved as it was).
TEST_F(ScreensTest, BestScoreShowsTheBestRunWithAtLeastThreeDigits) {
  const std::pair<int, const char*> cases[] = {{0, "000"}, {7, "007"}, {42, "042"}, {1234, "1234"}, {12345, "12345"}};
  for (const auto& [best, shownText] : cases) {
    SCOPED_TRACE(best);
    prefs().write(VariableNames::m_bestrundistance, best);
    prefs().write(VariableNames::m_distancetraveled, best * 3 + 5);
    prefs().write(VariableNames::m_gamemode, 1);
    load("Main");
    tw.step(2);
    EXPECT_TRUE(shown(std::string(kMenu) + "BestScoreText"));
    EXPECT_FALSE(shown(std::string(kMenu) + "LevelNumberText"));
    EXPECT_EQ(text(std::string(kMenu) + "BestScoreText"), std::string("Best Score : ") + shownText);
  }
}

TEST_F(ScreensTest, ModeButtonsChooseAndSaveTheModeAndItsIndicators) {
  load("Main");
  tw.step(3);
  game::UiManager& u = ui();
  auto icon = [this](const char* name) { return object(std::string(kMenu) + name).find<engine::ui::Image>(); };
  auto buttonAlpha = [this](const char* name) { return object(std::string(kMenu) + name).find<engine::ui::Image>()->color.a; };

  press("EndlessModeButton");
  tw.step(6);  // the 0.1 s fades
  EXPECT_EQ(u._GameMode(), 1);
  EXPECT_EQ(prefs().read(VariableNames::m_gamemode), 1);
  EXPECT_TRUE(shown(std::string(kMenu) + "BestScoreText"));
  EXPECT_FALSE(shown(std::string(kMenu) + "LevelNumberText"));
  EXPECT_EQ(icon("EndlessModeButton/EndlessModeIcon")->color, u.m_selectedcolor);
  EXPECT_EQ(icon("LevelModeButton/LevelModeIcon")->color, u.m_deselectedcolor);
  EXPECT_FLOAT_EQ(buttonAlpha("EndlessModeButton"), 1);
  EXPECT_FLOAT_EQ(buttonAlpha("LevelModeButton"), 0);

  press("LevelModeButton");
  tw.step(6);
  EXPECT_EQ(u._GameMode(), 0);
  EXPECT_EQ(prefs().read(VariableNames::m_gamemode), 0);
  EXPECT_EQ(icon("LevelModeButton/LevelModeIcon")->color, u.m_selectedcolor);
  EXPECT_FLOAT_EQ(buttonAlpha("LevelModeButton"), 1);
  EXPECT_FLOAT_EQ(buttonAlpha("EndlessModeButton"), 0);

  // Only the exact "levels" is level mode.
  for (const char* other : {"Levels", "LEVELS", "", "Endelss"}) {
    u._ActivateMode("levels");
    u._ActivateMode(other);
    EXPECT_EQ(u._GameMode(), 1) << '"' << other << '"';
  }
}

TEST_F(ScreensTest, PlayInEndlessModeStartsTheRunInTheSameScene) {
  prefs().write(VariableNames::m_higestcoins, 90);
  startEndlessRun(false);
  EXPECT_EQ(world().activeSceneName(), "Main");
  EXPECT_FALSE(world().sceneLoadPending());
  EXPECT_TRUE(player()->m_inputenable);
  EXPECT_EQ(game::RunStats::runs, 1);
  EXPECT_FALSE(shown("Canvas/MainMenu"));
  EXPECT_FALSE(shown("Canvas/Backdrop"));
  EXPECT_TRUE(shown("Canvas/InGame"));

  // Ten coins: the first bank label counts up live, the saved bank waits for the run's end.
  takeCoins(10);
  EXPECT_EQ(text("Canvas/InGame/RunCoins/RunBankText"), "100");
  EXPECT_EQ(ui().m_curruntcoins, 10);
  EXPECT_EQ(ui().m_totalcoins, 100);
  EXPECT_EQ(prefs().read(VariableNames::m_higestcoins), 90);
}

TEST_F(ScreensTest, PlayInLevelModeLoadsTheLevelSceneAndItsIntro) {
  load("Main");
  tw.step(3);
  press("PlayButton");
  EXPECT_EQ(world().activeSceneName(), "Levels");
  EXPECT_EQ(prefs().read(VariableNames::m_levelnumber), 1) << "the level builder saves level 1";
  EXPECT_TRUE(shown("Canvas/LevelIntro"));
  EXPECT_EQ(text("Canvas/LevelIntro/LevelNumberText"), "Level No : 1");
  EXPECT_EQ(text("Canvas/LevelIntro/LevelNumberText/BestScoreText"), "Best Score : 000");

  // The character comes a frame after the scene, stands without control for 2 s while the
  // level number slides up and the intro fades, then play starts with the overlay fading in.
  tw.step(2);
  ASSERT_NE(player(), nullptr);
  EXPECT_FALSE(player()->m_inputenable);
  const double handover = secondsUntil([this] { return player()->m_inputenable; });
  EXPECT_NEAR(handover, 2, kFrameSlack);
  EXPECT_FALSE(shown("Canvas/LevelIntro"));
  EXPECT_FALSE(shown("Canvas/Backdrop"));
  EXPECT_TRUE(shown("Canvas/InGame"));
  EXPECT_NEAR(object("Canvas/LevelIntro/LevelNumberText").find<engine::ui::UiRect>()->position.y, 500, 1e-3);
  EXPECT_LT(object("Canvas/LevelIntro").find<engine::ui::Image>()->color.a, 0.1f);
  tw.stepSeconds(1.1);
  EXPECT_NEAR(panel("Canvas/InGame").alpha, 1, 1e-4);
}

TEST_F(ScreensTest, ReplayNeverShowsTheMenuAndStartsAtTheEndOfItsFirstFrame) {
  prefs().write(VariableNames::m_mainmenustatus, 1);
  load("Main");
  EXPECT_FALSE(shown("Canvas/MainMenu")) << "hidden before the first frame is drawn";
  EXPECT_EQ(player(), nullptr);
  tw.step();
  ASSERT_NE(player(), nullptr) << "the run started at the end of the first frame, with no tap";
  EXPECT_TRUE(player()->m_inputenable);
  EXPECT_TRUE(shown("Canvas/InGame"));
  for (int i = 0; i < 10; ++i) {
    tw.step();
    EXPECT_FALSE(shown("Canvas/MainMenu"));
  }
}

TEST_F(ScreensTest, ShopPanelsOpenAndCloseByButtonAndByEscape) {
  load("Main");
  tw.step(3);
  struct Shop {
    const char* open;
    const char* page;
    const char* back;
  };
  for (const Shop& s : {Shop{"StoreButton", "Canvas/StorePage", "StoreBackButton"},
                        Shop{"SkinsButton", "Canvas/SkinShop", "SkinsBackButton"}}) {
    SCOPED_TRACE(s.open);
    press(s.open);
    EXPECT_FALSE(shown("Canvas/MainMenu"));
    EXPECT_FLOAT_EQ(panel("Canvas/MainMenu").alpha, 0);
    EXPECT_TRUE(shown(s.page));
    EXPECT_TRUE(shown(std::string(s.page) + "/Content"));
    tw.stepSeconds(0.3);
    EXPECT_NEAR(panel(s.page).alpha, 1, 1e-4);
    press(s.back);
    EXPECT_TRUE(shown("Canvas/MainMenu"));
    EXPECT_FALSE(shown(s.page));
    press(s.open);
    tw.engine().injectKey("Escape");
    tw.step(2);
    EXPECT_TRUE(shown("Canvas/MainMenu")) << "Escape goes back";
    EXPECT_FALSE(shown(s.page));
  }
}

TEST_F(ScreensTest, ResumeCountsDownThreeSecondsFrozenAndAPauseDuringItHoldsUntilTheNextResume) {
  startEndlessRun(false);
  press("PauseButton");
  EXPECT_TRUE(shown("Canvas/PausePanel"));
  EXPECT_EQ(tw.clock().timeScale(), 0);
  EXPECT_TRUE(shown("Canvas/InGame")) << "the overlay stays under the pause panel";

  press("ResumeButton");
  EXPECT_FALSE(shown("Canvas/PausePanel"));
  EXPECT_EQ(text("Canvas/PauseCountdown"), "3");
  EXPECT_NEAR(secondsUntil([this] { return text("Canvas/PauseCountdown") == "2"; }), 1, kFrameSlack);
  EXPECT_EQ(tw.clock().timeScale(), 0);

  // The pause button halfway through: the countdown stops, and the pause holds.
  tw.stepSeconds(0.5);
  press("PauseButton");
  EXPECT_TRUE(shown("Canvas/PausePanel"));
  EXPECT_FALSE(shown("Canvas/PauseCountdown"));
  tw.stepSeconds(4);
  EXPECT_EQ(tw.clock().timeScale(), 0) << "the stopped countdown never reaches GO";
  EXPECT_TRUE(shown("Canvas/PausePanel"));
  EXPECT_TRUE(player()->object().isActiveInTree()) << "nothing plays on behind the pause panel";

  // Resume starts a countdown of its own: frozen for 3 s from this press, then "GO".
  press("ResumeButton");
  const double resumedAt = tw.clock().realTime();  // the click's frame
  EXPECT_EQ(text("Canvas/PauseCountdown"), "3");
  EXPECT_TRUE(shown("Canvas/PauseCountdown"));
  secondsUntil([this] { return tw.clock().timeScale() == 1; });
  EXPECT_NEAR(tw.clock().realTime() - resumedAt, 3, kFrameSlack) << "frozen for 3 s after the resume press";
  EXPECT_EQ(text("Canvas/PauseCountdown"), "GO");
  EXPECT_FALSE(shown("Canvas/PausePanel"));
  const double goShown = secondsUntil([this] { return !shown("Canvas/PauseCountdown"); });
  EXPECT_GE(goShown, 0.5) << "GO stays up long enough to be read";
  EXPECT_LE(goShown, 1.0);
}

// While the game is paused (the pause panel, then the resume countdown) a tap anywhere off a
// button reaches no play: the character keeps the speed it had for the moment play resumes.
TEST_F(ScreensTest, ATapWhilePausedDoesNotReachTheCharacter) {
  startEndlessRun(false);
  tw.tap({400, 700});
  tw.step(3);
  press("PauseButton");
  ASSERT_EQ(tw.clock().timeScale(), 0);
  const engine::Vec2 before = player()->find<engine::Body>()->velocity();
  ASSERT_GT(before.y, 0) << "thrown up before the pause";
  const size_t logAtPause = engine::log::captured().size();
  for (const engine::Vec2 at : {engine::Vec2{500, 900}, engine::Vec2{20, 40}}) {  // both halves, off the buttons
    tw.tap(at);
    tw.step(2);
  }
  press("ResumeButton");
  tw.stepSeconds(1);
  tw.tap({450, 850});  // during the countdown
  tw.step(2);
  EXPECT_EQ(tw.clock().timeScale(), 0);
  EXPECT_EQ(player()->find<engine::Body>()->velocity(), before) << "the speed it had at the pause";
  const std::vector<std::string>& lines = engine::log::captured();
  for (size_t i = logAtPause; i < lines.size(); ++i) {
    EXPECT_NE(lines[i], "Right") << "a throw read while paused";
    EXPECT_NE(lines[i], "Left") << "a throw read while paused";
  }
}

// "GO" is read while play already runs; pausing and resuming again meanwhile starts a countdown
// whose "3" the first countdown's "GO" does not take off the screen.
TEST_F(ScreensTest, GoStaysUpWhilePlayRunsAndLeavesANewCountdownAlone) {
  startEndlessRun(false);
  press("PauseButton");
  press("ResumeButton");
  secondsUntil([this] { return tw.clock().timeScale() == 1; });
  const double goAt = tw.clock().realTime();
  tw.stepSeconds(0.3);
  EXPECT_EQ(text("Canvas/PauseCountdown"), "GO");
  EXPECT_TRUE(shown("Canvas/PauseCountdown"));
  EXPECT_EQ(tw.clock().timeScale(), 1) << "play runs under the GO";

  press("PauseButton");
  press("ResumeButton");
  tw.stepSeconds(game::UiManager::kGoShownSeconds + 0.2 - (tw.clock().realTime() - goAt));
  EXPECT_EQ(text("Canvas/PauseCountdown"), "3");
  EXPECT_TRUE(shown("Canvas/PauseCountdown")) << "the first GO's end leaves the new countdown on show";
  EXPECT_EQ(tw.clock().timeScale(), 0);
}

// Escape and a lost window focus pause play and the pause holds: no countdown under way
// unfreezes the game behind the pause panel.
TEST_F(ScreensTest, EscapeAndLostFocusPauseAndThePauseHolds) {
  startEndlessRun(false);
  tw.engine().injectKey("Escape");
  tw.step(2);
  EXPECT_TRUE(shown("Canvas/PausePanel"));
  EXPECT_EQ(tw.clock().timeScale(), 0);
  tw.engine().injectKey("Escape");
  tw.step(2);
  EXPECT_FALSE(shown("Canvas/PausePanel")) << "Escape on the pause panel resumes";
  EXPECT_TRUE(shown("Canvas/PauseCountdown"));

  tw.stepSeconds(1.5);
  engine::InputEvent lost;
  lost.kind = engine::InputEvent::Kind::FocusLost;
  tw.engine().injectInput(lost);
  tw.step();
  EXPECT_TRUE(shown("Canvas/PausePanel"));
  EXPECT_FALSE(shown("Canvas/PauseCountdown"));
  tw.stepSeconds(3);
  EXPECT_EQ(tw.clock().timeScale(), 0) << "still paused when the player comes back";
  EXPECT_TRUE(player()->object().isActiveInTree());

  // Outside play (the menu) a lost focus pauses nothing.
  ui()._GoHome();
  tw.step(2);
  tw.engine().injectInput(lost);
  tw.step();
  EXPECT_EQ(tw.clock().timeScale(), 1);
  EXPECT_FALSE(shown("Canvas/PausePanel"));
}

TEST_F(ScreensTest, HomeFromThePausePanelUnfreezesAndShowsTheMenu) {
  startEndlessRun(false);
  takeCoins(3);
  press("PauseButton");
  ASSERT_EQ(tw.clock().timeScale(), 0);
  press("PauseHomeButton");
  EXPECT_EQ(tw.clock().timeScale(), 1);
  EXPECT_EQ(prefs().read(VariableNames::m_mainmenustatus), 0);
  tw.step(3);
  EXPECT_EQ(world().activeSceneName(), "Main");
  EXPECT_TRUE(shown("Canvas/MainMenu"));
  EXPECT_EQ(player(), nullptr);
  EXPECT_EQ(prefs().read(VariableNames::m_higestcoins), 0) << "a run left through the pause panel banks nothing";
}

// The scaled wait of the start-up: the labels are refreshed only once game time runs.
// Each fade of the menu takes its own time: the menu fading in at load and a shop's page as it
// opens, 0.2 s each; a mode button's image, 0.1 s.
TEST_F(ScreensTest, MenuFadesTakeTheirOwnTimes) {
  const double frame = 1.0 / 60;  // the menu runs at 60 frames a second
  load("Main");
  const double menuIn = secondsUntil([this] { return panel("Canvas/MainMenu").alpha >= 0.999f; });
  EXPECT_NEAR(menuIn, 0.2, 1.5 * frame);

  tw.stepSeconds(0.3);
  const engine::ui::Image* endless = object(std::string(kMenu) + "EndlessModeButton").find<engine::ui::Image>();
  ASSERT_FLOAT_EQ(endless->color.a, 0);
  press("EndlessModeButton");
  // From the press's second frame, where the click runs.
  const double modeIn = secondsUntil([endless] { return endless->color.a >= 0.999f; }) + frame;
  EXPECT_NEAR(modeIn, 0.1, 1.5 * frame);

  press("StoreButton");
  const double pageIn = secondsUntil([this] { return panel("Canvas/StorePage").alpha >= 0.999f; }) + frame;
  EXPECT_NEAR(pageIn, 0.2, 1.5 * frame);
}

// The tap-to-start prompt dims to half over half a second and comes back over the next half,
// again and again.
TEST_F(ScreensTest, TheTapToStartPromptPulsesBetweenFullAndHalfEachSecond) {
  load("Main");
  const engine::ui::Label* prompt = ui().m_taptostart.get();
  ASSERT_NE(prompt, nullptr);
  const double start = tw.clock().realTime();
  std::vector<std::pair<double, float>> seen;  // (seconds since load, alpha)
  while (tw.clock().realTime() - start < 2.2) {
    tw.step();
    seen.emplace_back(tw.clock().realTime() - start, prompt->color.a);
  }
  for (const double dimmest : {0.5, 1.5}) {
    SCOPED_TRACE(dimmest);
    auto low = seen.front(), high = seen.front();
    for (const auto& s : seen)
      if (std::abs(s.first - dimmest) <= 0.25) {
        if (s.second < low.second || std::abs(low.first - dimmest) > 0.25) low = s;
      }
    for (const auto& s : seen)
      if (std::abs(s.first - (dimmest + 0.5)) <= 0.1 && s.second > high.second) high = s;
    EXPECT_NEAR(low.second, 0.5f, 0.01f);
    EXPECT_NEAR(low.first, dimmest, 0.05);
    EXPECT_NEAR(high.second, 1, 0.01f);
  }
}

// The screens' Delete (a developer key) erases the saved values in every frame it is held, not
// only in the frame of the press.
TEST_F(ScreensTest, HoldingDeleteErasesTheSavedValuesInEveryFrameItIsHeld) {
  load("Main");
  tw.step(3);
  tw.input().setDevKeysEnabled(true);
  engine::InputEvent key;
  key.key = "Delete";
  key.kind = engine::InputEvent::Kind::KeyDown;
  tw.engine().injectInput(key);
  tw.step();
  for (int frame = 0; frame < 3; ++frame) {
    prefs().write(VariableNames::m_higestcoins, 70 + frame);
    tw.step();
    EXPECT_FALSE(prefs().has(VariableNames::m_higestcoins)) << "held for " << frame + 2 << " frames";
  }
  key.kind = engine::InputEvent::Kind::KeyUp;
  tw.engine().injectInput(key);
  tw.step();
  prefs().write(VariableNames::m_higestcoins, 80);
  tw.step();
  EXPECT_EQ(prefs().read(VariableNames::m_higestcoins), 80) << "let go";
}

TEST_F(ScreensTest, StartUpRefreshesTheLabelsAfterATenthOfASecondOfGameTime) {
  prefs().write(VariableNames::m_higestcoins, 33);
  const std::pair<float, bool> cases[] = {{0.0f, false}, {1.0f, true}};
  for (const auto& [scale, refreshed] : cases) {
    SCOPED_TRACE(scale);
    load("Main");
    tw.clock().setTimeScale(scale);
    tw.stepSeconds(0.5);
    EXPECT_EQ(text(std::string(kMenu) + "CoinBank/BankText") == "33", refreshed);
    tw.clock().setTimeScale(1);
  }
}

}  // namespace
}  // namespace screens_test
