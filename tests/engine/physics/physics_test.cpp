// 2D physics as the game uses it: contact classification and dispatch, trigger switching,
// child colliders, bodies that follow their transforms, deactivation, pause and teleports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/test_world.h"

using engine::BodyType;
using engine::BoxCollider;
using engine::CircleCollider;
using engine::Collider;
using engine::SceneObject;
using engine::Body;
using engine::Vec2;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

std::vector<std::string> g_events;

// Logs "<own object>:<trigger|collision>:<other collider's object>".
struct ContactLog : engine::Script {
  void onTrigger(Collider& other) override {
    g_events.push_back(object().name() + ":trigger:" + other.object().name());
  }
  void onCollision(const engine::Contact& c) override {
    g_events.push_back(object().name() + ":collision:" + c.object->name());
  }
};

// Destroys (and first deactivates) whatever enters it, as the game's cleanup triggers do.
struct Shredder : engine::Script {
  int taken = 0;
  void onTrigger(Collider& other) override {
    ++taken;
    other.object().setActive(false);
    world().destroy(&other.object());
  }
};

bool logged(const std::string& e) { return std::find(g_events.begin(), g_events.end(), e) != g_events.end(); }

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }

  SceneObject* object(const std::string& name, Vec2 pos, SceneObject* parent = nullptr) {
    SceneObject* o = tw.world().createObject(name, parent);
    o->setPosition(Vec3{pos.x, pos.y, 0});
    o->add<ContactLog>();
    return o;
  }
  Body* body(SceneObject* o, BodyType type, float gravityScale = 1) {
    auto* rb = o->add<Body>();
    rb->setBodyType(type);
    rb->setGravityScale(gravityScale);
    return rb;
  }
  CircleCollider* circle(SceneObject* o, float radius = 0.5f, bool trigger = false) {
    auto* c = o->add<CircleCollider>();
    c->radius = radius;
    c->setTrigger(trigger);
    return c;
  }
  BoxCollider* box(SceneObject* o, Vec2 size, bool trigger = false) {
    auto* c = o->add<BoxCollider>();
    c->size = size;
    c->setTrigger(trigger);
    return c;
  }
  // A falling ball above a wide floor with no Body (an implicit static body).
  SceneObject* ballOverFloor(bool floorIsTrigger, bool ballIsTrigger = false) {
    SceneObject* floor = object("floor", {0, 0});
    box(floor, {10, 1}, floorIsTrigger);
    SceneObject* ball = object("ball", {0, 1.5f});
    body(ball, BodyType::Dynamic);
    circle(ball, 0.5f, ballIsTrigger);
    return ball;
  }

  TestWorld tw;
};

struct ContactKindCase {
  bool floorTrigger, ballTrigger;
  std::string kind;
  bool passesThrough;
};

class ContactKindTest : public PhysicsTest, public ::testing::WithParamInterface<ContactKindCase> {};

TEST_P(ContactKindTest, BothSidesAreToldOnceWithTheKindOfContact) {
  const ContactKindCase& c = GetParam();
  SceneObject* ball = ballOverFloor(c.floorTrigger, c.ballTrigger);
  tw.stepSeconds(1.5);
  EXPECT_TRUE(logged("ball:" + c.kind + ":floor"));
  EXPECT_TRUE(logged("floor:" + c.kind + ":ball"));
  EXPECT_EQ(g_events.size(), 2u);
  if (c.passesThrough)
    EXPECT_LT(ball->position().y, -1.0f);
  else
    EXPECT_NEAR(ball->position().y, 1.0f, 0.05f);  // resting on the floor's top at 0.5
}

INSTANTIATE_TEST_SUITE_P(Physics, ContactKindTest,
                         ::testing::Values(ContactKindCase{false, false, "collision", false},
                                           ContactKindCase{true, false, "trigger", true},
                                           ContactKindCase{false, true, "trigger", true}));

TEST_F(PhysicsTest, SwitchingSolidToTriggerWhileTouchingReportsATriggerAndFallsThrough) {
  SceneObject* ball = ballOverFloor(false);
  tw.stepSeconds(1.0);
  ASSERT_TRUE(logged("ball:collision:floor"));
  g_events.clear();
  ball->find<CircleCollider>()->setTrigger(true);
  tw.stepSeconds(1.0);
  EXPECT_TRUE(logged("ball:trigger:floor"));
  EXPECT_TRUE(logged("floor:trigger:ball"));
  EXPECT_LT(ball->position().y, -1.0f);
}

