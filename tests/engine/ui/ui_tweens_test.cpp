// Tweens on UI components reach their targets and die with them.

#include "engine/ui/ui_tweens.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_components.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

using testing_support::TestWorld;

TEST(UiTweens, ReachTheirTargetsInScaledTime) {
  TestWorld tw;
  SceneObject* o = tw.world().createObject("Popup");
  auto* rect = o->add<ui::UiRect>();
  auto* panel = o->add<ui::Panel>();
  auto* image = o->add<ui::Image>();
  auto* label = o->add<ui::Label>();
  // Starts the panel transparent, so the fade to 1 has a range to cross and the mid-way check can
  // catch a jump.
  panel->alpha = 0;
  tw.tweens().play(tween::fade(*panel, 1, 0.5f));
  tw.tweens().play(tween::moveRectY(*rect, -300, 0.5f));
  tw.tweens().play(tween::moveRectX(*rect, 40, 0.5f));
  tw.tweens().play(tween::fade(*image, 0.25f, 0.5f));
  tw.tweens().play(tween::fade(*label, 0, 0.5f));
  tw.tweens().play(tween::fill(*image, 0.1f, 0.5f));
  // 0.25 s is half of the 0.5 s duration, so the alpha must lie strictly between its ends whatever
  // the easing curve gives there.
  tw.stepSeconds(0.25);
  EXPECT_GT(panel->alpha, 0);
  EXPECT_LT(panel->alpha, 1);
  // The total is now 0.55 s, just past the end, so the checks below read final values rather than
  // values still in motion.
  tw.stepSeconds(0.3);
  EXPECT_FLOAT_EQ(1, panel->alpha);
  EXPECT_FLOAT_EQ(-300, rect->position.y);
  EXPECT_FLOAT_EQ(40, rect->position.x);
  EXPECT_FLOAT_EQ(0.25f, image->color.a);
  EXPECT_FLOAT_EQ(0, label->color.a);
  EXPECT_FLOAT_EQ(0.1f, image->fillAmount);
}

TEST(UiTweens, DestroyedTargetKillsItsTween) {
  TestWorld tw;
  SceneObject* o = tw.world().createObject("Timer");
  auto* image = o->add<ui::Image>();
  bool completed = false;
  tw.tweens().play(tween::fill(*image, 0, 1)).onComplete([&] { completed = true; });
  // Lets the tween run for a few frames first, so the target dies in the middle of it.
  tw.step(3);
  tw.world().destroy(o);
  tw.stepSeconds(1.5);  // a setter touching the freed image would be caught by sanitizer builds
  EXPECT_FALSE(completed);
  // The tween must have left the list, not merely have stopped calling back.
  EXPECT_EQ(0u, tw.tweens().activeCount());
}

}  // namespace
}  // namespace engine
