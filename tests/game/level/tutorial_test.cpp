// The first-run tutorial: four guided presses in alternation, each next button 1 s after the
// last press, the ready panel and its countdown, the hand-over to normal play and the saved key,
// every wait on real time (the time scale at 0 holds none of them). Presses are taps on the
// buttons, as a player's finger would make them.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "tests/game/core/core_fixture.h"
#include "game/core/VariableNames.h"
#include "game/level/Instaruction.h"

namespace {

using nlohmann::json;

class TutorialTest : public core_test::CoreTest {
 protected:
  // The tutorial on a canvas: the right button shows first; the ready panel says "Ready?".
  game::Instaruction* loadTutorial() {
    const json button = {{"type", "Button"}};
    const json scene = {{"objects", json::array({
        {{"name", "Canvas"},
         {"components", {{{"type", "Canvas"}}}},
         {"children",
          {{{"name", "Tutorial"},
            {"components",
             {{{"type", "Instaruction"},
               {"m_lefttapbutton", "Canvas/Tutorial/TapLeft"},
               {"m_righttapbutton", "Canvas/Tutorial/TapRight"},
               {"m_allset", "Canvas/Tutorial/Ready"}}}},
            {"children",
             {{{"name", "TapRight"},
               {"components", {{{"type", "UiRect"}, {"position", {270, 0}}, {"size", {500, 900}}}, button}}},
              {{"name", "TapLeft"},
               {"active", false},
               {"components", {{{"type", "UiRect"}, {"position", {-270, 0}}, {"size", {500, 900}}}, button}}},
              {{"name", "Ready"},
               {"active", false},
               {"components", {{{"type", "UiRect"}, {"size", {600, 300}}}}},
               {"children", {{{"name", "Count"}, {"components", {{{"type", "Label"}, {"text", "Ready?"}}}}}}}}}}}}}},
    })}};
    engine::SceneLoader loader(tw.world());
    auto staged = loader.loadSceneJson(scene, "tutorial scene");
    EXPECT_TRUE(staged) << loader.error();
    if (!staged) return nullptr;
    tw.world().adopt(std::move(*staged));
    engine::SceneObject* t = tw.world().findObject("Canvas/Tutorial");
    return t ? t->find<game::Instaruction>() : nullptr;
  }
  bool shown(const char* name) {
    engine::SceneObject* o = tw.world().findObject(std::string("Canvas/Tutorial/") + name);
    return o && o->isActiveInTree();
  }
  std::string countdown() {
    return tw.world().findObject("Canvas/Tutorial/Ready/Count")->find<engine::ui::Label>()->text;
  }
  void press(const char* name) {
    const auto at = engine::ui::buttonTapPoint(tw.world(), name);
    ASSERT_TRUE(at.has_value()) << name << " is not on screen";
    tw.engine().injectTap(*at);
    tw.step(2);  // down, then up: the click
  }
  bool saved() { return tw.prefs().has(game::VariableNames::m_instructiondone); }
};

TEST_F(TutorialTest, WithTheKeyPresentInAnyValueTheTutorialIsGoneFromTheStart) {
  tw.prefs().write(game::VariableNames::m_instructiondone, 0);
  auto* t = loadTutorial();
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->object().isActive());
  EXPECT_FALSE(shown("TapRight"));
}

