/*
 * Keeps a list of sounding voices and mirrors each change to the output. Both play calls go
 * through start, which hands out an id; later calls look that id up, so one that has ended or been
 * cut does nothing. An entry leaves the list on stop, on ended, or when a newer one-shot takes its
 * lane.
 */
#include "engine/backends/web/web_audio.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

WebAudio::WebAudio(AudioOutput& output, std::set<std::string> clips) : output_(output), clips_(std::move(clips)) {}

WebAudio::Voice* WebAudio::find(int voice) {
  for (Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

// A voice's own volume is stored as given and limited only here: volume 1.5 under listener volume
// 0.5 gives 0.5.
float WebAudio::gain(const Voice& v) const { return clamp01(v.volume) * listenerVolume_; }

int WebAudio::play(const std::string& clip, float volume, bool loop) { return start(clip, volume, loop, false); }

int WebAudio::playAccent(const std::string& clip, float volume) { return start(clip, volume, false, true); }

int WebAudio::start(const std::string& clip, float volume, bool loop, bool accent) {
  if (!output_.available()) return 0;
  if (!clips_.count(clip)) {
    if (reported_.insert(clip).second) log::info("audio: sound " + clip + " not found; it stays silent");
    return 0;
  }
  if (!loop) {  // one voice per lane: a new effect cuts the effect before, an accent the accent
    auto sameLane = [accent](const Voice& v) { return !v.loop && v.accent == accent; };
    for (const Voice& v : voices_)
      if (sameLane(v)) output_.stop(v.id);
    std::erase_if(voices_, sameLane);
  }
  const Voice voice{nextVoice_++, volume, loop, accent};
  // A refused start is not listed and returns 0, which no voice has since ids count from 1. The
  // lane has been cut by then all the same.
  if (!output_.start(voice.id, clip, gain(voice), loop)) return 0;
  voices_.push_back(voice);
  return voice.id;
}

void WebAudio::stop(int voice) {
  if (!find(voice)) return;
  output_.stop(voice);
  std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

bool WebAudio::isPlaying(int voice) { return find(voice) != nullptr; }

void WebAudio::setVoiceVolume(int voice, float volume) {
  Voice* v = find(voice);
  if (!v) return;
  v->volume = volume;
  output_.setGain(voice, gain(*v));
}

void WebAudio::setListenerVolume(float volume) {
  listenerVolume_ = clamp01(volume);
  for (const Voice& v : voices_) output_.setGain(v.id, gain(v));
}

void WebAudio::ended(int voice) {
  std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

}  // namespace engine
