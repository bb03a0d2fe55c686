#pragma once
// Plays a sound clip from its object. All sources are scaled by the one global listener
// volume (AudioListener), which the game's volume switch sets.

#include "engine/fields.h"
#include "engine/object.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  AudioClipRef clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;

  void play();
  void playOneShot(const AudioClipRef& other, float volumeScale = 1);
  void stop();
  bool isPlaying() const;

  void awake() override;
  void onDisable() override;

  template <class F>
  void fields(F& f) {
    f("clip", clip);
    f("volume", volume);
    f("loop", loop);
    f("playOnAwake", playOnAwake);
  }

 private:
  int voice_ = 0;
};

struct AudioListener {
  static float volume();
  static void setVolume(float v);  // 0..1
};

}  // namespace engine
