#pragma once
// The skins' sprites, kept across scene loads: the first container registers and survives
// every load; a copy brought in by a reloaded scene removes itself at creation.

#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class SpriteContainer : public engine::Script {
 public:
  std::vector<engine::SpriteRef> m_listofskins;  // by sprite number
  engine::SpriteRef m_unlockbutnotopen;          // lock art of an unlocked, never opened skin
  static engine::Ref<SpriteContainer> Instance;

  template <class F>
  void fields(F& f) {
    f("m_listofskins", m_listofskins);
    f("m_unlockbutnotopen", m_unlockbutnotopen);
  }

  void onCreate() override;

  // The sprite of the saved choice. A choice outside the list (an edited or damaged save)
  // answers sprite 0, as the character spawned for it is skin 0; an empty list answers none.
  engine::SpriteRef _GetCurrnutSprite();
};

}  // namespace game
