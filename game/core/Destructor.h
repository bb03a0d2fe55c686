#pragma once
// A trigger that removes spent "genrator" markers (the marker itself, not the obstacle that
// carries it), so the endless builder cannot be asked again through them. Markers sit on
// static or kinematic bodies, and a contact needs a dynamic body: the object carrying this
// script needs a dynamic Body (gravity scale 0) of its own.

#include "engine/scene/object.h"

namespace game {

class Destructor : public engine::Script {
 public:
  void onTrigger(engine::Collider& other) override;
};

}  // namespace game
