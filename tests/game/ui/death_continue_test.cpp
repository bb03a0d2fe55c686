// Death, the continue offer with a rewarded video, game over and the level's failed end, in
// the real scenes with the real advert service on a scripted network.
#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/clock.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

const char* kOffer = "Canvas/ContinuePanel";
const char* kSkip = "Canvas/ContinuePanel/SkipButton";
const char* kCount = "Canvas/ContinuePanel/ContinueCountdown";

// Timings from the moment of death, by case; every wait is real time, so the flow keeps its
// times with the game frozen too.
TEST_F(ScreensTest, WithoutAVideoTheRunEndsAfterASecondInEitherMode) {
  struct Case {
    const char* name;
    bool endless;
    float timeScale;  // set right after the death
    const char* panel;
    double shows, usable;
  };
  const Case cases[] = {
      {"endless", true, 1, "Canvas/GameOverPanel", 1, 3},
      {"endless, frozen", true, 0, "Canvas/GameOverPanel", 1, 3},
      {"level", false, 1, "Canvas/LevelFailedPanel", 2, 2.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.endless) startEndlessRun(false);
    else startLevelRun(false);
    die();
    tw.clock().setTimeScale(c.timeScale);
    const double shows = secondsUntil([&] { return shown(c.panel); });
    EXPECT_NEAR(shows, c.shows, kFrameSlack);
    EXPECT_FALSE(shown(kOffer));
    EXPECT_FALSE(panel(c.panel).interactable);
    const double usable = secondsUntil([&] { return panel(c.panel).interactable; });
    EXPECT_NEAR(shows + usable, c.usable, kFrameSlack);
    tw.clock().setTimeScale(1);
  }
}

TEST_F(ScreensTest, ContinueOfferCountsFiveToZeroAndShowsSkipWithTheTwo) {
  startEndlessRun();
  die();
  EXPECT_FALSE(shown("Canvas/InGame"));
  EXPECT_NEAR(secondsUntil([this] { return shown(kOffer); }), 1, kFrameSlack);
  EXPECT_EQ(text(kCount), "5");
  EXPECT_FALSE(shown(kSkip));
  EXPECT_TRUE(engine::log::contains("Continue"));
  const std::pair<const char*, double> numbers[] = {{"4", 1}, {"3", 1}, {"2", 1}, {"1", 1}, {"0", 1}};
  for (const auto& [number, after] : numbers) {
    EXPECT_NEAR(secondsUntil([&] { return text(kCount) == number; }), after, kFrameSlack) << number;
    EXPECT_EQ(shown(kSkip), std::string(number) <= "2") << number;
  }
  tw.stepSeconds(3);
  EXPECT_TRUE(shown(kOffer)) << "the offer waits for the player after the 0";
  EXPECT_EQ(text(kCount), "0");
  EXPECT_FALSE(shown("Canvas/GameOverPanel"));
}

TEST_F(ScreensTest, SkipEndsTheRunAtOnceAndTheCountdownGoesOnSilently) {
  for (bool endless : {true, false}) {
    SCOPED_TRACE(endless ? "endless" : "level");
    if (endless) startEndlessRun();
    else startLevelRun();
    die();
    secondsUntil([this] { return pressable("SkipButton"); });
    press("SkipButton");
    const char* end = endless ? "Canvas/GameOverPanel" : "Canvas/LevelFailedPanel";
    EXPECT_NEAR(secondsUntil([&] { return shown(end); }), 0, kFrameSlack);
    EXPECT_NEAR(secondsUntil([&] { return panel(end).interactable; }), endless ? 2 : 0.2, kFrameSlack);
    EXPECT_EQ(shown(kOffer), !endless) << "a level's offer stays under the failed panel";
    if (!endless) {
      EXPECT_NE(text(kCount), "0") << "still counting";
    }
  }
}

