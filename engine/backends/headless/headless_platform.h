#pragma once
// A backend with no window, no sound device and a manual clock, for tests and headless runs.
// Nothing here touches SDL. Time moves only through sleepFor() or advance(), so a run is
// deterministic; the audio backend records every play so tests can check what would be heard.

#include <deque>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace engine {

// Silent audio that remembers what it was asked to play. Like the real mixer it keeps one
// effect voice (a new effect cuts the last) and gives every looping play its own voice. With no
// clip lengths known, an effect counts as playing until it is cut or stopped.
class RecordingAudio : public AudioBackend {
 public:
  struct Play {
    std::string clip;
    float volume = 1;
    bool loop = false;
    int voice = 0;
  };

  // Returns a fresh voice id (> 0): the play is recorded even though nothing is heard.
  int play(const std::string& clip, float volume, bool loop) override;
  void stop(int voice) override;
  bool isPlaying(int voice) override;
  void setVoiceVolume(int voice, float volume) override;
  void setListenerVolume(float volume) override { listenerVolume_ = volume; }
  bool hasDevice() const override { return false; }

  // The most recent plays, oldest first (at most kMaxRecordedPlays).
  static constexpr size_t kMaxRecordedPlays = 4096;
  const std::vector<Play>& plays() const { return plays_; }
  void clearPlays() { plays_.clear(); }
  float listenerVolume() const { return listenerVolume_; }
  // Current volume of a voice that is still playing; 0 otherwise.
  float voiceVolume(int voice) const;

 private:
  struct Voice {
    int id;
    float volume;
    bool loop;
  };
  std::vector<Play> plays_;
  std::vector<Voice> voices_;  // voices still playing
  float listenerVolume_ = 1;
  int nextVoice_ = 1;
};

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(Vec2 screenSize = {540, 960}) : screenSize_(screenSize) {}

  Vec2 screenSize() const override { return screenSize_; }
  void setScreenSize(Vec2 size) { screenSize_ = size; }

  // Returns queued events (see pushEvent); false when there are none, the usual case: tests
  // inject input straight into the engine's Input.
  bool pollEvent(InputEvent& out) override;
  void pushEvent(const InputEvent& event) { events_.push_back(event); }

  // Keeps the list for inspection; draws nothing.
  void render(const DrawList& list) override;
  const DrawList& lastDrawList() const { return last_; }
  int renderCount() const { return renderCount_; }

  // Always false, with a log line: screenshots come from the off-screen SDL backend.
  bool saveScreenshot(const std::string& path) override;

  AudioBackend& audio() override { return audio_; }
  RecordingAudio& recordingAudio() { return audio_; }

  // The manual clock: seconds, starting at 0.
  double realTime() const override { return now_; }
  void sleepFor(double seconds) override { advance(seconds); }
  void advance(double seconds);

  bool drawsFrames() const override { return drawsFrames_; }
  void setDrawsFrames(bool draws) { drawsFrames_ = draws; }

  // What a device set to reduce motion says (false until set).
  bool prefersReducedMotion() const override { return reducedMotion_; }
  void setPrefersReducedMotion(bool reduced) { reducedMotion_ = reduced; }

 private:
  Vec2 screenSize_;
  std::deque<InputEvent> events_;
  DrawList last_;
  int renderCount_ = 0;
  RecordingAudio audio_;
  double now_ = 0;
  bool drawsFrames_ = false;
  bool reducedMotion_ = false;
};

}  // namespace engine
