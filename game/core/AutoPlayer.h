#pragma once
// The --autoplay bot for the character: whenever a character with input enabled exists, it
// taps for the player. It taps when the character starts to fall or drops low in the view,
// on the side whose throw keeps the most room from "enemy" parts, the side edges and the
// bottom of the view over the next moments (a short look-ahead of the throw's path), with a
// small pull towards coins and power-ups. Taps are injected as a player's would be, on the
// lower half of the left or right side of the screen.

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class World;
class Collider2D;
}  // namespace engine

namespace game {

class PlayerController;

class AutoPlayer : public engine::Behaviour {
 public:
  // Adds a persistent "AutoPlayer" object (it survives scene loads) to `world`.
  static void install(engine::World& world);

  void update() override;

 private:
  enum class Choice { Wait, Left, Right };
  struct Plan {
    float clearance = 1e9f;  // least room to any danger along the path, world units
    float reward = 0;        // coins and power-ups passed near
    engine::Vec2 end;
  };

  Plan simulate(const PlayerController& p, Choice c) const;
  float clearanceAt(engine::Vec2 point) const;
  float score(const Plan& plan) const;
  void gatherNearby(engine::Vec2 around);
  void tap(Choice c);

  std::vector<engine::Collider2D*> m_dangers;
  std::vector<engine::Vec2> m_goodies;
  float m_radius = 0.3f;
  float m_halfwidth = 3;
  float m_bottom = -1e9f;
  int m_framesSinceTap = 100;
};

}  // namespace game
