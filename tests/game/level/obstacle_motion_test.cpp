// The six motion components of obstacle parts: each recipe's path and the values it captures at
// start, the wraps of the two sliders, the shortest-path turn, the real-time delay of the
// spinner, and what comes back (or not) when a part is disabled and enabled again. Frames last
// 1/60 s; timed cases run at distinct time scales, 0 included.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/clock.h"
#include "engine/motion/tween.h"
#include "game/core/CameraController.h"
#include "game/level/Effect_1.h"
#include "game/level/Effect_2.h"
#include "game/level/MovingEffect.h"
#include "game/level/ObstacleEffects.h"
#include "game/level/RotationSequence.h"
#include "game/level/Rotator.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec3;
// Frame length that run() divides by. It has to equal the frame that tw.step() plays, or every
// timed sample below lands at the wrong moment.
constexpr float kDt = 1.0f / 60;

// gtest builds a new fixture for each TEST_F, so a time scale or object left behind by one test
// does not reach the next. Within one test the loops share the world, and objects of earlier
// rounds live on unless the round destroys them.
class ObstacleMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* rig = tw.world().createObject("CameraRig");
    rig->add<game::CameraController>()->m_screenEdgePoint = 3;  // no Camera: keeps this half-width
  }
  // An object (child of an obstacle root at `rootAt`) at a local position.
  engine::SceneObject* part(Vec3 local, Vec3 rootAt = {0, 0, 0}) {
    // Each part gets a root of its own, so destroying part->root() removes the pair without
    // touching other parts.
    engine::SceneObject* root = tw.world().createObject("Obstacle");
    root->setPosition(rootAt);
    engine::SceneObject* o = tw.world().createObject("Part", root);
    o->setLocalPosition(local);
    return o;
  }
  // Steps whole frames covering `seconds` of scaled time.
  void run(float seconds) { tw.step(static_cast<int>(std::lround(seconds / kDt))); }
  // Local, not world, coordinates: the expected values below hold wherever the root stands.
  float x(engine::SceneObject* o) { return o->localPosition().x; }
  float y(engine::SceneObject* o) { return o->localPosition().y; }
  static float angle(engine::SceneObject* o) {
    // fmod keeps the sign of its first operand, so -30 stays -30 and needs the added turn to read
    // as 330.
    float a = std::fmod(o->localRotation(), 360.0f);
    return a < 0 ? a + 360 : a;
  }
  // How far the object's angle is from `degrees`, the short way round.
  static float offBy(engine::SceneObject* o, float degrees) {
    // The remainder lies between -360 and 360 and is then folded into -180 to 180. For a rotation
    // of 350 against 10 degrees it is 340, folded to -20, so the result is 20.
    float d = std::fmod(o->localRotation() - degrees, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::fabs(d);
  }

  testing_support::TestWorld tw;
};

// ---- MovingEffect ----

TEST_F(ObstacleMotionTest, SliderGoesToTheEndAndBackThenRepeatsFromWhereItFirstStood) {
  // The sequence starts in the first frame; samples sit inside the moves, away from the ends.
  engine::SceneObject* o = part({0.5f, 1, 0});
  auto* m = o->add<game::MovingEffect>();
  m->m_effectid = 1;
  m->m_startpoint = -1;  // not where it stands: each repeat starts from where it stood
  m->m_endpoint = 2;
  m->m_movetime = 0.5f;
  // 15 frames. The frame that starts the sequence counts towards it: at 3 units per second a lost
  // frame would leave x 0.05 short, far outside the tolerance.
  run(0.25f);
  // Halfway through the first move: 0.5 + (2 - 0.5) / 2 = 1.25. A start from m_startpoint would
  // give 0.5 here.
  EXPECT_NEAR(x(o), 1.25f, 1e-3f);
  run(0.5f);
  EXPECT_NEAR(x(o), 0.5f, 1e-3f) << "halfway back from 2 to -1";
  run(0.5f);
  EXPECT_NEAR(x(o), 1.25f, 1e-3f) << "the repeat runs from the captured 0.5 again, not from -1";
  EXPECT_NEAR(y(o), 1, 1e-6f);
}

