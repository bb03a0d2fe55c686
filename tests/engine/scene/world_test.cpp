// Lifecycle and frame order of objects and scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/assets.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/test_world.h"

using engine::SceneObject;
using engine::Ref;
using testing_support::TestWorld;

namespace {

std::vector<std::string> g_calls;

// Records every lifecycle call with its object's name.
struct Recorder : engine::Script {
  void onCreate() override { g_calls.push_back(object().name() + ".onCreate"); }
  void onEnable() override { g_calls.push_back(object().name() + ".onEnable"); }
  void onStart() override { g_calls.push_back(object().name() + ".onStart"); }
  void onFrame() override { g_calls.push_back(object().name() + ".onFrame"); }
  void onLateFrame() override { g_calls.push_back(object().name() + ".onLateFrame"); }
  void onDisable() override { g_calls.push_back(object().name() + ".onDisable"); }
  void onDestroy() override { g_calls.push_back(object().name() + ".onDestroy"); }
};

struct Spawner : engine::Script {
  int updates = 0;
  void onFrame() override {
    if (++updates == 1) world().createObject("child")->add<Recorder>();
  }
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  TestWorld tw;
};

TEST_F(WorldTest, AwakeAndEnableRunInsideCreationStartBeforeFirstUpdate) {
  SceneObject* o = tw.world().createObject("a");
  o->add<Recorder>();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.onCreate", "a.onEnable"}));
  tw.step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.onCreate", "a.onEnable", "a.onStart", "a.onFrame", "a.onLateFrame"}));
}

TEST_F(WorldTest, ObjectCreatedDuringUpdateStartsNextFrame) {
  tw.world().createObject("spawner")->add<Spawner>();
  tw.step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.onCreate", "child.onEnable"}));
  tw.step();
  EXPECT_EQ(g_calls[2], "child.onStart");
  EXPECT_EQ(g_calls[3], "child.onFrame");
}

// Starts come in creation order, as one walk through the scripts would make them: a script
// that another one's onStart brings to life starts in that frame when it comes later in the
// order (and is updated in it), in the next frame when it comes earlier; one created during
// the starts starts in the next frame. Scripts with nothing to do each frame (the base's
// empty onFrame) drop out of the loop without changing anyone's order.
struct Activator : Recorder {
  std::vector<Ref<SceneObject>> wake;
  bool create = false;
  void onStart() override {
    Recorder::onStart();
    for (auto& w : wake)
      if (w) w->setActive(true);
    if (create) world().createObject(object().name() + "-made")->add<Recorder>();
  }
};

struct Quiet : engine::Script {};  // keeps the base's empty frame calls

TEST_F(WorldTest, StartsComeInCreationOrderAsOneWalkWouldMakeThem) {
  std::vector<SceneObject*> objects;
  for (const char* name : {"early", "a", "late", "b"}) {
    objects.push_back(tw.world().createObject(name));
    objects.back()->add<Quiet>();
  }
  SceneObject *early = objects[0], *a = objects[1], *late = objects[2], *b = objects[3];
  early->setActive(false);
  late->setActive(false);
  // After the quiet ones, in this order: early, a, late, b.
  early->add<Recorder>();
  auto* first = a->add<Activator>();
  late->add<Recorder>();
  first->wake = {Ref<SceneObject>(late), Ref<SceneObject>(early)};
  first->create = true;
  b->add<Recorder>();
  g_calls.clear();
  tw.step();
  using Calls = std::vector<std::string>;
  EXPECT_EQ(g_calls, (Calls{"a.onStart", "late.onCreate", "late.onEnable", "early.onCreate", "early.onEnable",
                            "a-made.onCreate", "a-made.onEnable", "late.onStart", "b.onStart", "a.onFrame",
                            "late.onFrame", "b.onFrame", "a.onLateFrame", "late.onLateFrame", "b.onLateFrame"}));
  g_calls.clear();
  tw.step();
  EXPECT_EQ(g_calls, (Calls{"early.onStart", "a-made.onStart", "early.onFrame", "a.onFrame", "late.onFrame", "b.onFrame",
                            "a-made.onFrame", "early.onLateFrame", "a.onLateFrame", "late.onLateFrame",
                            "b.onLateFrame", "a-made.onLateFrame"}));
  // The quiet scripts have left the frame loops; destroying and making more keeps the order.
  tw.world().destroy(late);
  for (int i = 0; i < 40; ++i) tw.world().destroy(tw.world().createObject("filler"));
  tw.step();
  tw.world().createObject("c")->add<Recorder>();
  g_calls.clear();
  tw.step();
  EXPECT_EQ(g_calls, (Calls{"c.onStart", "early.onFrame", "a.onFrame", "b.onFrame", "a-made.onFrame", "c.onFrame",
                            "early.onLateFrame", "a.onLateFrame", "b.onLateFrame", "a-made.onLateFrame",
                            "c.onLateFrame"}));
}

// Its onFrame calls only, by object name.
struct FrameLog : engine::Script {
  void onFrame() override { g_calls.push_back(object().name()); }
};

// A sleeping script's onFrame is passed over until it wakes, and then it comes in its place in
// the creation order, also after the loop was compacted under it (many scripts gone before it).
TEST_F(WorldTest, ASleepingScriptMissesItsFramesAndWakesInItsPlace) {
  engine::World& w = tw.world();
  std::vector<SceneObject*> crowd;
  for (int i = 0; i < 64; ++i) {
    crowd.push_back(w.createObject("x"));
    crowd.back()->add<FrameLog>();
  }
  w.createObject("a")->add<FrameLog>();
  FrameLog* b = w.createObject("b")->add<FrameLog>();
  w.createObject("c")->add<FrameLog>();
  b->setAwake(false);
  EXPECT_FALSE(b->isAwake());
  for (SceneObject* o : crowd) w.destroy(o);
  tw.step();
  g_calls.clear();
  tw.step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "c"}));
  b->setAwake(true);
  g_calls.clear();
  tw.step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(WorldTest, DestroyHappensAtEndOfFrameAndEmptiesRefs) {
  SceneObject* o = tw.world().createObject("a");
  o->add<Recorder>();
  Ref<SceneObject> ref(o);
  Ref<Recorder> rec(o->find<Recorder>());
  tw.step();
  g_calls.clear();
  tw.world().destroy(o);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  tw.step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.onFrame", "a.onLateFrame", "a.onDisable", "a.onDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rec);
}

