#include "engine/audio/sound_source.h"

#include "engine/engine.h"

namespace engine {
namespace {
float g_listenerVolume = 1;

AudioBackend* backend() {
  Engine* e = currentEngine();
  return e ? &e->platform().audio() : nullptr;
}
}  // namespace

void SoundSource::onCreate() {
  if (playOnCreate) play();
}

void SoundSource::play() {
  AudioBackend* a = backend();
  if (!a || !clip) return;
  if (voice_ && loop) a->stop(voice_);
  voice_ = a->play(clip.name, volume, loop);
}

void SoundSource::playOnce(const SoundRef& other, float volumeScale) {
  AudioBackend* a = backend();
  if (a && other) a->play(other.name, volume * volumeScale, false);
}

void SoundSource::stop() {
  AudioBackend* a = backend();
  if (a && voice_) a->stop(voice_);
  voice_ = 0;
}

bool SoundSource::isPlaying() const {
  AudioBackend* a = backend();
  return a && voice_ && a->isPlaying(voice_);
}

void SoundSource::onDisable() {
  if (loop) stop();  // a looping sound belongs to its object; a short effect plays out
}

float AudioListener::volume() { return g_listenerVolume; }

void AudioListener::setVolume(float v) {
  g_listenerVolume = v < 0 ? 0 : (v > 1 ? 1 : v);
  if (AudioBackend* a = backend()) a->setListenerVolume(g_listenerVolume);
}

}  // namespace engine
