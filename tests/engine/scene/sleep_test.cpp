// A root and everything below it asleep (World::setAsleep): out of the frame loops, the physics
// and the tweens, still in the scene; woken, everything as it was, in its place.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/motion/tween_targets.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "tests/support/test_world.h"

using engine::SceneObject;
using testing_support::TestWorld;

namespace {

// These tests put whole root trees to sleep and check what stops, what can still be found, and
// what comes back on waking. Tickers write their object's name into this one list as frames run,
// so the order of its entries is the order of the calls. Other tests read counters on a script,
// tween positions or Box2D's own body count instead. Changes are mostly followed by a step before
// the result is read, because frame calls, tweens and physics only move on when the world is
// stepped.
std::vector<std::string> g_frames;

struct Ticker : engine::Script {
  void onFrame() override { g_frames.push_back(object().name()); }
  // The trailing apostrophe marks a late call, so one list shows the order within each pass and
  // that the late pass follows the whole first one.
  void onLateFrame() override { g_frames.push_back(object().name() + "'"); }
};

struct Listener : engine::Script {
  // Counts rather than flags, so a notice sent twice shows up as 2.
  int slept = 0, woke = 0, quits = 0;
  void onSleep() override { ++slept; }
  void onWake() override { ++woke; }
  void onQuit() override { ++quits; }
};

// Asks Box2D itself rather than the engine's components, so a body that was only disabled would
// still be counted.
int box2dBodies(TestWorld& tw) {
  return engine::physics_detail::box2dWorld(tw.world().physics().state()).GetBodyCount();
}

class SleepTest : public ::testing::Test {
 protected:
  // The list is global and outlives each test's world, so it has to be emptied for every test.
  void SetUp() override { g_frames.clear(); }
  SceneObject* ticking(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject* o = tw.world().createObject(name, parent);
    o->add<Ticker>();
    return o;
  }
  // Clears first and returns a copy: the result holds one frame's calls and later steps don't
  // alter it.
  std::vector<std::string> oneFrame() {
    g_frames.clear();
    tw.step();
    return g_frames;
  }
  TestWorld tw;
};

TEST_F(SleepTest, ASleepingTreeMissesItsFramesAndWakesInItsPlaceAmongTheOthers) {
  ticking("a");
  SceneObject* b = ticking("b");
  ticking("b1", b);
  ticking("c");
  // Runs one frame first, so the scripts are already started and in the loops when b goes to
  // sleep.
  tw.step();
  tw.world().setAsleep(*b, true);
  EXPECT_TRUE(b->isAsleep() && b->findChild("b1")->isAsleep());
  EXPECT_EQ(oneFrame(), (std::vector<std::string>{"a", "c", "a'", "c'"}));
  ticking("d");  // made while b sleeps: b still wakes before it
  tw.step();
  tw.world().setAsleep(*b, false);
  EXPECT_FALSE(b->findChild("b1")->isAsleep());
  // The place comes from creation, not from the moment of waking: b and b1 return between a and c,
  // and d stays last.
  EXPECT_EQ(oneFrame(), (std::vector<std::string>{"a", "b", "b1", "c", "d", "a'", "b'", "b1'", "c'", "d'"}));
  // The roots are back in their order too.
  std::vector<std::string> roots;
  for (SceneObject* r : tw.world().roots()) roots.push_back(r->name());
  EXPECT_EQ(roots, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(SleepTest, ASleepingTreeStaysInTheSceneOutOfTheWalksOfItsRoots) {
  SceneObject* root = tw.world().createObject("Course");
  SceneObject* coin = tw.world().createObject("Coin", root);
  coin->setTag("coin");
  auto* listener = coin->add<Listener>();
  const size_t objects = tw.world().objectCount();
  tw.world().setAsleep(*root, true);
  EXPECT_EQ(listener->slept, 1);
  EXPECT_EQ(tw.world().objectCount(), objects);
  EXPECT_EQ(tw.world().findObject("Course/Coin"), coin);
  EXPECT_EQ(tw.world().findByTag("coin"), coin);
  // Sleep is separate from the active flag, so a sleeping object still counts as active.
  EXPECT_TRUE(coin->isActiveInTree());
  for (SceneObject* r : tw.world().roots()) EXPECT_NE(r, root) << "a sleeping root is out of roots()";
  ASSERT_EQ(tw.world().sleepingRoots().size(), 1u);
  EXPECT_EQ(tw.world().sleepingRoots()[0], root);
  tw.world().notifyQuit();
  EXPECT_EQ(listener->quits, 1) << "a quit reaches the sleeping too";
  // Only a root sleeps; asking twice, or waking what is awake, changes nothing.
  tw.world().setAsleep(*coin, false);
  tw.world().setAsleep(*root, true);
  EXPECT_EQ(listener->slept, 1);
  // Asking the coin to wake did nothing while its root slept; the tree wakes through its root.
  EXPECT_EQ(listener->woke, 0);
  tw.world().setAsleep(*root, false);
  EXPECT_EQ(listener->woke, 1);
  EXPECT_TRUE(tw.world().sleepingRoots().empty());
}

// Anything that changes the tree a sleep is in wakes it first: nothing joins a sleeping tree
// and nothing leaves one still asleep.
TEST_F(SleepTest, ReparentingOrAddingBelowASleepingTreeWakesIt) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to this plain function pointer and get all they
    // need as arguments.
    void (*change)(TestWorld& tw, SceneObject& sleeping, SceneObject& other);
  };
  const Case cases[] = {
      {"a child made below it", [](TestWorld& tw, SceneObject& s, SceneObject&) { tw.world().createObject("new", &s); }},
      {"an awake object moved below it", [](TestWorld&, SceneObject& s, SceneObject& o) { o.setParent(&s); }},
      {"its child moved out", [](TestWorld&, SceneObject& s, SceneObject&) { s.children().front()->setParent(nullptr); }},
      {"it moved below another", [](TestWorld&, SceneObject& s, SceneObject& o) { s.setParent(&o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, hiding the fixture's, so one case's reparented objects can't
    // affect the next.
    TestWorld tw;
    SceneObject* sleeping = tw.world().createObject("Sleeping");
    tw.world().createObject("Child", sleeping)->add<Ticker>();
    SceneObject* other = tw.world().createObject("Other");
    tw.world().setAsleep(*sleeping, true);
    c.change(tw, *sleeping, *other);
    EXPECT_FALSE(sleeping->isAsleep());
    EXPECT_TRUE(tw.world().sleepingRoots().empty());
    g_frames.clear();
    tw.step();
    // Matches the exact name, so the late entry "Child'" isn't counted and 1 means a single
    // onFrame.
    EXPECT_EQ(std::count(g_frames.begin(), g_frames.end(), "Child"), 1) << "its scripts run again";
  }
}

TEST_F(SleepTest, ATweenOnASleepingTreeWaitsWhereItWasAndGoesOnWhenItWakes) {
  SceneObject* root = tw.world().createObject("Piston");
  SceneObject* part = tw.world().createObject("Rod", root);
  SceneObject* awake = tw.world().createObject("Awake");  // its tween goes on meanwhile
  for (SceneObject* o : {part, awake})
    tw.world().tweens().sequence(o->lifetime()).append(engine::tween::moveX(*o, 6, 1.0f)).ease(engine::Ease::Linear);
  tw.stepSeconds(0.25);
  const float before = part->localPosition().x;
  EXPECT_GT(before, 0);
  tw.world().setAsleep(*root, true);
  EXPECT_EQ(tw.world().tweens().heldCount(), 1u);
  // Longer than the whole 1 s tween: the awake one finishes, and a sleeper that caught up on lost
  // time would jump to 6 on waking.
  tw.stepSeconds(2);
  EXPECT_FLOAT_EQ(part->localPosition().x, before) << "frozen while asleep";
  EXPECT_FLOAT_EQ(awake->localPosition().x, 6) << "the awake one went on";
  tw.world().setAsleep(*root, false);
  EXPECT_EQ(tw.world().tweens().heldCount(), 0u);
  tw.stepSeconds(0.25);
  // 0.25 s before the sleep and 0.25 s after make 0.5 s of 1 s, so 6 * 0.5 = 3. At 6 units a
  // second, the 0.2 allows for about 0.03 s of frame rounding.
  EXPECT_NEAR(part->localPosition().x, 3, 0.2f) << "half way after half its time awake";
  tw.stepSeconds(1);
  EXPECT_FLOAT_EQ(part->localPosition().x, 6);
  // One held for a tree destroyed in its sleep goes with it.
  SceneObject* gone = tw.world().createObject("Gone");
  tw.world().tweens().sequence(gone->lifetime()).append(engine::tween::moveX(*gone, 6, 1.0f)).loops(-1);
  tw.step();
  tw.world().setAsleep(*gone, true);
  EXPECT_EQ(tw.world().tweens().heldCount(), 1u);
  tw.world().destroy(gone);
  // Destruction takes effect at the end of a frame, so the held tween is only gone after this
  // step.
  tw.step();
  EXPECT_EQ(tw.world().tweens().heldCount(), 0u);
  EXPECT_EQ(tw.world().tweens().activeCount(), 0u);
}

TEST_F(SleepTest, ASleepingTreesBodiesLeaveTheSimulationAndComeBackWhereTheirObjectsAre) {
  SceneObject* obstacle = tw.world().createObject("Obstacle");
  SceneObject* part = tw.world().createObject("Blade", obstacle);
  part->setLocalPosition({0, 2, 0});
  part->add<engine::Body>()->setBodyType(engine::BodyType::Kinematic);
  part->add<engine::BoxCollider>();
  SceneObject* coin = tw.world().createObject("Coin", obstacle);  // a collider with no body above: a static one
  coin->add<engine::CircleCollider>()->setTrigger(true);
  tw.step();
  // Taken as a baseline, so the checks below compare differences and don't depend on what else the
  // world holds.
  const int withCourse = box2dBodies(tw);
  tw.world().setAsleep(*obstacle, true);
  tw.step();
  // The two are the Blade's kinematic body and the static one behind the Coin's collider.
  EXPECT_EQ(box2dBodies(tw), withCourse - 2) << "nothing of them stays in Box2D";
  obstacle->setLocalPosition({4, 7, 0});  // moved while asleep
  tw.world().setAsleep(*obstacle, false);
  tw.step();
  EXPECT_EQ(box2dBodies(tw), withCourse);
  // A character passing through the woken part is told, at its new place.
  struct Hits : engine::Script {
    int triggers = 0;
    void onTrigger(engine::Collider&) override { ++triggers; }
  };
  SceneObject* character = tw.world().createObject("Character");
  // The Blade sits 2 above its root, now at (4, 7), so its centre is here at (4, 9); a body left
  // at the old place, (0, 2), would be far away.
  character->setPosition({4, 9, 0});
  // Without gravity the character stays on the spot while the overlap is looked for.
  character->add<engine::Body>()->setGravityScale(0);
  character->add<engine::CircleCollider>()->radius = 0.3f;
  auto* hits = character->add<Hits>();
  coin->find<engine::CircleCollider>()->setTrigger(true);
  // Made a trigger before the steps, so the overlap is reported through onTrigger, which Hits
  // counts.
  part->find<engine::BoxCollider>()->setTrigger(true);
  tw.step(2);
  EXPECT_GT(hits->triggers, 0);
  // 7 + 2: stepping the simulation has not pulled the object back to its height before the sleep.
  EXPECT_EQ(part->find<engine::Body>()->object().position().y, 9);
}

}  // namespace