// A duplicate that removes itself as it awakes (a second copy of a kept-alive object).
struct SelfRemover : Recorder {
  void onCreate() override {
    Recorder::onCreate();
    world().destroy(&object());
  }
};

TEST_F(WorldTest, ObjectDestroyedInItsOwnAwakeNeverStartsOrUpdates) {
  tw.world().createObject("dup")->add<SelfRemover>();
  tw.step(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"dup.onCreate", "dup.onEnable", "dup.onDisable", "dup.onDestroy"}));
  EXPECT_EQ(tw.world().objectCount(), 0u);
}

TEST_F(WorldTest, DeactivationCascadesToChildrenAndReactivationEnablesAgain) {
  SceneObject* parent = tw.world().createObject("p");
  SceneObject* child = tw.world().createObject("c", parent);
  parent->add<Recorder>();
  child->add<Recorder>();
  g_calls.clear();
  parent->setActive(false);
  EXPECT_FALSE(child->isActiveInTree());
  EXPECT_TRUE(child->isActive());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.onDisable", "c.onDisable"}));
  g_calls.clear();
  tw.step();
  EXPECT_TRUE(g_calls.empty());  // inactive objects get no update
  parent->setActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.onEnable", "c.onEnable"}));
}

TEST_F(WorldTest, InactiveObjectAwakesWhenFirstActivated) {
  SceneObject* o = tw.world().createObject("a");
  o->setActive(false);
  o->add<Recorder>();
  EXPECT_TRUE(g_calls.empty());
  o->setActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.onCreate", "a.onEnable"}));
}