TEST_F(PhysicsTest, SwitchingTriggerToSolidWhileOverlappingReportsACollision) {
  SceneObject* floor = object("floor", {0, 0});
  box(floor, {10, 1});
  SceneObject* ball = object("ball", {0, 0.6f});  // overlaps the floor's top by 0.4
  body(ball, BodyType::Dynamic, 0);
  auto* collider = circle(ball, 0.5f, true);
  tw.step(3);
  ASSERT_TRUE(logged("ball:trigger:floor"));
  g_events.clear();
  collider->setTrigger(false);
  tw.step(3);
  EXPECT_TRUE(logged("ball:collision:floor"));
  EXPECT_TRUE(logged("floor:collision:ball"));
  EXPECT_EQ(g_events.size(), 2u);
}

TEST_F(PhysicsTest, ChildColliderJoinsTheBodyAboveAtItsOffsetAndBothObjectsAreTold) {
  // The only floor is under x = 2, where the child sits: without its local offset baked into
  // the shape, the body would fall past it.
  SceneObject* floor = object("floor", {2, -2});
  box(floor, {1, 1});
  SceneObject* character = object("character", {0, 0});
  body(character, BodyType::Dynamic);
  SceneObject* bubble = object("bubble", {0, 0}, character);
  bubble->setLocalPosition({2, 0, 0});
  circle(bubble, 0.3f, true);
  tw.stepSeconds(1.0);
  EXPECT_TRUE(logged("bubble:trigger:floor"));
  EXPECT_TRUE(logged("character:trigger:floor"));
  EXPECT_TRUE(logged("floor:trigger:bubble"));
  EXPECT_EQ(bubble->find<CircleCollider>()->body(), character->find<Body>());
}

// A kinematic body moved by its own transform, or a part moved under a static root.
class FollowTransformTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FollowTransformTest, MovedObstacleReachesADynamicSensorAsSoonAsTheyMeet) {
  const bool partUnderStaticRoot = GetParam();
  SceneObject* sensor = object("sensor", {0, 0});
  body(sensor, BodyType::Dynamic, 0);
  circle(sensor, 0.5f, true);
  SceneObject* obstacle = object("obstacle", {0, 0});
  body(obstacle, partUnderStaticRoot ? BodyType::Static : BodyType::Kinematic);
  SceneObject* moved = partUnderStaticRoot ? object("part", {0, 0}, obstacle) : obstacle;
  moved->setLocalPosition({5, 0, 0});
  box(moved, {1, 1});
  tw.step(5);
  EXPECT_TRUE(g_events.empty());
  for (int i = 0; i < 40 && g_events.empty(); ++i) {
    moved->setLocalPosition(moved->localPosition() - Vec3{0.1f, 0, 0});
    tw.step();
  }
  EXPECT_TRUE(logged("sensor:trigger:" + moved->name()));
  EXPECT_TRUE(logged(moved->name() + ":trigger:sensor"));
  // The edges meet at x = 1: reported in the step that follows the move, not one later.
  EXPECT_GT(moved->localPosition().x, 0.95f);
  // Moving on while they overlap is the same contact: nothing more is reported.
  const size_t reported = g_events.size();
  for (int i = 0; i < 5; ++i) {
    moved->setLocalPosition(moved->localPosition() - Vec3{0.1f, 0, 0});
    moved->setLocalRotation(moved->localRotation() + 10);
    tw.step();
  }
  EXPECT_EQ(g_events.size(), reported);
}

INSTANTIATE_TEST_SUITE_P(Physics, FollowTransformTest, ::testing::Bool());

TEST_F(PhysicsTest, DeactivatedBodyLeavesTheSimulationAndReturnsOnActivation) {
  SceneObject* zone = object("zone", {0, 0});
  box(zone, {4, 4}, true);
  SceneObject* ball = object("ball", {0, 0});
  ball->setActive(false);
  auto* rb = body(ball, BodyType::Dynamic);
  circle(ball);
  rb->setVelocity({0, -1});  // kept until the body is simulated
  tw.stepSeconds(0.5);
  EXPECT_TRUE(g_events.empty());
  EXPECT_FLOAT_EQ(ball->position().y, 0);

  ball->setActive(true);
  tw.step();
  EXPECT_TRUE(logged("zone:trigger:ball"));
  EXPECT_LT(ball->position().y, 0);
  EXPECT_LT(rb->velocity().y, -1.0f);  // the kept velocity, plus a step of gravity

  ball->setActive(false);
  const float y = ball->position().y;
  tw.stepSeconds(0.5);
  EXPECT_FLOAT_EQ(ball->position().y, y);
}

