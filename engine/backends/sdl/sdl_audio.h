#pragma once
// Sound on SDL2_mixer. Effects share one mixer channel (a new effect cuts the last); each
// looping play (music, an engine hum) gets a channel of its own. With no sound device every
// call is a no-op returning 0, after one log line at start-up.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/platform.h"

struct Mix_Chunk;

namespace engine {

class SdlAudio : public AudioBackend {
 public:
  // Opens the device when `enabled`; a failure is logged once and leaves the backend silent.
  explicit SdlAudio(bool enabled);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  int play(const std::string& clip, float volume, bool loop) override;
  int playAccent(const std::string& clip, float volume) override;
  void stop(int voice) override;
  bool isPlaying(int voice) override;
  void setVoiceVolume(int voice, float volume) override;
  void setListenerVolume(float volume) override;
  bool hasDevice() const override { return open_; }

 private:
  int playOn(const std::string& clip, float volume, int channel, bool loop);  // channel -1: any free
  struct Channel {
    int voice = 0;  // the voice now on this channel (0: none)
    float volume = 1;
  };
  Mix_Chunk* clip(const std::string& name);
  int channelOf(int voice) const;  // -1 when the voice is no longer on any channel
  void applyVolume(int channel);

  bool open_ = false;
  bool ownsAudioSubsystem_ = false;
  std::unordered_map<std::string, Mix_Chunk*> clips_;  // null: known to be missing
  std::vector<Channel> channels_;
  float listenerVolume_ = 1;
  int nextVoice_ = 1;
};

}  // namespace engine