// One side of the screen and the x expected there: -3 + 0.5 = -2.5 on the left, mirrored to 2.5 on
// the right.
struct CornerCase {
  bool left;
  float x;
};

TEST_F(ObstacleMotionTest, CornerObjectsSitHalfAUnitInsideTheirEdgeAndSlideFromThere) {
  for (const CornerCase& c : {CornerCase{true, -2.5f}, CornerCase{false, 2.5f}}) {
    engine::SceneObject* o = part({0, 0.7f, 0});
    auto* m = o->add<game::MovingEffect>();
    m->m_effectid = 1;
    m->m_cornerobject = true;
    m->m_left = c.left;
    // A placeholder that the component overwrites at start with the corner position, as the check
    // after the first frame shows.
    m->m_startpoint = 0;
    m->m_endpoint = 0;
    m->m_movetime = 0.5f;
    tw.step();
    // The same for both sides: the field holds the left edge even for a right-hand object.
    EXPECT_FLOAT_EQ(m->m_edgeposition, -3);
    EXPECT_FLOAT_EQ(m->m_startpoint, c.x);
    EXPECT_FLOAT_EQ(m->m_sp.x, c.x);
    EXPECT_NEAR(y(o), 0.7f, 1e-6f);
    // One frame has already run, so 14 more make up the 15 frames of 0.25 s.
    run(0.25f - kDt);  // a quarter of a second since the first frame
    EXPECT_NEAR(x(o), c.x / 2, 1e-3f);
    run(0.65f);
    // 0.9 s in total, which is 0.4 s into the 0.5 s way back: 0.8 of the distance from 0 to the
    // corner, so x is -2 or 2.
    EXPECT_NEAR(x(o), c.x * 0.8f, 1e-3f) << "goes back towards the corner";
  }
}

TEST_F(ObstacleMotionTest, StraightRunBetweenTwoPositionsAndLiftOnTheLocalY) {
  // The z of 0.4 is there to be lost: recipe 2 puts the part on z 0, as checked below.
  engine::SceneObject* run2 = part({-1, -1, 0.4f});
  auto* m2 = run2->add<game::MovingEffect>();
  m2->m_effectid = 2;
  m2->m_sp = {-1, -1};
  m2->m_ep = {1, 2};
  m2->m_movetime = 1;
  engine::SceneObject* lift = part({0.3f, 0, 0});
  auto* m3 = lift->add<game::MovingEffect>();
  m3->m_effectid = 3;
  m3->m_startpoint = 0;
  m3->m_endpoint = 1.5f;
  m3->m_movetime = 0.25f;
  run(0.25f);
  EXPECT_NEAR(y(lift), 1.5f, 1e-3f);
  EXPECT_NEAR(x(lift), 0.3f, 1e-6f);
  // 1 s in total. m_movetime covers one way only, so the straight run stands at m_ep now and is
  // back at m_sp after one more second.
  run(0.75f);
  EXPECT_NEAR(x(run2), 1, 1e-3f);
  EXPECT_NEAR(y(run2), 2, 1e-3f);
  EXPECT_NEAR(run2->localPosition().z, 0, 1e-6f) << "moves in the plane";
  run(1);
  EXPECT_NEAR(x(run2), -1, 1e-3f);
  EXPECT_NEAR(y(run2), -1, 1e-3f);
}

TEST_F(ObstacleMotionTest, ConveyorGrowsSlidesVanishesAndComesBackWhereAndAsSmallAsItStarted) {
  engine::SceneObject* o = part({-2, 0, 0});
  o->setLocalScale(0.2f);
  auto* m = o->add<game::MovingEffect>();
  m->m_effectid = 4;
  m->m_endpoint = 2;
  m->m_movetime = 1;
  m->m_ease = engine::Ease::Linear;
  run(0.2f);
  // Growing takes 0.4 s, so at 0.2 s the scale is halfway from 0.2 to 1. The slide waits until the
  // growth is done, which is why x is still -2.
  EXPECT_NEAR(o->localScale().x, 0.6f, 1e-3f) << "grows from its size at start";
  EXPECT_NEAR(x(o), -2, 1e-3f);
  run(0.7f);
  EXPECT_NEAR(o->localScale().x, 1, 1e-3f);
  // 0.9 s in total: 0.4 s of growth, then half of the 1 s slide from -2 to 2.
  EXPECT_NEAR(x(o), 0, 1e-3f);
  run(0.7f);  // 0.2 s into the next repeat (each lasts 1.4 s)
  EXPECT_NEAR(x(o), -2, 1e-3f) << "the repeat puts it back at its start";
  EXPECT_NEAR(o->localScale().x, 0.6f, 1e-3f) << "and grows again from its first size";
}