TEST_F(PhysicsTest, NothingMovesWhileTimeIsStopped) {
  SceneObject* ball = ballOverFloor(true);
  ball->find<Body>()->setVelocity({3, 0});
  tw.clock().setTimeScale(0);
  tw.step(30);
  EXPECT_EQ(ball->position(), (Vec3{0, 1.5f, 0}));
  EXPECT_TRUE(g_events.empty());
  tw.clock().setTimeScale(1);
  tw.step();
  EXPECT_GT(ball->position().x, 0);
}

TEST_F(PhysicsTest, SettingADynamicBodysPositionTeleportsIt) {
  SceneObject* far = object("far", {20, 20});
  box(far, {1, 1}, true);
  SceneObject* ball = object("ball", {0, 0});
  auto* rb = body(ball, BodyType::Dynamic, 0);
  circle(ball);
  rb->setVelocity({1, 0});
  tw.step(10);
  ball->setPosition({20, 20, 0});
  tw.step();
  EXPECT_NEAR(ball->position().x, 20 + 1.0f / 60, 1e-3);
  EXPECT_NEAR(ball->position().y, 20, 1e-3);
  EXPECT_TRUE(logged("far:trigger:ball"));
  EXPECT_FLOAT_EQ(rb->velocity().x, 1);  // a teleport keeps the velocity
}

// The move notices may be told between steps too. A body that goes after its notice and
// before the step must not leave its pose behind for the body that takes its memory next.
TEST_F(PhysicsTest, ABodyGoneBetweenItsMoveNoticeAndTheStepLeavesNoPoseBehind) {
  SceneObject* wall = object("wall", {0, 0});
  CircleCollider* c = circle(wall);  // on a static body of its own
  tw.step();
  wall->setPosition({5, 5, 0});
  tw.world().tellMoves();
  c->setEnabled(false);  // its body goes at once
  SceneObject* post = object("post", {-3, 2});
  body(post, BodyType::Static);
  tw.step();
  b2World& simulation = engine::physics_detail::box2dWorld(tw.world().physics().state());
  ASSERT_EQ(simulation.GetBodyCount(), 1);
  EXPECT_EQ(simulation.GetBodyList()->GetPosition().x, -3);
  EXPECT_EQ(simulation.GetBodyList()->GetPosition().y, 2);
}

// What the next step would build can be built ahead of it, with no time passing: the new
// objects' bodies and fixtures are there, where their objects are, and nothing has moved.
TEST_F(PhysicsTest, PendingBodiesAreBuiltAheadOfTheStepWithNoTimePassing) {
  SceneObject* post = object("post", {-3, 2});
  circle(post);  // on a static body of its own
  SceneObject* ball = object("ball", {4, 7});
  body(ball, BodyType::Dynamic);
  circle(ball);
  b2World& simulation = engine::physics_detail::box2dWorld(tw.world().physics().state());
  ASSERT_LT(simulation.GetBodyCount(), 2) << "the post's body waits for the step";
  tw.world().physics().buildPending(tw.world());
  ASSERT_EQ(simulation.GetBodyCount(), 2);
  for (b2Body* b = simulation.GetBodyList(); b; b = b->GetNext()) {
    EXPECT_NE(b->GetFixtureList(), nullptr);
    const bool isBall = b->GetType() == b2_dynamicBody;
    EXPECT_EQ(b->GetPosition().x, isBall ? 4 : -3);
    EXPECT_EQ(b->GetPosition().y, isBall ? 7 : 2);
  }
  EXPECT_EQ(ball->position().y, 7);
  tw.step();  // the step builds nothing twice, and falls from where it was
  EXPECT_EQ(simulation.GetBodyCount(), 2);
  EXPECT_LT(ball->position().y, 7);
  EXPECT_GT(ball->position().y, 6.9f);
}

TEST_F(PhysicsTest, DestroyingObjectsDuringDispatchIsSafe) {
  SceneObject* pit = tw.world().createObject("pit");
  auto* shredder = pit->add<Shredder>();
  box(pit, {10, 1}, true);
  for (int i = 0; i < 3; ++i) {
    SceneObject* b = object("ball" + std::to_string(i), {static_cast<float>(i) - 1, 0});
    body(b, BodyType::Dynamic);
    circle(b);
  }
  tw.step(2);
  EXPECT_EQ(shredder->taken, 3);
  EXPECT_EQ(tw.world().objectCount(), 1u);
  tw.step(10);  // the freed bodies are never touched again
  EXPECT_EQ(shredder->taken, 3);
}

