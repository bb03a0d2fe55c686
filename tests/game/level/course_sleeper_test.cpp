// The endless course sleeping below the view (CourseSleeper): what the character can never
// reach again leaves the frame and the physics, and nothing a player meets changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_hooks.h"
#include "engine/core/assets.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "game/ads/AdsScript.h"
#include "game/core/Coin.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerController.h"
#include "game/core/RunStats.h"
#include "game/level/CourseSleeper.h"
#include "game/level/EndlessManager.h"
#include "tests/support/test_world.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using nlohmann::json;

// Scene Main's objects (the real one), as data.
json mainScene() {
  std::ifstream in(engine::assets::path("scenes/Main.json"));
  return json::parse(in);
}

float shippedSleepDepth() {
  const json scene = mainScene();
  for (const json& o : scene["objects"])
    for (const json& c : o.value("components", json::array()))
      if (c.value("type", "") == "CourseSleeper") return c.value("m_sleepdepth", 12.0f);
  return -1;
}

// The highest a part of `o` (its sprites and colliders, turned and scaled as they stand) reaches.
float topOf(const SceneObject& o) {
  float top = o.position().y;
  const Vec2 scale = o.worldScale();
  const float s = std::max(std::fabs(scale.x), std::fabs(scale.y));
  for (const auto& comp : o.components()) {
    float reach = 0;  // from the object's origin, any way it is turned
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(comp.get())) {
      reach = 0.5f * Vec2{sprite->size.x * scale.x, sprite->size.y * scale.y}.length();
    } else if (auto* circle = dynamic_cast<const engine::CircleCollider*>(comp.get())) {
      reach = circle->offset.length() * s + circle->radius * s;
    } else if (auto* box = dynamic_cast<const engine::BoxCollider*>(comp.get())) {
      reach = box->offset.length() * s + 0.5f * Vec2{box->size.x * scale.x, box->size.y * scale.y}.length();
    } else if (auto* poly = dynamic_cast<const engine::PolygonCollider*>(comp.get())) {
      for (Vec2 p : poly->points) reach = std::max(reach, (p + poly->offset).length() * s);
    }
    top = std::max(top, o.position().y + reach);
  }
  for (const SceneObject* c : o.children()) top = std::max(top, topOf(*c));
  return top;
}

float highestCoin(const SceneObject& o) {
  float top = o.hasTag("coin") ? o.position().y : -1e9f;
  for (const SceneObject* c : o.children()) top = std::max(top, highestCoin(*c));
  return top;
}

// A sleeping item is frozen where it stood: the sleep may only come once nothing of it could
// rise into reach again, had it stayed awake. For every item the endless course can place,
// followed through several cycles of its motion: how far above its root any part ever reaches,
// and any coin (a magnet draws a coin from 4 units), all within the shipped sleep depth.
TEST(CourseSleeper, TheShippedDepthIsBeyondAnythingEveryItemCanReachAboveItsRoot) {
  const float depth = shippedSleepDepth();
  ASSERT_GT(depth, 0) << "scene Main has no CourseSleeper";
  std::vector<std::string> items;
  const json scene = mainScene();
  for (const json& o : scene["objects"])
    for (const json& c : o.value("components", json::array()))
      if (c.value("type", "") == "EndlessManager") {
        for (const json& t : c["m_obstacleprefabs"]) items.push_back(t.get<std::string>());
        for (const json& t : c["m_powerups"]) items.push_back(t.get<std::string>());
      }
  ASSERT_GT(items.size(), 30u);
  // All of them at once, far apart, over 8 s of their motion.
  testing_support::TestWorld tw;
  game::AdsScript::_ForceNoAds(true);
  ASSERT_TRUE(tw.world().loadSceneNow("Main"));  // the play field, the camera's edge
  tw.step();
  std::vector<engine::Ref<SceneObject>> placed;
  for (size_t i = 0; i < items.size(); ++i) {
    auto t = tw.world().templates().load(items[i]);
    ASSERT_TRUE(t) << items[i];
    SceneObject* item = tw.world().spawn(*t, {static_cast<float>(i) * 100, 1000, 0});
    item->setActive(true);
    placed.emplace_back(item);
  }
  std::vector<float> reach(items.size(), 0), coinReach(items.size(), -1e9f);
  for (int frame = 0; frame < 8 * 60; ++frame) {
    tw.step();
    for (size_t i = 0; i < items.size(); ++i) {
      ASSERT_TRUE(placed[i]) << items[i] << " went";
      const SceneObject& item = *placed[i];
      reach[i] = std::max(reach[i], topOf(item) - item.position().y);
      coinReach[i] = std::max(coinReach[i], highestCoin(item) - item.position().y);
    }
  }
  float worst = 0;
  std::string worstItem;
  for (size_t i = 0; i < items.size(); ++i) {
    const float needs = std::max(reach[i], coinReach[i] + 4);
    EXPECT_LT(needs, depth) << items[i] << " reaches " << reach[i] << " above its root, a coin " << coinReach[i];
    if (needs > worst) {
      worst = needs;
      worstItem = items[i];
    }
  }
  RecordProperty("furthest_reach", std::to_string(worst) + " (" + worstItem + ")");
}

