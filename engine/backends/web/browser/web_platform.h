#pragma once
// The browser backend (WebAssembly, built by tools/web): the DrawList drawn on the page's
// HTML canvas by the page's own canvas code (web_platform.js: the browser draws the sprites'
// SVG and the labels' text natively), touches, mouse and keys from the page's events, sound
// on WebAudio, real time from the page's clock. The browser drives the frames from its
// animation frames (start()); nothing here blocks or sleeps.
//
// One WebPlatform per page: the page's events reach it through the functions it exports.

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/platform/platform.h"
#include "engine/backends/web/draw_encoding.h"
#include "engine/backends/web/storage_prefs.h"
#include "engine/backends/web/web_audio.h"
#include "engine/backends/web/web_input.h"

namespace engine {

class WebPlatform final : public Platform, private DrawSink, private AudioOutput {
 public:
  struct Callbacks {
    // The start's work, a piece at each call, each call in a task of the page's own (so no
    // one task is long); false when it is over. The frames begin after it.
    std::function<bool()> startStep;
    std::function<void(double now)> refresh;  // each display refresh, seconds of realTime()
    std::function<void()> hidden;             // the page was hidden: FocusLost is queued
    std::function<void()> leaving;            // the page is going away for good
    std::function<void(bool sideways)> turned;  // a touch device turned to landscape, or back
  };

  // Takes the page's canvas, hands the sprites and sounds under the asset root to the page.
  WebPlatform();
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  // Runs the start's pieces, then starts the animation frames once the page has the sprites
  // ready.
  void start(Callbacks callbacks);
  // A short vibration, where the browser has one.
  void vibrate(int milliseconds);
  // Keeps the screen on (the browser's screen wake lock, where it has one) while `on`; the
  // page takes it again when it is shown again, and lets it go when hidden.
  void keepAwake(bool on);

  Vec2 screenSize() const override { return size_; }
  bool pollEvent(InputEvent& out) override { return input_.poll(out); }
  void render(const DrawList& list) override;
  // The sprites of a freshly loaded scene rasterised by the page at their sizes.
  void prepare(const DrawList& list) override;
  // The page's canvas is what the browser shows and screenshots; nothing is written here.
  bool saveScreenshot(const std::string& path) override;
  AudioBackend& audio() override { return *audio_; }
  double realTime() const override;
  void sleepFor(double) override {}
  bool drawsFrames() const override { return true; }
  bool prefersReducedMotion() const override;

  // From the page (see the exported functions in web_platform.cpp).
  WebInput& input() { return input_; }
  void resized(Vec2 size);
  void visibility(bool visible);
  void pageHidden(bool persisted);
  void turned(bool sideways);
  void refresh(double nowMs);
  bool startStep() { return callbacks_.startStep && callbacks_.startStep(); }
  void voiceEnded(int voice) { audio_->ended(voice); }

  static WebPlatform* current();

 private:
  // DrawSink
  void defineSprite(int id, const std::string& name) override;
  void defineLabel(int id, const LabelSpec& label) override;
  void dropLabel(int id) override;
  // AudioOutput
  bool available() const override;
  bool start(int voice, const std::string& clip, float gain, bool loop) override;
  void stop(int voice) override;
  void setGain(int voice, float gain) override;

  WebInput input_;
  DrawEncoder encoder_;
  std::unique_ptr<WebAudio> audio_;
  Callbacks callbacks_;
  Vec2 size_{540, 960};
  bool left_ = false;
  bool awake_ = false;
  bool sideways_ = false;
};

// The page's local storage, for StoragePrefs.
std::unique_ptr<TextStorage> browserStorage();

}  // namespace engine