// A body follows an object moved by a reparenting too, whatever changes its parents saw
// before: here the old and the new parent chain have seen the same number of changes.
TEST_F(PhysicsTest, ReparentedBodyTakesItsNewPoseAtTheNextStep) {
  SceneObject* a = tw.world().createObject("a");
  a->setLocalPosition({1, 0, 0});
  a->setLocalPosition({0, 0, 0});
  SceneObject* b = tw.world().createObject("b");
  b->setLocalPosition({5, 0, 0});
  SceneObject* ball = tw.world().createObject("ball", a);
  body(ball, BodyType::Dynamic, 0);
  circle(ball);
  tw.step();
  ASSERT_FLOAT_EQ(ball->position().x, 0);
  ball->setParent(b, false);  // keeps its local (0, 0): its world pose is now x = 5
  tw.step();
  EXPECT_FLOAT_EQ(ball->position().x, 5) << "the body kept its old pose and wrote it back";
}

// A body of its own on a child (a shield bubble on a character) that the step does not move
// stays at its place under its moving parent, frame after frame.
TEST_F(PhysicsTest, StillChildBodyRidesWithItsMovingParent) {
  SceneObject* mover = object("mover", {0, 0});
  body(mover, BodyType::Dynamic, 0)->setVelocity({3, 0});
  circle(mover, 0.3f);
  SceneObject* bubble = object("bubble", {0, 0}, mover);
  bubble->setLocalPosition({0, 1, 0});
  body(bubble, BodyType::Dynamic, 0);
  circle(bubble, 0.6f, true);
  for (int i = 0; i < 10; ++i) {
    tw.step();
    ASSERT_FLOAT_EQ(bubble->localPosition().x, 0) << "frame " << i;
    ASSERT_FLOAT_EQ(bubble->localPosition().y, 1) << "frame " << i;
  }
  EXPECT_GT(mover->position().x, 0.5f);
}

// A body on a child, moved in one frame with its parent, lands where both moves put it: once,
// whichever of the two moved first.
TEST_F(PhysicsTest, BodyMovedWithItsParentLandsWhereBothMovesPutIt) {
  for (const bool childFirst : {false, true}) {
    SceneObject* parent = tw.world().createObject(childFirst ? "p2" : "p1");
    parent->setLocalPosition({0, childFirst ? 20.0f : 10.0f, 0});
    SceneObject* child = object("child", {0, 0}, parent);
    child->setLocalPosition({1, 0, 0});
    body(child, BodyType::Kinematic, 0);
    circle(child, 0.2f);
    tw.step();
    auto moveChild = [&] { child->setLocalPosition({1, 2, 0}); };
    auto moveParent = [&] {
      parent->setLocalPosition({3, childFirst ? 20.0f : 10.0f, 0});
      parent->setLocalRotation(90);
    };
    if (childFirst) {
      moveChild();
      moveParent();
    } else {
      moveParent();
      moveChild();
    }
    tw.step();
    b2Body* b = nullptr;
    for (b2Body* x = engine::physics_detail::box2dWorld(tw.world().physics().state()).GetBodyList(); x; x = x->GetNext())
      if (reinterpret_cast<engine::physics_detail::BodyRecord*>(x->GetUserData().pointer)->object == child) b = x;
    ASSERT_NE(b, nullptr);
    // (1, 2) turned a quarter round is (-2, 1), then the parent's (3, y).
    EXPECT_NEAR(b->GetPosition().x, 1, 1e-5) << (childFirst ? "child first" : "parent first");
    EXPECT_NEAR(b->GetPosition().y, (childFirst ? 20.0f : 10.0f) + 1, 1e-5);
    EXPECT_NEAR(b->GetAngle(), engine::kPi / 2, 1e-5);
    EXPECT_NEAR(child->position().x, 1, 1e-5);
  }
}

