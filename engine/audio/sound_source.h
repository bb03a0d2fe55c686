#pragma once
// Plays a sound clip from its object. All sources are scaled by the one master volume of
// their world's Audio (engine/audio/audio.h), which the game's volume switch sets.

#include "engine/scene/fields.h"
#include "engine/platform/platform.h"
#include "engine/scene/object.h"

namespace engine {

class SoundSource : public Script {
 public:
  SoundRef clip;
  float volume = 1;
  bool loop = false;
  bool playOnCreate = false;
  // A one-shot source on the accent lane: it plays beside the effects instead of cutting them.
  bool accent = false;

  void play();
  void playOnce(const SoundRef& other, float volumeScale = 1);
  void stop();
  bool isPlaying() const;

  void onCreate() override;
  void onDisable() override;

  template <class F>
  void fields(F& f) {
    f("clip", clip);
    f("volume", volume);
    f("loop", loop);
    f("playOnCreate", playOnCreate);
    f("accent", accent);
  }

 private:
  AudioBackend& backend() const;
  int voice_ = 0;
};


}  // namespace engine