TEST_F(WorldTest, DestroyingParentAndChildInOneFrameIsSafe) {
  SceneObject* parent = tw.world().createObject("p");
  SceneObject* child = tw.world().createObject("c", parent);
  tw.world().destroy(child);
  tw.world().destroy(parent);
  tw.step();
  EXPECT_EQ(tw.world().objectCount(), 0u);
}

// Adds a component to its own object as it goes (say, a sound to play on the way out).
struct AddsOnTheWayOut : engine::Script {
  void onDisable() override { object().add<Recorder>(); }
  void onDestroy() override { object().add<Recorder>(); }
};

TEST_F(WorldTest, ComponentsAddedWhileAnObjectIsDestroyedGoWithIt) {
  SceneObject* o = tw.world().createObject("a");
  o->add<AddsOnTheWayOut>();
  tw.step();
  tw.world().destroy(o);
  tw.step();
  EXPECT_EQ(tw.world().objectCount(), 0u);
  tw.step();  // no script of the freed object is left in the update list
}

// Leaves something behind as it goes: an object that runs a sequence of its own.
struct Ticker : engine::Script {
  int ticks = 0;
  engine::Sequence tick() {
    while (true) {
      co_await engine::nextFrame();
      ++ticks;
    }
  }
  void onCreate() override { startSequence(tick()); }
};
struct LeavesATicker : engine::Script {
  void onDestroy() override { world().createObject("left")->add<Ticker>(); }
};

struct SpawnsAChildOnTheWayOut : engine::Script {
  void onDestroy() override { world().createObject("spark", &object())->add<Recorder>(); }
};

TEST_F(WorldTest, ChildAddedWhileItsParentIsDestroyedGoesWithIt) {
  SceneObject* parent = tw.world().createObject("p");
  tw.world().createObject("c", parent);
  parent->add<SpawnsAChildOnTheWayOut>();
  tw.world().destroy(parent);
  tw.step();
  EXPECT_EQ(tw.world().objectCount(), 0u);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"spark.onCreate", "spark.onEnable", "spark.onDisable", "spark.onDestroy"}));
}

TEST_F(WorldTest, ClearAlsoTakesWhatItsCallbacksCreate) {
  tw.world().createObject("a")->add<LeavesATicker>();
  tw.step();
  tw.world().clear();
  EXPECT_EQ(tw.world().objectCount(), 0u);
  EXPECT_EQ(tw.world().sequences().runningCount(), 0u);
  tw.step();  // no sequence of a freed object resumes
}

TEST_F(WorldTest, WorldTransformFollowsParents) {
  SceneObject* parent = tw.world().createObject("p");
  parent->setLocalPosition({1, 2, 0});
  parent->setLocalRotation(90);
  SceneObject* child = tw.world().createObject("c", parent);
  child->setLocalPosition({1, 0, 0});
  const engine::Vec3 p = child->position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 3, 1e-5);
  child->setPosition({5, 5, 0});
  EXPECT_NEAR(child->position().x, 5, 1e-5);
  EXPECT_NEAR(child->position().y, 5, 1e-5);
}

// ---- move notices ----

// Counts the move notices of its object; asks for them as it is built, or only once it is
// on its object (in onCreate).
struct MoveCounter : engine::Script {
  explicit MoveCounter(bool askLate = false) : askLate_(askLate) {
    if (!askLate) hearMoves();
  }
  void onCreate() override {
    if (askLate_) hearMoves();
  }
  void onMoved() override { ++told; }
  int told = 0;

 private:
  bool askLate_;
};

struct MoveNoticeCase {
  std::vector<std::string> moved;  // in this order, before one telling
  int root, mid, leaf, aside;       // the notices each counter gets
};

void PrintTo(const MoveNoticeCase& c, std::ostream* os) {
  *os << "moved:";
  for (const std::string& m : c.moved) *os << " " << m;
}

class MoveNoticeTest : public WorldTest, public ::testing::WithParamInterface<MoveNoticeCase> {};