TEST_F(ObstacleMotionTest, UnknownRecipeStaysStillAndADisabledEffectDoesNotComeBack) {
  engine::SceneObject* still = part({0.5f, 0, 0});
  // No recipe has this number, so the component must leave the object where it is.
  still->add<game::MovingEffect>()->m_effectid = 9;
  engine::SceneObject* o = part({0, 0, 0});
  auto* m = o->add<game::MovingEffect>();
  m->m_effectid = 1;
  m->m_endpoint = 2;
  m->m_movetime = 1;
  run(0.5f);
  EXPECT_FLOAT_EQ(x(still), 0.5f);
  EXPECT_FALSE(m->m_mysequence.isActive() == false);
  const float at = x(o);
  o->setActive(false);
  // Checked before another frame runs: disabling the object ends the sequence at once.
  EXPECT_FALSE(m->m_mysequence.isActive());
  o->setActive(true);
  // The part stopped near x = 1, halfway to 2. A rebuilt sequence would have a full second to
  // carry it away from there.
  run(1);
  EXPECT_FLOAT_EQ(x(o), at) << "not rebuilt when enabled again";
}

TEST_F(ObstacleMotionTest, MotionFollowsScaledTimeAndStopsAtTimeScaleZero) {
  struct Case {
    float scale, expected;
  };
  // The slide covers 2 units in 2 s of scaled time, so after 60 frames x equals the time scale.
  // The tolerance of 0.02 is a little more than one frame of movement at full speed.
  for (const Case& c : {Case{0, 0}, Case{0.5f, 0.5f}, Case{1, 1}}) {
    tw.clock().setTimeScale(c.scale);
    engine::SceneObject* o = part({0, 0, 0});
    auto* m = o->add<game::MovingEffect>();
    m->m_effectid = 1;
    m->m_endpoint = 2;
    m->m_movetime = 2;
    m->m_ease = engine::Ease::Linear;
    tw.step(60);
    EXPECT_NEAR(x(o), c.expected, 0.02f) << "time scale " << c.scale;
  }
}

// ---- ObstacleEffects ----

TEST_F(ObstacleMotionTest, SpinRunsEveryFrameEvenWithoutATargetWhichRunsNoRecipeNotEvenOne) {
  engine::SceneObject* host = part({0, 0, 0});
  engine::SceneObject* blade = part({0, 0, 0});
  auto* e = host->add<game::ObstacleEffects>();
  e->m_obstacletorotate = blade;
  e->m_rotationspeed = 90;
  e->m_effectid = 1;
  e->m_effecttime = 0.2f;
  run(0.5f);
  // 90 degrees per second for 0.5 s.
  EXPECT_NEAR(blade->localRotation(), 45, 0.01f);
  EXPECT_FLOAT_EQ(blade->localScale().x, 1) << "no pulse without m_obstacletoeffect";
  EXPECT_FALSE(e->m_mysequence.isActive());
}

TEST_F(ObstacleMotionTest, PulseRecipesScaleTheirTargetsAndLoop) {
  engine::SceneObject* host = part({0, 0, 0});
  engine::SceneObject* blade = part({0, 0, 0});
  engine::SceneObject* ring = part({0, 0, 0});
  auto* e1 = host->add<game::ObstacleEffects>();
  e1->m_obstacletorotate = blade;
  // Recipe 1 scales the blade, not this object, but it does not run at all while this field is
  // empty, as the test above shows.
  e1->m_obstacletoeffect = ring;
  e1->m_rotationspeed = 0;
  e1->m_effectid = 1;
  e1->m_effecttime = 0.5f;
  engine::SceneObject* host3 = part({0, 0, 0});
  auto* e3 = host3->add<game::ObstacleEffects>();
  e3->m_obstacletoeffect = ring;
  e3->m_effectid = 3;
  e3->m_effecttime = 0.25f;
  // Ring and blade have different periods. The ring goes from 1 to 1.7 and back in 0.5 s, the
  // blade from 1 to 1.2 and back in 1 s, so each sample catches at least one of them at a turning
  // point.
  run(0.25f);
  EXPECT_NEAR(ring->localScale().x, 1.7f, 1e-3f);
  run(0.25f);
  EXPECT_NEAR(blade->localScale().x, 1.2f, 1e-3f);
  EXPECT_NEAR(ring->localScale().x, 1, 1e-3f);
  run(0.5f);
  EXPECT_NEAR(blade->localScale().x, 1, 1e-3f);
  run(0.25f);
  EXPECT_NEAR(ring->localScale().x, 1.7f, 1e-3f) << "loops";
}

