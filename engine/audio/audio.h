#pragma once
// The sound output of one running game: the platform's audio backend and the one master
// volume that scales every sound source (the game's volume switch sets it). The Engine owns
// it; sound sources reach it through their world (`world().audio()`).

#include "engine/platform/platform.h"

namespace engine {

class Audio {
 public:
  explicit Audio(AudioBackend& backend) : backend_(backend) {}
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  AudioBackend& backend() const { return backend_; }

  // 0..1 (values outside are clamped); 0 silences everything, music included.
  float masterVolume() const { return masterVolume_; }
  void setMasterVolume(float volume) {
    masterVolume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    backend_.setListenerVolume(masterVolume_);
  }

 private:
  AudioBackend& backend_;
  float masterVolume_ = 1;
};

}  // namespace engine
