#pragma once
// On a character template: before the character's first frame, its Sprite takes the chosen
// skin's sprite from the SpriteContainer. Without a container (a test scene) or with an empty
// sprite list, the template's own sprite stays.

#include "engine/scene/object.h"

namespace game {

class PlayerSpriteSetup : public engine::Script {
 public:
  void onStart() override;
};

}  // namespace game