TEST_F(TutorialTest, FourAlternatePressesThenACountdownOnRealTimeHandOverPlayAndSaveAtTheEnd) {
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    tw.prefs().eraseAll();
    auto& p = spawnPlayer({0, 0, 0});
    p.m_inputenable = false;
    auto* t = loadTutorial();
    ASSERT_NE(t, nullptr);
    tw.clock().setTimeScale(timeScale);
    EXPECT_TRUE(shown("TapRight"));
    EXPECT_FALSE(shown("TapLeft"));

    const char* order[] = {"TapRight", "TapLeft", "TapRight", "TapLeft"};
    for (int n = 0; n < 4; ++n) {
      press(order[n]);
      EXPECT_EQ(t->a, n + 1);
      EXPECT_FALSE(shown(order[n])) << "the pressed button goes at once";
      EXPECT_FALSE(saved());
      if (n < 3) {
        tw.stepSeconds(0.9);
        EXPECT_FALSE(shown(order[n + 1])) << "press " << n + 1;
        tw.stepSeconds(0.15);
        EXPECT_TRUE(shown(order[n + 1])) << "press " << n + 1 << ": the next button 1 s later";
      }
    }
    // The fourth press: no button, the ready panel at once with its own content.
    EXPECT_TRUE(shown("Ready"));
    EXPECT_FALSE(shown("TapRight"));
    EXPECT_EQ(countdown(), "Ready?");
    tw.stepSeconds(0.9);
    EXPECT_EQ(countdown(), "Ready?");
    tw.stepSeconds(0.15);
    EXPECT_EQ(countdown(), "3");
    tw.stepSeconds(1);
    EXPECT_EQ(countdown(), "2");
    EXPECT_FALSE(saved()) << "the key is saved only at the very end";
    EXPECT_FALSE(p.m_inputenable);
    EXPECT_FALSE(shown("TapLeft"));
    tw.stepSeconds(0.9);
    EXPECT_EQ(countdown(), "2");
    const double late = tw.clock().realTime() + 0.2;
    while (countdown() != "1" && tw.clock().realTime() < late) tw.step();
    const double oneAt = tw.clock().realTime();
    ASSERT_EQ(countdown(), "1") << "1 s after the 2";
    ASSERT_TRUE(saved()) << "saved with the 1, 3 s after the fourth press";
    EXPECT_EQ(tw.prefs().read(game::VariableNames::m_instructiondone), 1);
    EXPECT_TRUE(p.m_inputenable) << "normal play begins";
    EXPECT_TRUE(p.find<engine::Body>()->simulated());
    // The "1" stays up long enough to be read while play already runs, then the tutorial goes.
    while (t->object().isActive() && tw.clock().realTime() < 100) {
      EXPECT_EQ(countdown(), "1");
      EXPECT_TRUE(shown("Ready"));
      tw.step();
    }
    const double oneShown = tw.clock().realTime() - oneAt;
    EXPECT_GE(oneShown, 0.5) << "the 1 is on screen long enough to be read";
    EXPECT_LE(oneShown, 1.0) << "and then the tutorial goes";
    tw.clock().setTimeScale(1);
    tw.world().clear();
    SetUp();
  }
}

TEST_F(TutorialTest, EachPressThrowsTheCharacterToItsSideWhereItFreezesHalfASecondLater) {
  auto& p = spawnPlayer({0, 0, 0});
  p.m_inputenable = false;
  loadTutorial();
  const float x0 = p.object().position().x;
  press("TapRight");
  EXPECT_GT(velocity(p).x, 0);
  tw.stepSeconds(0.6);
  EXPECT_FALSE(p.find<engine::Body>()->simulated()) << "frozen in the air";
  const engine::Vec3 frozenAt = p.object().position();
  EXPECT_GT(frozenAt.x, x0);
  tw.stepSeconds(0.5);
  EXPECT_EQ(p.object().position().x, frozenAt.x);
  press("TapLeft");
  EXPECT_LT(velocity(p).x, 0);
}

TEST_F(TutorialTest, LeavingTheSceneMidwaySavesNothingAndTheNextVisitStartsOver) {
  spawnPlayer({0, 0, 0});
  loadTutorial();
  press("TapRight");
  tw.stepSeconds(1.1);
  press("TapLeft");
  tw.world().clear();  // the scene unloads
  EXPECT_FALSE(saved());
  SetUp();
  spawnPlayer({0, 0, 0});
  auto* t = loadTutorial();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->a, 0);
  EXPECT_TRUE(shown("TapRight"));
}

}  // namespace

namespace {

// The tutorial in the real scenes: the first game, an endless run or a level, teaches the taps
// before the course, and the character hangs in the air below the first obstacle through the
// countdown.
class TutorialInMainTest : public ::testing::Test {
 protected:
  void press(const char* name) {
    const auto at = engine::ui::buttonTapPoint(tw.world(), name);
    ASSERT_TRUE(at.has_value()) << name << " is not on screen";
    tw.engine().injectTap(*at);
    tw.step(2);
  }
  // The lowest point any hazard of the course reaches now.
  float lowestHazard() {
    float lowest = 1e9f;
    std::vector<engine::SceneObject*> stack(tw.world().roots().begin(), tw.world().roots().end());
    while (!stack.empty()) {
      engine::SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->isActiveInTree()) continue;
      for (auto* c : o->children()) stack.push_back(c);
      if (o->hasTag("enemy") && o->find<engine::Collider>()) lowest = std::min(lowest, o->position().y - 1.5f);
    }
    return lowest;
  }
  testing_support::TestWorld tw;
};