TEST_F(ObstacleMotionTest, RandomTurnIsAWholeAngleFromZeroTo359) {
  std::set<int> angles;
  for (uint32_t seed = 0; seed < 1000; ++seed) {
    // Seeded before the step because the angle is drawn when the component starts, inside that
    // frame.
    tw.world().random().seed(seed);
    engine::SceneObject* host = part({0, 0, 0});
    auto* e = host->add<game::ObstacleEffects>();
    e->m_obstacletoeffect = host;
    // Odd seeds take recipe 2, which only turns the object; even seeds take recipe 3, which turns
    // it and then pulses.
    e->m_effectid = seed % 2 ? 2 : 3;
    tw.step();
    const float a = host->localRotation();
    EXPECT_EQ(a, std::floor(a));
    angles.insert(static_cast<int>(a));
    if (e->m_effectid == 2) {
      EXPECT_FALSE(e->m_mysequence.isActive()) << "recipe 2 has no sequence";
    }
    // Keeps the world from filling up with a thousand hosts that would all be updated in each
    // later step.
    tw.world().destroy(host->root());
  }
  // std::set is sorted, so its first and last elements are the smallest and largest angle drawn.
  EXPECT_GE(*angles.begin(), 0);
  EXPECT_LE(*angles.rbegin(), 359);
  // A given angle is missed by all 1000 draws with a chance of (359/360)^1000, about 0.062, which
  // leaves about 337 of 360. The limit of 300 allows for chance.
  EXPECT_GT(angles.size(), 300u) << "about 337 distinct angles are expected from 1000 draws";
}

TEST_F(ObstacleMotionTest, SlideRecipesMoveTheTargetOnItsLocalXOrY) {
  engine::SceneObject* host = part({0, 0, 0});
  engine::SceneObject* bar = part({0, 1, 0});
  engine::SceneObject* post = part({1, 0, 0});
  auto* ex = host->add<game::ObstacleEffects>();
  ex->m_obstacletoeffect = bar;
  ex->m_effectid = 4;
  // Not where the bar stands, which is x = 0. The way back leads to this value, so the full stroke
  // is 2.5.
  ex->m_startpoint = -1;
  ex->m_endpoint = 1.5f;
  ex->m_effecttime = 0.5f;
  ex->m_ease = engine::Ease::InOutSine;
  auto* ey = host->add<game::ObstacleEffects>();
  ey->m_obstacletoeffect = post;
  ey->m_effectid = 5;
  ey->m_startpoint = 0;
  ey->m_endpoint = -2;
  ey->m_effecttime = 0.5f;
  // InOutSine is exactly one half at half time, so the eased bar turns round at 0.5 s just like
  // the linear post.
  run(0.5f);
  EXPECT_NEAR(x(bar), 1.5f, 1e-3f);
  EXPECT_NEAR(y(bar), 1, 1e-6f);
  EXPECT_NEAR(y(post), -2, 1e-3f);
  EXPECT_NEAR(x(post), 1, 1e-6f);
  run(0.25f);
  // The ease shapes the sequence's 1 s as a whole: at 3/4 of it, 0.854 of its way (InOutSine),
  // so the bar is 0.707 of the way back.
  EXPECT_NEAR(x(bar), 1.5f - 2.5f * 0.70711f, 1e-3f) << "past halfway back, the whole eased in and out";
  EXPECT_NEAR(y(post), -1, 1e-3f) << "halfway back, linear";
  run(0.2f);
  // At 0.95 s the eased bar is 0.988 of the way back, near -0.97. Linear motion would only have
  // reached -0.75.
  EXPECT_LT(x(bar), -0.9f);
}

