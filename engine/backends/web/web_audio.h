#pragma once
// Sound in a browser, with the desktop mixer's rules: effects share one voice (a new effect
// cuts the last), each looping play (the music) has a voice of its own, the listener volume
// scales every voice. The browser's side (backends/web/browser: WebAudio, whose context a
// phone lets start only inside a touch) sits behind AudioOutput, so these rules are tested
// without a browser.

#include <set>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace engine {

// What the browser's audio does for WebAudio.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // False when the browser has no audio at all.
  virtual bool available() const = 0;
  // Starts `clip` on `voice` at `gain` (0..1). False when it will not sound: an effect asked
  // for before the first touch let the audio start (a looping one waits for it and is true).
  virtual bool start(int voice, const std::string& clip, float gain, bool loop) = 0;
  virtual void stop(int voice) = 0;
  virtual void setGain(int voice, float gain) = 0;
};

class WebAudio final : public AudioBackend {
 public:
  // `clips`: the names that exist (assets/sounds without the extension); the others stay
  // silent, with one log line each.
  WebAudio(AudioOutput& output, std::set<std::string> clips);

  int play(const std::string& clip, float volume, bool loop) override;
  int playAccent(const std::string& clip, float volume) override;
  void stop(int voice) override;
  bool isPlaying(int voice) override;
  void setVoiceVolume(int voice, float volume) override;
  void setListenerVolume(float volume) override;
  bool hasDevice() const override { return output_.available(); }

  // The browser says a voice came to its end (an effect played out).
  void ended(int voice);

 private:
  struct Voice {
    int id;
    float volume;
    bool loop;
    bool accent = false;  // a one-shot on the accent lane
  };
  int start(const std::string& clip, float volume, bool loop, bool accent);
  Voice* find(int voice);
  float gain(const Voice& v) const;

  AudioOutput& output_;
  std::set<std::string> clips_;
  std::set<std::string> reported_;  // unknown clips already logged
  std::vector<Voice> voices_;       // voices still playing
  float listenerVolume_ = 1;
  int nextVoice_ = 1;
};

}  // namespace engine