// What a player would see of the run, frame by frame.
struct Seen {
  float x, y, distance, camera;
  int coins;
  bool alive;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> playMain(bool sleeper, int frames, size_t& mostAsleep) {
  testing_support::TestWorld tw;
  tw.world().random().seed(11);
  tw.prefs().write("m_instructiondone", 1);
  tw.prefs().write("m_gamemode", 1);
  tw.prefs().write("m_mainmenustatus", 1);
  tw.prefs().write("m_coinmagnetstatus", 2);  // magnets come, and draw coins
  app::AppHooks hooks;  // the bot plays and replays, no adverts
  hooks.noAds = true;
  hooks.autoplay = true;
  app::installAppHooks(tw.engine(), hooks);
  std::vector<Seen> seen;
  if (!tw.world().loadSceneNow("Main")) return seen;
  mostAsleep = 0;
  for (int f = 0; f < frames; ++f) {
    // Each replay loads the scene again, with a sleeper of its own.
    if (SceneObject* o = tw.world().findObject("CourseSleeper"))
      if (auto* s = o->find<game::CourseSleeper>()) s->setEnabled(sleeper);
    tw.step();
    const game::PlayerController* p = game::PlayerController::Instance.get();
    const engine::Camera* cam = engine::Camera::findPrimary(tw.world());
    Seen s{};
    if (p) s = {p->object().position().x, p->object().position().y, p->m_distance, 0, 0, p->object().isActiveInTree()};
    s.camera = cam ? cam->object().position().y : 0;
    s.coins = game::RunStats::coinsTaken;
    seen.push_back(s);
    mostAsleep = std::max(mostAsleep, tw.world().sleepingRoots().size());
  }
  return seen;
}

// The bot plays the real scene Main twice from the same seed, once with the course sleeping
// below the view and once with it all awake: every frame the same for the player.
TEST(CourseSleeper, ACourseThatSleepsBelowTheViewPlaysTheSameAsOneThatDoesNot) {
  constexpr int kFrames = 3600;  // two minutes of play at the run's 30 frames a second
  size_t asleepWith = 0, asleepWithout = 0;
  const std::vector<Seen> with = playMain(true, kFrames, asleepWith);
  const std::vector<Seen> without = playMain(false, kFrames, asleepWithout);
  ASSERT_EQ(with.size(), static_cast<size_t>(kFrames));
  EXPECT_GT(asleepWith, 4u) << "the course never slept: the test shows nothing";
  EXPECT_EQ(asleepWithout, 0u);
  for (size_t f = 0; f < with.size(); ++f)
    ASSERT_EQ(with[f], without[f]) << "frame " << f << ": the character at (" << with[f].x << ", " << with[f].y
                                   << ") against (" << without[f].x << ", " << without[f].y << ")";
  float highest = 0;
  for (const Seen& s : with) highest = std::max(highest, s.camera);
  EXPECT_GT(highest, 30) << "the runs climbed";
}

// A course of two items: the lower goes to sleep once it and all of it are below the line, the
// higher stays; a coin flying up from the lower one to the character keeps it awake.
TEST(CourseSleeper, AnItemSleepsOnceAllOfItIsDeepBelowTheViewAndNoSooner) {
  testing_support::TestWorld tw;
  engine::World& w = tw.world();
  SceneObject* cam = w.createObject("Camera");
  cam->add<engine::Camera>()->orthographicSize = 5;
  auto* sleeper = w.createObject("Sleeper")->add<game::CourseSleeper>();
  sleeper->m_sleepdepth = 10;
  auto makeItem = [&](const char* name, float y) {
    SceneObject* item = w.createObject(name);
    item->add<game::Obstacle>();
    item->setPosition({0, y, 0});
    SceneObject* coin = w.createObject("coin", item);
    coin->setTag("coin");
    return item;
  };
  SceneObject* low = makeItem("Low", 0);
  SceneObject* high = makeItem("High", 30);
  SceneObject* scenery = w.createObject("Cloud");  // not a course item: never put to sleep
  tw.step();
  EXPECT_FALSE(low->isAsleep());
  // The line is the view's bottom (camera y - 5) less 10: at camera 16 it is at 1, above Low.
  struct Case {
    float cameraY, coinY;  // the low item's coin, in the world
    bool lowAsleep;
  };
  const Case steps[] = {
      {14.9f, 0, false},  // the line at -0.1: the root is on it, not below
      {16, 2, false},     // the line at 1: a coin at 2 is still above it
      {16, 0.5f, true},
  };
  for (const Case& c : steps) {
    SCOPED_TRACE(c.cameraY);
    cam->setPosition({0, c.cameraY, 0});
    low->children().front()->setPosition({0, c.coinY, 0});
    tw.step();
    EXPECT_EQ(low->isAsleep(), c.lowAsleep);
    EXPECT_FALSE(high->isAsleep());
    EXPECT_FALSE(scenery->isAsleep());
  }
}

// Asleep, a coin does not listen for the magnet (a long course would have every coin listen);
// woken after a magnet started, it is a collector as if it had heard it.
TEST(CourseSleeper, ACoinAsleepDuringAMagnetWakesACollector) {
  testing_support::TestWorld tw;
  SceneObject* item = tw.world().createObject("Item");
  SceneObject* coinObject = tw.world().createObject("coin", item);
  auto* coin = coinObject->add<game::Coin>();
  const size_t listening = game::GameManager::e_magnetcoin.handlerCount();
  tw.world().setAsleep(*item, true);
  EXPECT_EQ(game::GameManager::e_magnetcoin.handlerCount(), listening - 1);
  tw.world().setAsleep(*item, false);
  EXPECT_EQ(game::GameManager::e_magnetcoin.handlerCount(), listening);
  EXPECT_FALSE(coin->m_coincollector) << "no magnet while it slept";
  tw.world().setAsleep(*item, true);
  game::GameManager::e_magnetcoin.raise();
  EXPECT_FALSE(coin->m_coincollector);
  tw.world().setAsleep(*item, false);
  EXPECT_TRUE(coin->m_coincollector);
  EXPECT_EQ(game::GameManager::e_magnetcoin.handlerCount(), listening);
}

}  // namespace
