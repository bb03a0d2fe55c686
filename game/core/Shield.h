#pragma once
// The shield bubble's trigger, on the shield visual of the character (shown only while a
// shield is up): an obstacle part it touches is deactivated (that part alone, not the whole
// obstacle) and the character's early shield ending starts, owned by this object. Hiding the
// bubble therefore also ends that ending.

#include "engine/scene/object.h"

namespace game {

class Shield : public engine::Script {
 public:
  void onTrigger(engine::Collider& other) override;
};

}  // namespace game
