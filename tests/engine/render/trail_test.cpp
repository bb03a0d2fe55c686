// The fading trail: dots at the object's past positions, newest largest, restarted on enable.
#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "engine/render/trail.h"
#include "tests/support/test_world.h"

using testing_support::TestWorld;

namespace {

TEST(TrailTest, DotsTrailThePastPositionsAndRestartWhenEnabled) {
  TestWorld tw;
  tw.clock().setTargetFrameRate(10);
  engine::SceneObject* o = tw.world().createObject("Mover");
  o->setActive(false);
  auto* trail = o->add<engine::Trail>();
  trail->count = 3;
  trail->interval = 0.1f;
  trail->startSize = 0.6f;
  trail->endSize = 0.2f;
  o->setActive(true);
  ASSERT_EQ(o->children().size(), 3u);
  for (int i = 1; i <= 3; ++i) {
    o->setPosition({static_cast<float>(i), 0, 0});
    tw.step();
  }
  auto dot = [&](int i) { return o->children()[static_cast<size_t>(i)]->find<engine::Shape>(); };
  EXPECT_FLOAT_EQ(dot(1)->object().position().x, 2);  // one sample back
  EXPECT_FLOAT_EQ(dot(2)->object().position().x, 1);
  EXPECT_GT(dot(1)->size.x, dot(2)->size.x);
  EXPECT_GT(dot(1)->color.a, dot(2)->color.a);
  EXPECT_EQ(dot(0)->color.a, 0) << "the newest sample sits under the object itself";

  o->setActive(false);
  o->setPosition({10, 5, 0});  // a teleport while hidden leaves no streak
  o->setActive(true);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(dot(i)->object().position().x, 10);
}

}  // namespace
