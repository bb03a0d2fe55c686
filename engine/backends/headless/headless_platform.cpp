/*
 * Models a platform in memory: plays become voice and history records, input comes from a queue,
 * frames are kept and counted, and the clock moves only when told to. Voice ids start at 1 and
 * rise with each play, so the id of a cut or stopped voice matches nothing later.
 */
#include "engine/backends/headless/headless_platform.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

int RecordingAudio::play(const std::string& clip, float volume, bool loop) {
  int id = nextVoice_++;
  if (!loop) {
    // One effect voice, as on the real mixer: the new effect cuts the one before.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; }),
                  voices_.end());
  }
  voices_.push_back(Voice{id, volume, loop});
  // Only the recent plays are kept, so an hours-long headless soak does not grow without end.
  if (plays_.size() >= kMaxRecordedPlays) plays_.erase(plays_.begin(), plays_.begin() + kMaxRecordedPlays / 2);
  // A full history of 4096 has just lost its oldest 2048, so shifting the rest down is a rare
  // cost.
  plays_.push_back(Play{clip, volume, loop, id});
  return id;
}

void RecordingAudio::stop(int voice) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; }),
                voices_.end());
}

bool RecordingAudio::isPlaying(int voice) {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

void RecordingAudio::setVoiceVolume(int voice, float volume) {
  for (Voice& v : voices_)
    if (v.id == voice) v.volume = volume;
}

float RecordingAudio::voiceVolume(int voice) const {
  for (const Voice& v : voices_)
    if (v.id == voice) return v.volume;
  return 0;
}

bool HeadlessPlatform::pollEvent(InputEvent& out) {
  // With an empty queue, out is left untouched.
  if (events_.empty()) return false;
  out = events_.front();
  events_.pop_front();
  return true;
}

void HeadlessPlatform::render(const DrawList& list) {
  last_ = list;
  ++renderCount_;
}

bool HeadlessPlatform::saveScreenshot(const std::string& path) {
  log::warn("screenshot " + path + " not written: the headless backend draws nothing "
            "(use the off-screen SDL backend for screenshots)");
  return false;
}

void HeadlessPlatform::advance(double seconds) {
  // Zero and negative steps are ignored, so the clock never runs backwards.
  if (seconds > 0) now_ += seconds;
}

}  // namespace engine