TEST_F(TutorialInMainTest, TheFirstEndlessRunTeachesTheTapsBelowTheCourseAndSavesTheEnd) {
  tw.prefs().write(game::VariableNames::m_gamemode, 1);
  ASSERT_TRUE(tw.world().loadSceneNow("Main"));
  tw.step(3);
  press("PlayButton");
  tw.stepSeconds(0.6);  // the course's first obstacles are placed
  game::PlayerController* p = game::PlayerController::Instance.get();
  ASSERT_NE(p, nullptr);
  for (const char* button : {"TapRightButton", "TapLeftButton", "TapRightButton", "TapLeftButton"}) {
    tw.stepSeconds(1.05);
    press(button);
  }
  tw.stepSeconds(0.6);
  EXPECT_TRUE(p->object().isActiveInTree()) << "the tutorial's jumps met no obstacle";
  EXPECT_LT(p->object().position().y + 0.3f, lowestHazard()) << "it hangs below the course";
  EXPECT_FALSE(tw.prefs().has(game::VariableNames::m_instructiondone));
  tw.stepSeconds(2.5);
  EXPECT_TRUE(tw.prefs().has(game::VariableNames::m_instructiondone));
  EXPECT_TRUE(p->m_inputenable);
  tw.stepSeconds(game::Instaruction::kLastCountSeconds);  // its "1" read
  EXPECT_FALSE(tw.world().findObject("Canvas/InGame/Tutorial")->isActive());
}

// A new player's first game is a level (a first start is in level mode): the tutorial teaches
// the taps there too, once the intro has handed the character over, and its end is saved under
// the same key, so no later game (a level or an endless run) shows it again.
TEST_F(TutorialInMainTest, TheFirstGameInLevelModeTeachesTheTapsOnce) {
  for (uint32_t seed : {1u, 2u, 3u}) {  // first courses of different obstacles
    SCOPED_TRACE(seed);
    tw.prefs().eraseAll();
    tw.world().random().seed(seed);
    ASSERT_TRUE(tw.world().loadSceneNow("Main"));
    tw.step(3);
    press("PlayButton");
    ASSERT_EQ(tw.world().activeSceneName(), "Levels");
    tw.stepSeconds(2.1);  // the level intro
    game::PlayerController* p = game::PlayerController::Instance.get();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->m_inputenable);
    engine::SceneObject* tutorial = tw.world().findObject("Canvas/InGame/Tutorial");
    ASSERT_NE(tutorial, nullptr) << "the level scene has the tutorial";
    EXPECT_TRUE(tutorial->isActiveInTree());
    for (const char* button : {"TapRightButton", "TapLeftButton", "TapRightButton", "TapLeftButton"}) {
      tw.stepSeconds(1.05);
      press(button);
    }
    tw.stepSeconds(0.6);
    EXPECT_TRUE(p->object().isActiveInTree()) << "the tutorial's jumps met no obstacle";
    EXPECT_LT(p->object().position().y + 0.3f, lowestHazard()) << "it hangs below the course";
    tw.stepSeconds(2.5);
    EXPECT_TRUE(tw.prefs().has(game::VariableNames::m_instructiondone));
    EXPECT_TRUE(p->m_inputenable);
    tw.stepSeconds(game::Instaruction::kLastCountSeconds);  // its "1" read
    EXPECT_FALSE(tutorial->isActive());

    // The next games: the level again, then an endless run.
    ASSERT_TRUE(tw.world().loadSceneNow("Levels"));
    tw.stepSeconds(2.1);
    ASSERT_TRUE(tw.world().findObject("Canvas/InGame")->isActiveInTree());
    EXPECT_FALSE(tw.world().findObject("Canvas/InGame/Tutorial")->isActiveInTree()) << "once only";
    tw.prefs().write(game::VariableNames::m_gamemode, 1);
    ASSERT_TRUE(tw.world().loadSceneNow("Main"));
    tw.step(3);
    press("PlayButton");
    ASSERT_TRUE(tw.world().findObject("Canvas/InGame")->isActiveInTree());
    EXPECT_FALSE(tw.world().findObject("Canvas/InGame/Tutorial")->isActiveInTree()) << "once only";
  }
}

}  // namespace