TEST_F(ObstacleMotionTest, TurnToThreeSixtyLeavesAnUprightPartAndSwingsATiltedOneBackUpright) {
  engine::SceneObject* host = part({0, 0, 0});
  engine::SceneObject* upright = part({0, 0, 0});
  engine::SceneObject* tilted = part({0, 0, 0});
  tilted->setLocalRotation(30);
  for (engine::SceneObject* target : {upright, tilted}) {
    auto* e = host->add<game::ObstacleEffects>();
    e->m_obstacletoeffect = target;
    e->m_effectid = 6;
    e->m_effecttime = 0.5f;
  }
  run(0.25f);
  // Compared with offBy() because an upright part may read as 0 or as 360, and both are right.
  EXPECT_NEAR(offBy(upright, 0), 0, 1e-3f) << "never the long way round";
  const float mid = angle(tilted);
  // The long way round would take the angle above 30, so both bounds together prove the direction
  // as well as the movement.
  EXPECT_GT(mid, 0.5f);
  EXPECT_LT(mid, 29.5f) << "turns back by the shortest way, not on through 360";
  run(0.2f);
  // At 0.45 of 0.5 s a linear turn would still be 3 degrees off, so the limit of 1 also requires
  // the turn to slow down towards its end.
  EXPECT_LT(offBy(tilted, 0), 1);
  run(0.15f);  // 0.1 s into the next repeat
  EXPECT_GT(angle(tilted), 15) << "each repeat starts again from the tilt";
  EXPECT_NEAR(offBy(upright, 0), 0, 1e-3f);
}

TEST_F(ObstacleMotionTest, DisablingOrDestroyingKillsTheRecipeAndEnablingDoesNotRebuildIt) {
  engine::SceneObject* host = part({0, 0, 0});
  engine::SceneObject* bar = part({0, 0, 0});
  auto* e = host->add<game::ObstacleEffects>();
  e->m_obstacletoeffect = bar;
  e->m_obstacletorotate = bar;
  e->m_rotationspeed = 60;
  e->m_effectid = 4;
  e->m_endpoint = 2;
  e->m_effecttime = 1;
  run(0.5f);
  ASSERT_TRUE(e->m_mysequence.isActive());
  e->setEnabled(false);
  EXPECT_FALSE(e->m_mysequence.isActive());
  const float at = x(bar), turned = bar->localRotation();
  e->setEnabled(true);
  run(0.5f);
  EXPECT_FLOAT_EQ(x(bar), at);
  // 60 degrees per second for 0.5 s adds 30. Only the sequence was lost by disabling.
  EXPECT_NEAR(bar->localRotation(), turned + 30, 0.01f) << "the spin is per frame and goes on";
  engine::SceneObject* host2 = part({0, 0, 0});
  auto* e2 = host2->add<game::ObstacleEffects>();
  e2->m_obstacletoeffect = host2;
  e2->m_effectid = 5;
  e2->m_endpoint = 1;
  tw.step();
  // A copy of the handle, because e2 goes away with its object and must not be read afterwards.
  // The copy still reports on the same sequence.
  const engine::TweenSequence seq = e2->m_mysequence;
  ASSERT_TRUE(seq.isActive());
  tw.world().destroy(host2);
  tw.step();
  EXPECT_FALSE(seq.isActive());
}

// ---- RotationSequence ----

