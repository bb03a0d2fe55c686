#pragma once
// The skins' sprites, kept across scene loads. Only what other classes call is declared so far.

#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class SpriteContainer : public engine::Script {
 public:
  static engine::Ref<SpriteContainer> Instance;

  // The sprite of the skin now chosen.
  engine::SpriteRef _GetCurrnutSprite();
};

}  // namespace game