TEST_F(PhysicsTest, DataSetsBodyTypeAndPolygonPointsAndRejectsBadValuesByField) {
  const auto tmpl = [this](const char* components, std::string* err) {
    return tw.world().templates().make("t", nlohmann::json::parse(std::string(R"({"name": "T", "components": )") +
                                                          components + "}"),
                                err);
  };
  std::string err;
  auto good = tmpl(R"([{"type": "Body", "bodyType": "kinematic"},
                       {"type": "PolygonCollider", "points": [[0, 0], [1, 0], [0, 1]]}])",
                   &err);
  ASSERT_TRUE(good) << err;
  SceneObject* o = tw.world().spawn(*good, Vec3{0, 0, 0});
  EXPECT_EQ(o->find<Body>()->bodyType(), BodyType::Kinematic);
  EXPECT_EQ(o->find<engine::PolygonCollider>()->points.size(), 3u);

  EXPECT_FALSE(tmpl(R"([{"type": "Body", "bodyType": "floating"}])", &err));
  EXPECT_NE(err.find("field `bodyType`: expected \"dynamic\""), std::string::npos) << err;
  EXPECT_FALSE(tmpl(R"([{"type": "PolygonCollider", "points": [[0, 0], [1, 0]]}])", &err));
  EXPECT_NE(err.find("field `points`: a polygon needs 3 to 8 points, got 2"), std::string::npos) << err;
}

}  // namespace

namespace {

// A shape that could never take part in the simulation (or that Box2D would quietly turn into
// another one) is bad data: the load fails naming the file, the object and the field.
TEST_F(PhysicsTest, DegenerateShapesAndAbsurdNumbersAreRefusedAtLoadByField) {
  struct Case {
    const char* object;  // the template's object, name "T"
    const char* expected;
  };
  const Case bad[] = {
      {R"("components": [{"type": "CircleCollider", "radius": 0}])", "field `radius`: expected a length above 0"},
      {R"("components": [{"type": "CircleCollider", "radius": -0.5}])", "field `radius`: expected a length above 0"},
      {R"("components": [{"type": "CircleCollider", "radius": 1e9}])", "at most 10000, got 1e+09"},
      {R"("components": [{"type": "CircleCollider", "radius": 3e38}])", "at most 10000"},
      {R"("components": [{"type": "BoxCollider", "size": [1, 0]}])", "field `size`: expected both sides above 0"},
      {R"("components": [{"type": "BoxCollider", "size": [-1, 2]}])", "field `size`: expected both sides above 0"},
      {R"("components": [{"type": "BoxCollider", "offset": [1e39, 0]}])", "field `offset`: expected a finite number"},
      {R"("components": [{"type": "PolygonCollider", "points": [[0, 0], [1, 0], [2, 0]]}])",
       "field `points`: point 2 [2, 0] is not inside"},
      {R"("components": [{"type": "PolygonCollider", "points": [[0, 0], [1, 0], [1, 0], [0, 1]]}])",
       "field `points`: point 1 [1, 0] and the next are the same point"},
      {R"("components": [{"type": "PolygonCollider", "points": [[0, 0], [2, 0], [1, 0.5], [2, 2], [0, 2]]}])",
       "is not inside the outline's edge"},  // a dent
      {R"("components": [{"type": "PolygonCollider", "points": [[0, 0], [1, 1], [1, 0], [0, 1]]}])",
       "is not inside the outline's edge"},  // a bow tie, crossing itself
      {R"("components": [{"type": "PolygonCollider", "points": [[0, 0], [1, 0], [0, 1e5]]}])",
       "lies further than 10000 from the origin"},
      {R"("scale": 0.00001)", "key `scale`: expected a scale of 0 or between 0.001 and 1000"},
      {R"("scale": [1, 5000])", "key `scale`: expected a scale of 0 or between"},
      {R"("scale": 1e39)", "key `scale`: expected a finite number"},
      {R"("position": [0, 1e39])", "key `position`: expected a finite number"},
      {R"("components": [{"type": "Body", "mass": 1e39}])", "field `mass`: expected a finite number"},
  };
  for (const Case& c : bad) {
    std::string err;
    EXPECT_FALSE(tw.world().templates().make("t", nlohmann::json::parse(std::string(R"({"name": "T", )") + c.object + "}"), &err))
        << c.object;
    EXPECT_NE(err.find("template `t`: object `t`"), std::string::npos) << err;
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
  }
  // The same shapes done right load, either way round, mirrored, and at scale 0 to grow in later.
  const char* good[] = {
      R"("components": [{"type": "PolygonCollider", "points": [[0, 0], [1, 0], [1, 1], [0, 1]]}])",
      R"("components": [{"type": "PolygonCollider", "points": [[0, 1], [1, 1], [1, 0], [0, 0]]}])",
      R"("components": [{"type": "PolygonCollider", "points": [[0, 0], [2, 0], [2.5, 1], [1, 2], [-0.5, 1]]}])",
      R"("scale": [-1, 1], "components": [{"type": "CircleCollider", "radius": 0.01}])",
      R"("scale": 0, "components": [{"type": "BoxCollider", "size": [0.5, 3]}])",
  };
  for (const char* object : good) {
    std::string err;
    EXPECT_TRUE(tw.world().templates().make("t", nlohmann::json::parse(std::string(R"({"name": "T", )") + object + "}"), &err))
        << err;
  }
}

}  // namespace

