#pragma once
// The endless course builder. Only what other classes call is declared so far.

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
  // Which power-up kinds the coming run may place (those with charges); true if any.
  bool _CheckIfPowerupAvailable();

  // Always takes the place: the screens tell an endless run by a registered builder.
  void onCreate() override { Instance = this; }
};

}  // namespace game