TEST_F(ScreensTest, AWatchedVideoContinuesOnceAndTheSecondDeathEndsTheRun) {
  prefs().write(VariableNames::m_higestcoins, 50);
  startEndlessRun();
  takeCoins(2);
  tw.step(5);
  const float distanceBefore = player()->m_distance;
  die();
  secondsUntil([this] { return shown(kOffer); });
  tw.stepSeconds(0.5);
  press("WatchVideoButton");
  const std::string frozen = text(kCount);
  playRewarded(true);
  const double resumed = secondsUntil([this] { return player()->object().isActiveInTree(); });
  EXPECT_NEAR(resumed, 1.0 / 30 + 0.1, kFrameSlack) << "the next frame's hand-off, then 0.1 s";
  EXPECT_EQ(text(kCount), frozen) << "the countdown stopped at the press";
  EXPECT_TRUE(engine::log::contains("continue done"));
  EXPECT_TRUE(ui()._ContinueUsed());
  EXPECT_FALSE(shown(kOffer));
  EXPECT_TRUE(shown("Canvas/InGame"));
  EXPECT_TRUE(player()->m_inputenable);
  EXPECT_EQ(ui().m_curruntcoins, 2) << "the run's coins carry on";
  EXPECT_GE(player()->m_distance, distanceBefore);

  // A video is ready again, but this run has had its continue.
  net->completeLoad(net->latest(adnet::AdFormat::Rewarded));
  takeCoins(1);
  die();
  EXPECT_NEAR(secondsUntil([this] { return shown("Canvas/GameOverPanel"); }), 1, kFrameSlack);
  EXPECT_FALSE(shown(kOffer));
  EXPECT_EQ(prefs().read(VariableNames::m_higestcoins), 50 + 2 * 3) << "the whole run's coins, twice";
}

TEST_F(ScreensTest, AVideoClosedEarlyEndsTheRun) {
  struct Case {
    bool endless;
    const char* panel;
    double after;  // from the close, real time
  };
  for (const Case& c : {Case{true, "Canvas/GameOverPanel", 1.0 / 30 + 0.1},
                        Case{false, "Canvas/LevelFailedPanel", 1.0 / 30 + 0.1 + 2}}) {
    SCOPED_TRACE(c.panel);
    if (c.endless) startEndlessRun();
    else startLevelRun();
    die();
    secondsUntil([this] { return shown(kOffer); });
    press("WatchVideoButton");
    playRewarded(false);
    EXPECT_NEAR(secondsUntil([&] { return shown(c.panel); }), c.after, kFrameSlack);
    EXPECT_TRUE(engine::log::contains("Did not continue"));
    EXPECT_FALSE(ui()._ContinueUsed());
  }
}

// Level mode, the video closed early: LEVEL FAILED comes 2 s later, and until then the offer's
// buttons are still on screen. The run has ended and was banked once: Skip banks nothing more,
// and Watch (with a video ready again) shows no video and grants no continue.
TEST_F(ScreensTest, AfterAVideoClosedEarlyInLevelModeTheOfferButtonsDoNothing) {
  for (const char* button : {"SkipButton", "WatchVideoButton"}) {
    SCOPED_TRACE(button);
    prefs().write(VariableNames::m_higestcoins, 20);
    startLevelRun();
    takeCoins(3);
    die();
    ASSERT_GE(secondsUntil([this] { return pressable("SkipButton"); }), 0);
    press("WatchVideoButton");
    playRewarded(false);
    ASSERT_GE(secondsUntil([] { return engine::log::contains("Did not continue"); }, 1), 0);
    EXPECT_EQ(prefs().read(VariableNames::m_higestcoins), 26) << "the run's 3 coins, twice";
    ASSERT_TRUE(shown(kOffer));
    ASSERT_FALSE(shown("Canvas/LevelFailedPanel"));

    net->completeLoad(net->latest(adnet::AdFormat::Rewarded));
    press(button);
    const adnet::AdId video = net->latest(adnet::AdFormat::Rewarded);
    EXPECT_FALSE(net->isShowing(video)) << "no video after the run's end";
    if (net->isShowing(video)) playRewarded(true);
    EXPECT_GE(secondsUntil([this] { return shown("Canvas/LevelFailedPanel"); }), 0);
    EXPECT_EQ(prefs().read(VariableNames::m_higestcoins), 26) << "banked once";
    EXPECT_EQ(text("Canvas/LevelFailedPanel/Bank/LevelFailedBankText"), "26");
    EXPECT_FALSE(ui()._ContinueUsed());
    EXPECT_FALSE(player()->object().isActiveInTree()) << "no play under the failed panel";
    engine::log::startCapture();
  }
}

// The way on when the video cannot be shown after the watch press: the skip button shows and
// the stopped countdown goes on from the number on show.
TEST_F(ScreensTest, AVideoThatFailsToShowLeavesTheOfferWithSkipAndACountdown) {
  startEndlessRun();
  die();
  secondsUntil([this] { return shown(kOffer); });
  tw.stepSeconds(0.3);
  press("WatchVideoButton");
  ASSERT_FALSE(shown(kSkip)) << "pressed before the skip button's time";
  const std::string onShow = text(kCount);
  tw.stepSeconds(1.5);
  EXPECT_EQ(text(kCount), onShow) << "stopped while the video is asked for";
  ASSERT_TRUE(net->failToShow(net->latest(adnet::AdFormat::Rewarded), "Failed to show",
                              adnet::ScriptedNetwork::Delivery::OnOtherThread));
  tw.step(2);
  EXPECT_TRUE(shown(kSkip));
  EXPECT_TRUE(shown(kOffer));
  EXPECT_NEAR(secondsUntil([&] { return text(kCount) != onShow; }), 1, kFrameSlack) << "counting again";
  press("SkipButton");
  EXPECT_TRUE(shown("Canvas/GameOverPanel"));
}