// root > mid > leaf, and aside, another root. Each counter below a moved object is told once
// per telling, however many of the objects above it moved, in whatever order.
TEST_P(MoveNoticeTest, EachScriptBelowWhatMovedIsToldOncePerTelling) {
  engine::World& w = tw.world();
  SceneObject* root = w.createObject("root");
  SceneObject* mid = w.createObject("mid", root);
  SceneObject* leaf = w.createObject("leaf", mid);
  SceneObject* aside = w.createObject("aside");
  MoveCounter* counters[] = {root->add<MoveCounter>(), mid->add<MoveCounter>(true), leaf->add<MoveCounter>(),
                             aside->add<MoveCounter>()};
  MoveCounter* leafLate = leaf->add<MoveCounter>(true);
  w.tellMoves();  // what building them moved
  for (MoveCounter* c : counters) c->told = 0;
  leafLate->told = 0;
  for (const std::string& name : GetParam().moved) {
    SceneObject* o = w.findObject(name == "aside" ? "aside" : name == "root" ? "root" : name == "mid" ? "root/mid" : "root/mid/leaf");
    o->setLocalPosition(o->localPosition() + engine::Vec3{1, 0, 0});
  }
  w.tellMoves();
  EXPECT_EQ(counters[0]->told, GetParam().root);
  EXPECT_EQ(counters[1]->told, GetParam().mid);
  EXPECT_EQ(counters[2]->told, GetParam().leaf);
  EXPECT_EQ(leafLate->told, GetParam().leaf) << "asked for the notices after joining its object";
  EXPECT_EQ(counters[3]->told, GetParam().aside);
  w.tellMoves();  // nothing moved since
  EXPECT_EQ(counters[2]->told, GetParam().leaf);
}

INSTANTIATE_TEST_SUITE_P(World, MoveNoticeTest,
                         ::testing::Values(MoveNoticeCase{{"leaf"}, 0, 0, 1, 0}, MoveNoticeCase{{"mid"}, 0, 1, 1, 0},
                                           MoveNoticeCase{{"root", "leaf"}, 1, 1, 1, 0},
                                           MoveNoticeCase{{"leaf", "mid", "root"}, 1, 1, 1, 0},
                                           MoveNoticeCase{{"mid", "leaf", "mid", "aside"}, 0, 1, 1, 1}));

// Hearers that write their number into a shared list when told.
struct NumberedHearer : engine::MoveHearer {
  NumberedHearer(int n, std::vector<int>& heard) : number(n), heard(heard) {}
  void onMoved() override { heard.push_back(number); }
  int number;
  std::vector<int>& heard;
};

// An object's hearers are told in the order they were added, however many there are, and
// one that leaves keeps the others' order, wherever it sat.
TEST_F(WorldTest, HearersOfMovesAreToldInTheOrderTheyWereAddedAfterAnyLeaves) {
  engine::World& w = tw.world();
  SceneObject* o = w.createObject("o");
  std::vector<int> heard;
  std::vector<std::unique_ptr<NumberedHearer>> hearers;
  for (int n = 1; n <= 5; ++n) {
    hearers.push_back(std::make_unique<NumberedHearer>(n, heard));
    o->addMoveHearer(hearers.back().get());
  }
  auto moveAndTell = [&] {
    heard.clear();
    o->setLocalPosition(o->localPosition() + engine::Vec3{1, 0, 0});
    w.tellMoves();
    return heard;
  };
  EXPECT_EQ(moveAndTell(), (std::vector<int>{1, 2, 3, 4, 5}));
  o->removeMoveHearer(hearers[0].get());  // one of the first two
  EXPECT_EQ(moveAndTell(), (std::vector<int>{2, 3, 4, 5}));
  o->removeMoveHearer(hearers[3].get());  // one of the later ones
  EXPECT_EQ(moveAndTell(), (std::vector<int>{2, 3, 5}));
  o->addMoveHearer(hearers[0].get());  // back, now last
  EXPECT_EQ(moveAndTell(), (std::vector<int>{2, 3, 5, 1}));
  for (auto& h : hearers) o->removeMoveHearer(h.get());
  EXPECT_TRUE(moveAndTell().empty());
}