TEST_F(ObstacleMotionTest, SwingGoesBetweenTheTwoAnglesAndRestartsEachTimeItIsEnabled) {
  engine::SceneObject* arm = part({0, 0, 0});
  // Inactive before the component is added: the swing is built on enabling, so its angles and time
  // have to be set before that moment.
  arm->setActive(false);
  arm->setLocalRotation(-40);
  auto* r = arm->add<game::RotationSequence>();
  r->m_startfrom = -40;
  r->m_to = 40;
  r->m_time = 0.5f;
  arm->setActive(true);
  run(0.5f);
  EXPECT_NEAR(offBy(arm, 40), 0, 1e-2f);
  run(0.25f);
  EXPECT_NEAR(offBy(arm, 0), 0, 0.01f) << "linear by default";
  run(0.25f);
  EXPECT_NEAR(offBy(arm, -40), 0, 1e-2f);
  arm->setActive(false);
  EXPECT_FALSE(r->m_seq.isActive());
  // Time spent inactive does not count: the new swing below still needs its full 0.5 s to reach
  // 40.
  run(0.25f);
  arm->setActive(true);
  // No frame has run since the object was enabled, so the sequence is built by the enabling
  // itself.
  ASSERT_TRUE(r->m_seq.isActive());
  run(0.5f);
  EXPECT_NEAR(offBy(arm, 40), 0, 1e-2f) << "swings again";
}

TEST_F(ObstacleMotionTest, SwingTurnsTheShortWayAndATargetOf360MeansUpright) {
  engine::SceneObject* a = part({0, 0, 0});
  a->setActive(false);
  a->setLocalRotation(350);
  auto* r = a->add<game::RotationSequence>();
  r->m_startfrom = 350;
  r->m_to = 10;
  r->m_time = 0.5f;
  engine::SceneObject* b = part({0, 0, 0});
  b->setActive(false);
  auto* rb = b->add<game::RotationSequence>();
  rb->m_startfrom = 0;
  // The same direction as 0, so the part should not move. Plain interpolation of the numbers would
  // have it at 180 after 0.25 s.
  rb->m_to = 360;
  rb->m_time = 0.5f;
  a->setActive(true);
  b->setActive(true);
  run(0.25f);
  // The short way from 350 to 10 is 20 degrees long and has its middle at 0.
  EXPECT_NEAR(offBy(a, 0), 0, 0.01f) << "through 0, not back round through 180";
  EXPECT_NEAR(offBy(b, 0), 0, 1e-3f);
  run(0.25f);
  EXPECT_NEAR(offBy(a, 10), 0, 1e-2f);
}

// ---- Rotator ----

TEST_F(ObstacleMotionTest, SpinnerWaitsTwoTenthsOfRealTimeThenTurnsOnScaledTime) {
  struct Case {
    float scale;
    float turnedAfterOneSecond;  // of real time, at 90 degrees per second
  };
  // The wait takes 0.2 s of the second, which leaves 0.8 s of turning: 0.8 * 90 = 72 degrees at
  // scale 1 and 36 at scale 0.5.
  for (const Case& c : {Case{0, 0}, Case{1, 72}, Case{0.5f, 36}}) {
    tw.clock().setTimeScale(c.scale);
    engine::SceneObject* o = part({0, 0, 0});
    auto* r = o->add<game::Rotator>();
    r->m_rotationspeed = 90;
    tw.step(11);  // 0.183 s of real time
    EXPECT_FALSE(r->m_rotateafterinitilization);
    EXPECT_FLOAT_EQ(o->localRotation(), 0);
    tw.step(49);
    EXPECT_TRUE(r->m_rotateafterinitilization) << "the wait is real time, paused or not";
    // 11 + 49 frames make one second. One frame turns 1.5 degrees at scale 1, so 1.6 lets the wait
    // end a frame earlier or later.
    EXPECT_NEAR(o->localRotation(), c.turnedAfterOneSecond, 1.6f) << "time scale " << c.scale;
  }
}

// ---- Effect_1 and Effect_2 ----

struct WrapCase {
  // The block starts at local x fromX, and expectedX is where it must stand one frame later.
  bool reverse;
  float speed, fromX, expectedX;
};

