#pragma once
// Climbs an endless course to a distance the way a run places it: each request with the
// distance the character has climbed when it touches the marker of the item four below the
// newest, the character and the camera moved up with it, one frame between requests, so what
// passes below the view goes as it would in a run. Leaves the character hovering in the open
// air at that height with the camera on it. `frame` runs one frame of whatever drives the world.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "game/core/Obstacle.h"
#include "game/core/PlayerController.h"
#include "game/level/EndlessManager.h"

namespace bench {

// The hover height reached, or 0 when the scene has no builder, character or camera.
template <class Frame>
float climbEndlessCourse(engine::World& w, float distance, Frame&& frame) {
  game::EndlessManager* builder = game::EndlessManager::Instance.get();
  game::PlayerController* player = game::PlayerController::Instance.get();
  engine::Camera* camera = engine::Camera::findPrimary(w);
  if (!builder || !player || !camera) return 0;
  std::vector<float> gaps{0};  // open air below each obstacle, in order
  float hover = 0;
  while (hover == 0) {
    const float climbed = gaps[gaps.size() > 4 ? gaps.size() - 4 : 0];
    builder->_GenrateObstacle(climbed);
    if (builder->m_tempgo && builder->m_obstacle)
      gaps.push_back(builder->m_tempgo->position().y - builder->m_obstacle->m_mysafedistance + 1.2f);
    if (builder->m_safedistance >= distance) hover = gaps.back();
    const float at = hover != 0 ? hover : climbed;
    player->object().setPosition({0, at, 0});
    const engine::Vec3 c = camera->object().position();
    camera->object().setPosition({c.x, at + 1, c.z});
    frame();
  }
  return hover;
}

}  // namespace bench