// ---- scene loads asked for by running code ----

// Asks for a scene at once from one of its lifecycle calls.
struct SceneSwitcher : engine::Script {
  std::string m_scene;
  std::string m_when;  // "onCreate" or "update"
  template <class F>
  void fields(F& f) {
    f("m_scene", m_scene);
    f("m_when", m_when);
  }
  void onCreate() override {
    if (m_when == "onCreate") world().loadSceneNow(m_scene);
  }
  void onFrame() override {
    if (m_when == "update") world().loadSceneNow(m_scene);
  }
};

// Starts a sequence as it is switched off: on a dying object, it must never run.
struct FarewellSequence : engine::Script {
  int resumed = 0;
  engine::Sequence farewell() {
    co_await engine::nextFrame();
    ++resumed;
    g_calls.push_back("farewell.resumed");
  }
  void onDisable() override { startSequence(farewell()); }
};

class WorldSceneTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    tw.world().registry().add<Recorder>("Recorder");
    tw.world().registry().add<SceneSwitcher>("SceneSwitcher");
    tw.world().registry().add<FarewellSequence>("FarewellSequence");
    root_ = std::filesystem::temp_directory_path() /
            ("updraft_world_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(root_ / "scenes");
    oldRoot_ = engine::assets::root();
    engine::assets::setRoot(root_.string());
    writeScene("B", R"({"objects": [{"name": "b", "components": [{"type": "Recorder"}]}]})");
  }
  void TearDown() override {
    engine::assets::setRoot(oldRoot_);
    std::filesystem::remove_all(root_);
  }
  void writeScene(const std::string& name, const std::string& json) {
    std::ofstream(root_ / "scenes" / (name + ".json")) << json;
  }
  // Scene A: a switcher to B, then an object that records its calls.
  void writeSwitchingScene(const std::string& when) {
    writeScene("A", R"({"objects": [
      {"name": "switcher", "components": [{"type": "SceneSwitcher", "m_scene": "B", "m_when": ")" + when +
                        R"("}]},
      {"name": "a", "components": [{"type": "Recorder"}]}]})");
  }
  std::filesystem::path root_;
  std::string oldRoot_;
};

// Loading at once from inside a frame would free the objects the update pass is walking.
TEST_F(WorldSceneTest, LoadSceneNowDuringUpdateWaitsForTheEndOfTheFrame) {
  writeSwitchingScene("update");
  ASSERT_TRUE(tw.world().loadSceneNow("A"));
  g_calls.clear();
  tw.step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.onStart", "a.onFrame", "a.onLateFrame", "a.onDisable",
                                               "a.onDestroy", "b.onCreate", "b.onEnable"}));
  EXPECT_EQ(tw.world().activeSceneName(), "B");
}

// Loading at once from an onCreate of a scene being loaded would free that scene mid-onCreate.
TEST_F(WorldSceneTest, LoadSceneNowFromInsideASceneLoadWaitsForTheEndOfTheNextFrame) {
  writeSwitchingScene("onCreate");
  ASSERT_TRUE(tw.world().loadSceneNow("A"));
  EXPECT_EQ(tw.world().activeSceneName(), "A");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.onCreate", "a.onEnable"}));
  tw.step();
  EXPECT_EQ(tw.world().activeSceneName(), "B");
  ASSERT_NE(tw.world().findObject("b"), nullptr);
}

TEST_F(WorldSceneTest, SequenceStartedWhileTheSceneIsUnloadedNeverRuns) {
  writeScene("A", R"({"objects": [{"name": "a", "components": [{"type": "FarewellSequence"}]}]})");
  ASSERT_TRUE(tw.world().loadSceneNow("A"));
  tw.step();
  ASSERT_TRUE(tw.world().loadSceneNow("B"));
  tw.step(2);
  EXPECT_EQ(tw.world().sequences().runningCount(), 0u);
  EXPECT_TRUE(std::find(g_calls.begin(), g_calls.end(), "farewell.resumed") == g_calls.end());
}

}  // namespace