namespace {

// A step's work follows what moved or changed, so every kind of change must reach it: a
// setting changed at run time, a velocity given to a kinematic body (and taken away), a move
// made far above a body, and changes made while the body was out of the simulation.
TEST_F(PhysicsTest, EveryChangeReachesTheSimulationBeforeTheNextStep) {
  SceneObject* ball = object("ball", {0, 10});
  Body* rb = body(ball, BodyType::Dynamic);
  circle(ball, 0.2f);
  tw.step(10);
  EXPECT_LT(ball->position().y, 10) << "falls under gravity";

  rb->setBodyType(BodyType::Static);
  tw.step();
  const float still = ball->position().y;
  tw.step(10);
  EXPECT_FLOAT_EQ(ball->position().y, still) << "a static body does not fall";

  rb->setBodyType(BodyType::Kinematic);
  rb->setVelocity({0, 3});  // given before the type took effect; then it moves each step
  tw.step(30);
  EXPECT_NEAR(ball->position().y, still + 3 * 30.0f / 60, 1e-3);
  rb->setVelocity({0, 0});
  float stopped = ball->position().y;
  tw.step(10);
  EXPECT_FLOAT_EQ(ball->position().y, stopped);
  rb->setVelocity({0, -2});  // still kinematic: a new velocity moves it again
  tw.step(15);
  EXPECT_NEAR(ball->position().y, stopped - 2 * 15.0f / 60, 1e-3);
  rb->setVelocity({0, 0});
  stopped = ball->position().y;

  rb->setBodyType(BodyType::Dynamic);
  rb->setGravityScale(0);
  rb->setLinearDamping(0);
  rb->setVelocity({1, 0});
  tw.step(60);
  EXPECT_NEAR(ball->position().x, 1, 1e-3) << "no gravity: a straight line";
  EXPECT_NEAR(ball->position().y, stopped, 1e-3);

  // Changes made while the body is out of the simulation are taken when it comes back.
  rb->setSimulated(false);
  rb->setGravityScale(2);
  tw.step(3);
  rb->setSimulated(true);
  tw.step();
  EXPECT_NEAR(rb->velocity().y, -2 * 9.81f / 60, 1e-4) << "twice the gravity, from the first step back";
  rb->setGravityScale(0);
  rb->setVelocity({1, 0});
  tw.step();
  // The same for an inactive object.
  ball->setActive(false);
  rb->setGravityScale(1);
  ball->setPosition({-4, 20, 0});
  tw.step(5);
  ball->setActive(true);
  tw.step();
  EXPECT_NEAR(ball->position().x, -4 + 1.0f / 60, 1e-4) << "from where it was put, one step on";
  tw.step(10);
  EXPECT_LT(rb->velocity().y, -1) << "gravity again";

  // A kinematic body that stood still moves once it is given a velocity.
  SceneObject* slider = object("slider", {0, -30});
  Body* sliderBody = body(slider, BodyType::Kinematic);
  box(slider, {1, 1});
  tw.step(5);
  sliderBody->setVelocity({2, 0});
  tw.step(30);
  EXPECT_NEAR(slider->position().x, 1, 1e-3);

  // A move far above a body reaches it: its body and a child collider on a body lower down.
  SceneObject* top = tw.world().createObject("top");
  SceneObject* middle = tw.world().createObject("middle", top);
  SceneObject* carrier = object("carrier", {0, 0}, middle);
  body(carrier, BodyType::Kinematic);
  SceneObject* part = object("part", {0, 0}, carrier);
  part->setLocalPosition({0, 1, 0});
  box(part, {0.5f, 0.5f});
  SceneObject* sensor = object("sensor", {30, 31});
  body(sensor, BodyType::Dynamic, 0);
  circle(sensor, 0.3f, true);
  tw.step(3);
  EXPECT_TRUE(g_events.empty() || !logged("sensor:trigger:part"));
  top->setPosition({30, 30, 0});  // the part lands on the sensor
  tw.step();
  EXPECT_TRUE(logged("sensor:trigger:part"));
  EXPECT_FLOAT_EQ(carrier->position().x, 30) << "the kinematic body went with its parents";
}

}  // namespace
