#pragma once
// Shared set-up of the core play tests: the real engine headless, the engine's and the game's
// component types, a game hub with a small player template built in the test, and helpers to
// make tagged colliders and to hand contacts to the character.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/clock.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerController.h"
#include "game/register_game.h"
#include "tests/support/test_world.h"

namespace core_test {

// Timed endings wait in real time and resume at the first frame at or after their time, so at
// 30 frames per second each wait may end up to a frame late: a 2.2 s ending of 11 waits ends
// within this much after its nominal time.
constexpr float kEndingSlack = 11.0f / 30 + 0.05f;

// Speeds of the test character: round numbers keep the arithmetic readable.
constexpr float kUp = 240, kDown = 15, kSide = 90, kSmooth = 6;
constexpr float kFrame = 1.0f / 30;  // the character runs the game at 30 frames per second

inline nlohmann::json playerJson() {
  return nlohmann::json::parse(R"({
    "name": "Player", "tag": "Player",
    "components": [
      {"type": "Body", "gravityScale": 0},
      {"type": "CircleCollider", "radius": 0.3},
      {"type": "Sprite"},
      {"type": "PlayerController", "m_upwardspeed": 240, "m_downwardspeed": 15, "m_sidespeed": 90,
       "m_smootherspeed": 6, "m_playersprite": ".", "m_powerup_3": "Bubble", "m_fireeffect": "Flame",
       "m_trail": "Trail", "m_touchcontrol": true}
    ],
    "children": [
      {"name": "Bubble", "active": false,
       "components": [{"type": "Body", "gravityScale": 0}, {"type": "CircleCollider", "isTrigger": true, "radius": 0.6},
                      {"type": "Shield"}]},
      {"name": "Flame", "active": false},
      {"name": "Trail"}
    ]})");
}

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    playerTemplate = tw.world().templates().make("test_player", playerJson(), &err);
    ASSERT_TRUE(playerTemplate) << err;
    hubObject = tw.world().createObject("Hub");
    hub = hubObject->add<game::GameManager>();
    hub->m_players = {engine::TemplateRef{"test_player", playerTemplate}};
  }

  // Spawns the character at `at` with input on, and runs its start (30 frames per second).
  game::PlayerController& spawnPlayer(engine::Vec3 at = {0, 0, 0}) {
    hub->_GenratePlayer(at);
    game::PlayerController* p = game::PlayerController::Instance.get();
    EXPECT_NE(p, nullptr);
    p->m_inputenable = true;
    tw.step(2);  // its start, then a whole frame at 30 frames per second
    EXPECT_EQ(tw.clock().targetFrameRate(), 30);
    return *p;
  }
  engine::Vec2 velocity(game::PlayerController& p) {
    return p.find<engine::Body>()->velocity();
  }
  // A tap at a pixel, read by the character in the frame stepped here. A finger that went
  // up is reported for one more frame, so an earlier tap is let go of first.
  void tapAndStep(engine::Vec2 pixel) {
    while (tw.input().touchCount() > 0) tw.step();
    tw.tap(pixel);
    tw.step();
  }
  engine::Vec2 rightHalf() const { return {400, 500}; }
  engine::Vec2 leftHalf() const { return {100, 500}; }

  // A root object with a tag and a box collider (trigger or solid), somewhere out of the way.
  template <class C = engine::BoxCollider>
  C& makeCollider(const std::string& name, const std::string& tag, bool trigger, engine::Vec3 at = {50, 50, 0},
                  engine::SceneObject* parent = nullptr) {
    engine::SceneObject* o = tw.world().createObject(name, parent);
    o->setTag(tag);
    o->setPosition(at);
    C* c = o->add<C>();
    c->setTrigger(trigger);
    return *c;
  }
  void touchTrigger(game::PlayerController& p, engine::Collider& other) { p.onTrigger(other); }
  void collide(game::PlayerController& p, engine::Collider& other) {
    engine::Contact c;
    c.object = &other.object();
    c.collider = &other;
    c.ownCollider = p.find<engine::Collider>();
    p.onCollision(c);
  }
  bool playerIsTrigger(game::PlayerController& p) { return p.find<engine::Collider>()->isTrigger(); }

  testing_support::TestWorld tw;
  std::shared_ptr<const engine::Template> playerTemplate;
  engine::SceneObject* hubObject = nullptr;
  game::GameManager* hub = nullptr;  // gone once a test loads a scene
};

}  // namespace core_test
