/*
 * Starts and stops voices on the world's audio backend. play() keeps the latest voice id in
 * voice_, where 0 means none; playOnce() leaves voice_ alone, so stop() cannot reach its sounds.
 */
#include "engine/audio/sound_source.h"

#include "engine/audio/audio.h"
#include "engine/scene/world.h"

namespace engine {

void SoundSource::onCreate() {
  if (playOnCreate) play();
}

AudioBackend& SoundSource::backend() const { return world().audio().backend(); }

void SoundSource::play() {
  if (!clip) return;
  // Otherwise the old loop would sound on with its id lost.
  if (voice_ && loop) backend().stop(voice_);
  voice_ = accent && !loop ? backend().playAccent(clip.name, volume) : backend().play(clip.name, volume, loop);
}

void SoundSource::playOnce(const SoundRef& other, float volumeScale) {
  if (other) backend().play(other.name, volume * volumeScale, false);
}

void SoundSource::stop() {
  if (voice_) backend().stop(voice_);
  voice_ = 0;
}

bool SoundSource::isPlaying() const { return voice_ && backend().isPlaying(voice_); }

void SoundSource::onDisable() {
  if (loop) stop();  // a looping sound belongs to its object; a short effect plays out
}

}  // namespace engine