TEST_F(ObstacleMotionTest, SliderWrapsFirstThenMovesInTheSameFrame) {
  const WrapCase cases[] = {
      {false, 3, 3.01f, -3 + 3 * kDt},   // past the right end: round to the left, then a step
      {false, 3, 2.99f, 2.99f + 3 * kDt},
      {true, -3, -3.01f, 3 - 3 * kDt},   // reversed for a leftward slide
      {true, -3, -2.99f, -2.99f - 3 * kDt},
      {true, 3, 3.5f, 3.5f + 3 * kDt},   // m_reverse only picks the wrap: no wrap on the right
      {false, -3, -3.5f, -3.5f - 3 * kDt},
  };
  for (const WrapCase& c : cases) {
    engine::SceneObject* host = part({0, 0, 0});
    engine::SceneObject* block = part({c.fromX, 0.8f, 0.3f});
    auto* e = host->add<game::Effect_1>();
    e->m_transformtomove = block;
    e->m_speed = c.speed;
    e->m_reverse = c.reverse;
    tw.step();
    EXPECT_NEAR(x(block), c.expectedX, 1e-5f) << c.reverse << " " << c.speed << " " << c.fromX;
    EXPECT_FLOAT_EQ(y(block), 0.8f);
    // The slider keeps y but writes z as 0, whatever it was.
    EXPECT_FLOAT_EQ(block->localPosition().z, 0);
    tw.world().destroy(host->root());
    // The block hangs under a root of its own, so destroying the host's root does not remove it.
    tw.world().destroy(block->root());
  }
}

TEST_F(ObstacleMotionTest, SlidersFollowScaledTimeAndStillWrapAtTimeScaleZero) {
  struct Case {
    float scale;
  };
  for (float scale : {0.0f, 0.25f, 2.0f}) {
    tw.clock().setTimeScale(scale);
    engine::SceneObject* host = part({0, 0, 0});
    engine::SceneObject* a = part({0, 0, 0});
    // Already past the right edge, so it wraps to -3 in the first frame, even when scaled time
    // stands still.
    engine::SceneObject* b = part({3.2f, 0, 0});
    host->add<game::Effect_1>()->m_transformtomove = a;
    // find() is unambiguous only while the host has a single Effect_1. The second one, added
    // below, is reached through its own pointer.
    host->find<game::Effect_1>()->m_speed = 1.5f;
    auto* wrap = host->add<game::Effect_1>();
    wrap->m_transformtomove = b;
    wrap->m_speed = 1.5f;
    // Half a second. Even at scale 2 the blocks move just 1.5 units, so neither reaches the right
    // edge and wraps again.
    tw.step(30);
    EXPECT_NEAR(x(a), 1.5f * 0.5f * scale, 1e-4f) << "time scale " << scale;
    EXPECT_NEAR(x(b), -3 + 1.5f * 0.5f * scale, 1e-4f) << "time scale " << scale;
  }
}

TEST_F(ObstacleMotionTest, DiagonalRunnerKeepsYEqualToXAndStartsOverPastFour) {
  engine::SceneObject* host = part({0, 0, 0});
  engine::SceneObject* runner = part({1, -2, 0.5f});
  auto* e = host->add<game::Effect_2>();
  e->m_transformtomove = runner;
  e->m_speed = 2;
  tw.step();
  EXPECT_NEAR(x(runner), 1 + 2 * kDt, 1e-5f);
  EXPECT_NEAR(y(runner), 1 + 2 * kDt, 1e-5f) << "its own y is never kept";
  // Just past the limit of 4. The next frame puts the runner back to -3 and then moves it, in the
  // same order as Effect_1.
  runner->setLocalPosition({4.01f, 4.01f, 0});
  tw.step();
  EXPECT_NEAR(x(runner), -3 + 2 * kDt, 1e-5f);
  EXPECT_NEAR(y(runner), -3 + 2 * kDt, 1e-5f);
  tw.clock().setTimeScale(0);
  tw.step(10);
  EXPECT_NEAR(x(runner), -3 + 2 * kDt, 1e-5f) << "still at time scale 0";
}

TEST_F(ObstacleMotionTest, PerFrameMoversWithoutATargetDoNothing) {
  engine::SceneObject* host = part({0.5f, 0.5f, 0});
  // A speed is set so that a mover that fell back to its own object when it has no target would be
  // caught by the position checks.
  host->add<game::Effect_1>()->m_speed = 3;
  host->add<game::Effect_2>()->m_speed = 3;
  host->add<game::ObstacleEffects>()->m_effectid = 4;
  tw.step(10);
  EXPECT_FLOAT_EQ(x(host), 0.5f);
  EXPECT_FLOAT_EQ(y(host), 0.5f);
  EXPECT_FLOAT_EQ(host->localRotation(), 0);
}

}  // namespace
