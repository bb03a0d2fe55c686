// Programmer mistakes with objects and references stop a debug build at the call that makes
// them, naming the mistake, instead of crashing later somewhere else (or looping for ever).
// Release builds do not check; where a mistake could hang one, the call is left undone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "tests/support/test_world.h"

namespace {

using testing_support::TestWorld;

class Marker : public engine::Script {
 public:
  int value = 7;
};

struct Misuse {
  const char* name;
  std::function<void()> make;
  const char* says;
};

TEST(MisuseDeathTest, EachMistakeStopsADebugBuildWhereItIsMade) {
#ifdef NDEBUG
  GTEST_SKIP() << "a release build does not check";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Misuse misuses[] = {
      {"-> through a Ref whose target was destroyed",
       [] {
         TestWorld tw;
         engine::SceneObject* o = tw.world().createObject("Gone");
         engine::Ref<Marker> ref = o->add<Marker>();
         tw.world().destroy(o);
         tw.step();
         std::printf("%d\n", ref->value);
       },
       "reached through a Ref whose target is gone"},
      {"* through a Ref never set",
       [] {
         engine::Ref<Marker> ref;
         std::printf("%d\n", (*ref).value);
       },
       "reached through a Ref whose target is gone or was never set"},
      {"an object made a child of its own child",
       [] {
         TestWorld tw;
         engine::SceneObject* top = tw.world().createObject("Top");
         engine::SceneObject* child = tw.world().createObject("Child", top);
         top->setParent(child);
       },
       "its tree would be a loop"},
      {"an object made its own parent",
       [] {
         TestWorld tw;
         engine::SceneObject* o = tw.world().createObject("Self");
         o->setParent(o);
       },
       "its tree would be a loop"},
      {"a parent from another world",
       [] {
         TestWorld one, other;
         engine::SceneObject* there = other.world().createObject("There");
         one.world().createObject("Here", there);
       },
       "parent must be of this world"},
      {"one script added to two objects",
       [] {
         TestWorld tw;
         engine::SceneObject* first = tw.world().createObject("First");
         Marker* m = first->add<Marker>();
         tw.world().createObject("Second")->add(std::unique_ptr<engine::Script>(m));
       },
       "a script added to a second object"},
      {"a script's object before it has one",
       [] {
         Marker m;
         std::printf("%s\n", m.object().name().c_str());
       },
       "reached its object before it was added to one"},
  };
  for (const Misuse& m : misuses) {
    SCOPED_TRACE(m.name);
    EXPECT_DEATH(m.make(), m.says);
  }
#endif
}

// Where a release build would loop for ever on the mistake, it leaves the tree as it was.
TEST(MisuseTest, AReleaseBuildLeavesALoopedTreeUnmade) {
#ifndef NDEBUG
  GTEST_SKIP() << "a debug build stops at the mistake (MisuseDeathTest)";
#else
  TestWorld tw;
  engine::SceneObject* top = tw.world().createObject("Top");
  engine::SceneObject* child = tw.world().createObject("Child", top);
  top->setParent(child);
  top->setParent(top);
  EXPECT_EQ(top->parent(), nullptr);
  EXPECT_EQ(child->parent(), top);
  EXPECT_EQ(tw.world().findObject("Top/Child"), child);
  tw.step();
#endif
}

}  // namespace
