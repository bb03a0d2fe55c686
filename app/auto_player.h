#pragma once
// The --autoplay bot for the character: whenever a character with input enabled exists, it
// taps for the player. Each frame it tries every short sequence of moves (wait, tap left, tap
// right, one every fifth of a second) against the character's own movement rules and plays the
// first move of the sequence that keeps the most room from "enemy" parts and the bottom of the
// view, with a pull towards coins, power-ups and height. Taps are injected as a player's would
// be, on the lower half of the left or right side of the screen.

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine {
class Engine;
class World;
class Collider;
}  // namespace engine

namespace game {
class PlayerController;
}

namespace app {

using game::PlayerController;

class AutoPlayer : public engine::Script {
 public:
  // Adds a persistent "AutoPlayer" object (it survives scene loads) to the engine's world.
  // Its taps go through the engine's input filters, as a finger's would.
  static void install(engine::Engine& engine);

  void onFrame() override;

 private:
  enum class Choice { Wait, Left, Right };
  struct Plan {
    float clearance = 1e9f;  // least room to any danger along the path, world units
    float reward = 0;        // coins and power-ups passed near
    int taps = 0;
    engine::Vec2 end;
  };
  // Moves are chosen every kDecisionFrames frames, kDecisions times, then the path runs on.
  static constexpr int kDecisions = 4;
  static constexpr int kDecisionFrames = 6;
  static constexpr int kTailFrames = 12;
  static constexpr int kPlans = 81;  // 3 ^ kDecisions

  Choice bestFirstMove(const PlayerController& p) const;
  Plan simulate(const PlayerController& p, const Choice* plan) const;
  float clearanceAt(engine::Vec2 point) const;
  float score(const Plan& plan) const;
  void gatherNearby(engine::Vec2 around);
  void tap(Choice c);

  std::vector<engine::Collider*> dangers_;
  std::vector<engine::Vec2> goodies_;
  float radius_ = 0.3f;
  float halfwidth_ = 3;
  float bottom_ = -1e9f;
  int framesSinceTap_ = 100;
  engine::Engine* engine_ = nullptr;
};

}  // namespace app
