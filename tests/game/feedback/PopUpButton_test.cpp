/*
 * Checks a button that opens a panel by growing it from scale 0 to 1 in 0.3 s of game time and
 * closes it 3 s of real time after the press. The fixture puts both on one screen and runs a frame
 * first, because the press is bound only then. The tests then press, let time pass, and read the
 * panel's active flag and scale. Those that change the time scale build a separate world for each
 * value.
 */
#include "game/feedback/PopUpButton.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "tests/support/test_world.h"

namespace game {
namespace {

// Button and panel are siblings under the screen, so hiding the screen affects both, while closing
// the panel leaves the button usable.
class PopUpTest : public ::testing::Test {
 protected:
  // A button with its pop-up panel (hidden at scale 0, as the scene sets it), both on a screen.
  void make(bool panelShownAtStart = false) {
    screen = tw.world().createObject("Screen");
    panel = tw.world().createObject("InfoPanel", screen);
    panel->setLocalScale(panelShownAtStart ? 1.0f : 0.0f);
    panel->setActive(panelShownAtStart);
    engine::SceneObject* o = tw.world().createObject("InfoButton", screen);
    button = o->add<engine::ui::Button>();
    popup = o->add<PopUpButton>();
    popup->m_popup = panel;
    tw.step();  // its first frame binds the press
  }
  void press() {
    button->click();
    tw.step();
  }
  float scale() const { return panel->localScale().x; }

  testing_support::TestWorld tw;
  engine::SceneObject* screen = nullptr;
  engine::SceneObject* panel = nullptr;
  engine::ui::Button* button = nullptr;
  PopUpButton* popup = nullptr;
};

TEST_F(PopUpTest, APressGrowsThePanelOverThreeTenthsOfASecond) {
  make();
  // Bound exactly once; with a second binding, one press would run the handler twice.
  EXPECT_EQ(button->listenerCount(), 1u);
  press();
  EXPECT_TRUE(panel->isActive());
  EXPECT_LT(scale(), 1);
  tw.stepSeconds(0.15);
  EXPECT_GT(scale(), 0.3f);
  EXPECT_LT(scale(), 1);
  tw.stepSeconds(0.2);
  EXPECT_FLOAT_EQ(scale(), 1);
}

// The growth is a tween of game time: full size 0.3 s after the press at normal speed, twice
// that at half speed, and none while the game is frozen.
TEST_F(PopUpTest, ThePanelIsFullSizeThreeTenthsOfASecondOfGameTimeAfterThePress) {
  const double frame = 1.0 / 60;
  // The second number is the expected real time to full size, 0.3 divided by the time scale. -1
  // marks the frozen game, where the loop below runs into its 1.5 s limit and the scale must still
  // be 0.
  for (const auto& [timeScale, seconds] : {std::pair{1.0f, 0.3}, std::pair{0.5f, 0.6}, std::pair{0.0f, -1.0}}) {
    SCOPED_TRACE("time scale " + std::to_string(timeScale));
    testing_support::TestWorld w;
    engine::SceneObject* p = w.world().createObject("Panel");
    p->setLocalScale(0.0f);
    p->setActive(false);
    engine::SceneObject* o = w.world().createObject("Button");
    auto* b = o->add<engine::ui::Button>();
    o->add<PopUpButton>()->m_popup = p;
    w.step();
    w.clock().setTimeScale(timeScale);
    b->click();
    const double start = w.clock().realTime();
    while (p->localScale().x < 0.999f && w.clock().realTime() - start < 1.5) w.step();
    if (seconds < 0) {
      EXPECT_FLOAT_EQ(p->localScale().x, 0);
    } else {
      // Time is only seen in whole frames, so the result may be off by one and a half of them.
      EXPECT_NEAR(w.clock().realTime() - start, seconds, 1.5 * frame);
    }
  }
}

TEST_F(PopUpTest, AnOpenPanelClosesThreeSecondsOfRealTimeAfterThePressAtAnyTimeScale) {
  for (float timeScale : {1.0f, 0.0f, 0.5f}) {
    SCOPED_TRACE("time scale " + std::to_string(timeScale));
    testing_support::TestWorld w;
    engine::SceneObject* p = w.world().createObject("Panel");
    p->setLocalScale(0.0f);
    p->setActive(false);
    engine::SceneObject* o = w.world().createObject("Button");
    auto* b = o->add<engine::ui::Button>();
    o->add<PopUpButton>()->m_popup = p;
    w.step();
    w.clock().setTimeScale(timeScale);
    b->click();
    w.stepSeconds(2.9);
    EXPECT_TRUE(p->isActive());
    w.stepSeconds(0.15);
    EXPECT_FALSE(p->isActive());
    // Holds in the frozen game too, so closing sets the scale directly and does not depend on a
    // tween of game time.
    EXPECT_FLOAT_EQ(p->localScale().x, 0);
  }
}

// Presses come at about 0, 1 and 2 s. The panel must survive the 3 s mark of the first press and
// close at about 5 s, which belongs to the third.
TEST_F(PopUpTest, ASecondPressClosesAtOnceAndTheFirstTimerClosesNothingLater) {
  make();
  press();
  tw.stepSeconds(1);
  press();
  EXPECT_FALSE(panel->isActive());
  EXPECT_FLOAT_EQ(scale(), 0) << "so the next opening grows from nothing";
  tw.stepSeconds(1);
  press();  // opened again 2 s after the first press
  EXPECT_TRUE(panel->isActive());
  EXPECT_LT(scale(), 0.5f);
  tw.stepSeconds(1.5);  // past the first press's 3 s
  EXPECT_TRUE(panel->isActive()) << "the first press's timer was stopped";
  tw.stepSeconds(1.6);
  EXPECT_FALSE(panel->isActive()) << "3 s after the press that opened it";
}

// A press closes only a panel that the button opened itself. One that was already showing keeps
// its size and gets no timer.
TEST_F(PopUpTest, APanelShowingAtTheStartIsNotClosedByAPress) {
  make(true);
  press();
  EXPECT_TRUE(panel->isActive());
  EXPECT_FLOAT_EQ(scale(), 1);
  tw.stepSeconds(4);
  EXPECT_TRUE(panel->isActive()) << "no timer either";
}

TEST_F(PopUpTest, HidingTheButtonsScreenClosesThePanel) {
  make();
  press();
  tw.stepSeconds(0.4);
  screen->setActive(false);
  // Checked without a step: the panel closes as the screen is hidden, and its scale goes back to 0
  // for the next opening.
  EXPECT_FALSE(panel->isActive());
  EXPECT_FLOAT_EQ(scale(), 0);
  screen->setActive(true);
  tw.stepSeconds(4);
  EXPECT_FALSE(panel->isActive()) << "showing it again opens nothing";
  press();
  EXPECT_TRUE(panel->isActive()) << "and the button still works";
}

}  // namespace
}  // namespace game
