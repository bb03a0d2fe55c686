// What a player sees of a death, in the real scenes: the hit-stop's real-time length, the
// flashing drawing of the obstacle that hit (no collider, gone after its time), the shake and
// its absence when motion is turned down, and the run flow's times kept from the death.
#include <string>

#include "engine/core/clock.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "game/feedback/DeathFeedback.h"
#include "tests/game/ui/screens_fixture.h"

namespace screens_test {
namespace {

class DeathFeedbackTest : public ScreensTest {
 protected:
  game::DeathFeedback& feedback() { return *game::DeathFeedback::Instance; }

  // A real obstacle placed on the character: the next physics step kills it. Returns the
  // obstacle's root.
  engine::SceneObject* dieOnObstacle() {
    auto tmpl = world().templates().load("obstacle_blocks");
    EXPECT_TRUE(tmpl);
    engine::SceneObject* obstacle = world().spawn(*tmpl, {0, 30, 0});
    engine::SceneObject* part = nullptr;
    for (engine::SceneObject* child : obstacle->children())
      if (child->hasTag("enemy") && !part) part = child;
    EXPECT_NE(part, nullptr);
    player()->object().setPosition(part->position());
    const double until = tw.clock().realTime() + 1;
    while (player()->object().isActiveInTree() && tw.clock().realTime() < until) tw.step();
    EXPECT_FALSE(player()->object().isActiveInTree()) << "no death on the obstacle";
    return obstacle;
  }
  engine::Camera& camera() { return *engine::Camera::findPrimary(world()); }
};

// The game stands still for the hit-stop's length of real time, whatever its setting, and then
// runs again; the run flow's times count from the death all the same.
TEST_F(DeathFeedbackTest, TheHitStopHoldsTheGameForItsRealTimeAndTheFlowKeepsItsTimes) {
  struct Case {
    const char* scene;
    float hitStop;
    bool obstacle;  // else the bottom edge
  };
  const Case cases[] = {{"Main", 0.3f, true}, {"Main", 0.45f, false}, {"Levels", 0.2f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.hitStop));
    if (std::string(c.scene) == "Main") startEndlessRun(false);
    else startLevelRun(false);
    feedback().m_hitstopseconds = c.hitStop;
    if (c.obstacle) dieOnObstacle();
    else die();
    const double deathAt = tw.clock().realTime();
    EXPECT_EQ(tw.clock().timeScale(), 0.0f);
    EXPECT_TRUE(feedback()._HitStopping());
    const double stood = secondsUntil([this] { return tw.clock().timeScale() == 1.0f; });
    EXPECT_NEAR(stood, c.hitStop, kFrameSlack);
    EXPECT_FALSE(feedback()._HitStopping());
    const char* end = std::string(c.scene) == "Main" ? "Canvas/GameOverPanel" : "Canvas/LevelFailedPanel";
    secondsUntil([&] { return shown(end); });
    // Without a video: the game over panel 1 s after the death, the level failed panel 2 s.
    EXPECT_NEAR(tw.clock().realTime() - deathAt, std::string(c.scene) == "Main" ? 1.0 : 2.0, kFrameSlack);
  }
}

TEST_F(DeathFeedbackTest, TheObstacleThatHitFlashesInPlaceAsADrawingOnly) {
  startEndlessRun(false);
  feedback().m_flashseconds = 0.6f;
  engine::SceneObject* obstacle = dieOnObstacle();
  EXPECT_FALSE(obstacle->isActive()) << "removed at the contact, as before";
  engine::SceneObject* flash = feedback()._Flash();
  ASSERT_NE(flash, nullptr);
  int sprites = 0;
  for (engine::SceneObject* part : flash->children()) {
    EXPECT_EQ(part->find<engine::Collider>(), nullptr) << part->name();
    EXPECT_EQ(part->find<engine::Body>(), nullptr) << part->name();
    if (part->find<engine::Sprite>()) ++sprites;
  }
  EXPECT_GT(sprites, 0);
  // It flashes: bright and faint by turns, then goes after its time.
  engine::Sprite* look = flash->children().front()->find<engine::Sprite>();
  float brightest = 0, faintest = 1;
  const double gone = secondsUntil([&] {
    if (!feedback()._Flash()) return true;
    brightest = std::max(brightest, look->color.a);
    faintest = std::min(faintest, look->color.a);
    return false;
  });
  EXPECT_NEAR(gone, 0.6, kFrameSlack);
  EXPECT_GT(brightest, 0.9f);
  EXPECT_LT(faintest, 0.5f);
}

// The view shakes after a death, unless the player or the device turned motion down.
TEST_F(DeathFeedbackTest, TheViewShakesUnlessMotionIsTurnedDown) {
  struct Case {
    int setting;  // VariableNames::m_reducedmotion
    bool device;  // the device prefers reduced motion
    bool shakes;
  };
  const Case cases[] = {{0, false, true}, {1, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.setting) + (c.device ? " device" : ""));
    prefs().write(VariableNames::m_reducedmotion, c.setting);
    tw.platform().setPrefersReducedMotion(c.device);
    startEndlessRun(false);
    die();
    float most = 0;
    const double still = secondsUntil([&] {
      most = std::max(most, std::abs(camera().shake.x) + std::abs(camera().shake.y));
      return tw.clock().realTime() > 0 && camera().shake.x == 0 && camera().shake.y == 0 && most > 0;
    }, 1);
    if (c.shakes) {
      EXPECT_GT(most, 0.02f);
      EXPECT_GT(still, 0);
      EXPECT_LE(still, feedback().m_shakeseconds + kFrameSlack);
    } else {
      EXPECT_EQ(most, 0.0f);
    }
  }
}

}  // namespace
}  // namespace screens_test
