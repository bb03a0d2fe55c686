#pragma once
// Sound effects and the volume switch. Only what the character calls is declared here; the
// rest comes with the sound issue.

#include "engine/scene/object.h"
#include "engine/core/ref.h"

namespace game {

class SoundManager : public engine::Script {
 public:
  static engine::Ref<SoundManager> Instance;

  void _PlayDieMusic();          // a deadly contact
  void _PlayCollectstarMusic();  // a coin taken
};

}  // namespace game
