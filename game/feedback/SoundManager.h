#pragma once
// Sound effects and the volume switch. Only what other classes call is declared so far.

#include "engine/scene/object.h"
#include "engine/core/ref.h"

namespace game {

class SoundManager : public engine::Script {
 public:
  static engine::Ref<SoundManager> Instance;

  void _PlayDieMusic();          // a deadly contact
  void _PlayCollectstarMusic();  // a coin taken
  void _PlayUIButtonMusic();     // a button of the screens pressed
  void _CountDownMuisic();       // one second of the continue countdown
  void _CheckIfAudioIsMute();    // applies the saved volume key
};

}  // namespace game