TEST_F(ScreensTest, AWatchPressWithNoVideoLeftShowsSkipAndKeepsCounting) {
  startEndlessRun();
  die();
  secondsUntil([this] { return shown(kOffer); });
  game::AdsScript::Instance->m_disableads = true;  // adverts switched off since the death
  press("WatchVideoButton");
  EXPECT_TRUE(shown(kSkip));
  const std::string onShow = text(kCount);
  EXPECT_NEAR(secondsUntil([&] { return text(kCount) != onShow; }), 1, kFrameSlack);
}

TEST_F(ScreensTest, GameOverBanksTheRunsCoinsTwiceAndAddsTheDistance) {
  struct Case {
    int bank;          // saved before the scene
    int bankAtStart;   // saved by a shop between the scene's start and play
    int coins;
    int expected;
    int distanceTotal = 100;  // saved before the scene
  };
  // Near the top of the int range the bank and the total stop there instead of wrapping.
  const Case cases[] = {{50, 50, 12, 74},
                        {0, 0, 0, 0},
                        {50, 120, 5, 130},
                        {INT_MAX - 20, INT_MAX - 20, 12, INT_MAX, INT_MAX - 1}};
  auto capped = [](long long v) { return static_cast<int>(std::min<long long>(v, INT_MAX)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    prefs().write(VariableNames::m_higestcoins, c.bank);
    prefs().write(VariableNames::m_distancetraveled, c.distanceTotal);
    prefs().write(VariableNames::m_gamemode, 1);
    load("Main");
    tw.step(3);
    prefs().write(VariableNames::m_higestcoins, c.bankAtStart);
    press("PlayButton");
    takeCoins(c.coins);
    EXPECT_EQ(ui().m_totalcoins, capped(static_cast<long long>(c.bankAtStart) + c.coins));
    if (c.distanceTotal == INT_MAX - 1) {  // a climb that would take the total past the top
      tw.tap({400, 700});
      tw.stepSeconds(0.5);
      ASSERT_GE(player()->m_distance, 2);
    }
    const int distance = static_cast<int>(player()->m_distance);
    die();
    EXPECT_EQ(prefs().read(VariableNames::m_distancetraveled), capped(static_cast<long long>(c.distanceTotal) + distance))
        << "saved at the death";
    secondsUntil([this] { return shown("Canvas/GameOverPanel"); });
    EXPECT_EQ(prefs().read(VariableNames::m_higestcoins), c.expected);
    EXPECT_EQ(ui().m_totalcoins, c.expected);
    EXPECT_EQ(text("Canvas/GameOverPanel/Bank/GameOverBankText"), std::to_string(c.expected));
    EXPECT_EQ(text("Canvas/GameOverPanel/RunCoins/GameOverCoinsText"), std::to_string(c.coins));
    EXPECT_EQ(text("Canvas/GameOverPanel/GameOverDistanceText"), std::to_string(distance));
  }
}

TEST_F(ScreensTest, LevelDeathsLeaveTheDistanceTotalAlone) {
  prefs().write(VariableNames::m_distancetraveled, 100);
  startLevelRun(false);
  tw.tap({400, 700});
  tw.stepSeconds(0.5);
  ASSERT_GT(player()->m_distance, 0);
  die();
  EXPECT_EQ(prefs().read(VariableNames::m_distancetraveled), 100);
}

TEST_F(ScreensTest, GameOverCounterCountsToFourAndWrapsOnTheFifth) {
  struct Case {
    int before, atGameOver, twoSecondsLater;
  };
  for (const Case& c : {Case{0, 1, 1}, Case{3, 4, 4}, Case{4, 5, 0}, Case{9, 10, 0}, Case{INT_MAX, INT_MAX, 0}}) {
    SCOPED_TRACE(c.before);
    prefs().write(VariableNames::m_rateuspopupcount, c.before);
    startEndlessRun(false);
    die();
    secondsUntil([this] { return shown("Canvas/GameOverPanel"); });
    EXPECT_EQ(prefs().read(VariableNames::m_rateuspopupcount), c.atGameOver);
    secondsUntil([this] { return panel("Canvas/GameOverPanel").interactable; });
    EXPECT_EQ(prefs().read(VariableNames::m_rateuspopupcount), c.twoSecondsLater);
  }
}

}  // namespace
}  // namespace screens_test
