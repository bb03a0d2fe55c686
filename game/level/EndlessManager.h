#pragma once
// The endless course builder. Only what the character calls is declared here; the builder
// itself comes with the level content issue.

#include "engine/scene/object.h"
#include "engine/core/ref.h"

namespace game {

class EndlessManager : public engine::Script {
 public:
  static engine::Ref<EndlessManager> Instance;

  // Raised by the character's power-up timer: place a power-up with the next item.
  bool m_poweruptime = false;

  // Places the next course item; `m_distance` is the character's climbed distance.
  void _GenrateObstacle(float m_distance);
};

}  // namespace game
