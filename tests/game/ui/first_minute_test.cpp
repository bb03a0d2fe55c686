// A new player's first minute: the tap hints while the character waits for its first tap, and
// end-of-run buttons that look dimmed for exactly as long as they ignore taps.
#include <string>

#include "engine/ui/image.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

const char* kLeftHint = "Canvas/InGame/TapHints/TapLeftHint";
const char* kRightHint = "Canvas/InGame/TapHints/TapRightHint";

class FirstMinuteTest : public ScreensTest {
 protected:
  bool hints() {
    const bool left = shown(kLeftHint), right = shown(kRightHint);
    EXPECT_EQ(left, right) << "the two halves' hints go together";
    return left && right;
  }
  void tapRight() {
    tw.tap({400, 700});
    tw.step(2);
  }
};

// Shown at a run's start, after a continue and at a replay's start, until the first tap; never
// while the tutorial teaches the taps, during the level intro, or once the character is gone.
TEST_F(FirstMinuteTest, TapHintsWaitForTheFirstTapOfEachStart) {
  prefs().write(VariableNames::m_instructiondone, 1);
  startEndlessRun(true);
  tw.step(2);
  EXPECT_TRUE(hints()) << "a run started from the menu";
  tapRight();
  EXPECT_FALSE(hints()) << "gone at the first tap";
  tw.stepSeconds(0.5);
  EXPECT_FALSE(hints()) << "and stay gone while the character flies";
  die();
  EXPECT_FALSE(hints()) << "no character, no hint";
  ASSERT_GE(secondsUntil([this] { return pressable("WatchVideoButton"); }), 0);
  press("WatchVideoButton");
  playRewarded(true);
  ASSERT_GE(secondsUntil([this] { return player()->object().isActiveInTree(); }), 0);
  tw.step(2);
  EXPECT_TRUE(hints()) << "after a continue";
  tapRight();
  EXPECT_FALSE(hints());

  prefs().write(VariableNames::m_mainmenustatus, 1);  // a replay: the run starts at once
  load("Main");
  tw.step(4);
  ASSERT_NE(player(), nullptr);
  EXPECT_TRUE(hints()) << "a replay";
  tapRight();
  EXPECT_FALSE(hints());

  prefs().write(VariableNames::m_mainmenustatus, 0);  // home, then level mode's play
  load("Levels");
  tw.step(3);
  EXPECT_FALSE(hints()) << "the level intro: no control yet";
  ASSERT_GE(secondsUntil([this] { return player() && player()->m_inputenable; }), 0);
  tw.step();
  EXPECT_TRUE(hints()) << "a level run";
  tapRight();
  EXPECT_FALSE(hints());
}

TEST_F(FirstMinuteTest, TheFirstRunsTutorialTeachesTheTapsInsteadOfTheHints) {
  startEndlessRun(false);  // no tutorial key: the first run
  tw.step(2);
  ASSERT_TRUE(shown("Canvas/InGame/Tutorial"));
  EXPECT_FALSE(hints());
}

// The game over panel's buttons ignore taps for 2 s: they look dimmed exactly as long.
TEST_F(FirstMinuteTest, EndPanelButtonsLookDimmedUntilTheyTakeTaps) {
  startEndlessRun(false);
  die();
  ASSERT_GE(secondsUntil([this] { return shown("Canvas/GameOverPanel"); }), 0);
  auto alpha = [this](const std::string& part) {
    return object("Canvas/GameOverPanel/ReplayButton" + part).find<engine::ui::Image>()->color.a;
  };
  tw.step();
  EXPECT_FALSE(pressable("ReplayButton"));
  EXPECT_LT(alpha(""), 0.5f);
  EXPECT_LT(alpha("/Icon"), 0.5f);
  EXPECT_LT(object("Canvas/GameOverPanel/ReplayButton/Caption").find<engine::ui::Label>()->color.a, 0.5f);
  const double usable = secondsUntil([this] { return pressable("ReplayButton"); });
  EXPECT_NEAR(usable, 2.0, kFrameSlack);
  tw.step();
  EXPECT_FLOAT_EQ(alpha(""), 1.0f);
  EXPECT_FLOAT_EQ(alpha("/Icon"), 1.0f);
  EXPECT_FLOAT_EQ(object("Canvas/GameOverPanel/ReplayButton/Caption").find<engine::ui::Label>()->color.a, 1.0f);
}

}  // namespace
}  // namespace screens_test
