#pragma once
// The narrow interface a backend implements: window and events, drawing of a DrawList,
// sound, real time. The backends in engine/backends/ implement it: sdl/ on SDL2 (the desktop),
// headless/ with no window and no sound (tests, soaks), web/ for the browser (WebAssembly).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/platform/draw_list.h"

namespace engine {

enum class TouchPhase { Down, Moved, Held, Up, Cancelled };

// One raw input event from the backend. Positions are window pixels, y downward; the frame
// loop maps them into its play area, whose size is the screen size the game reads.
struct InputEvent {
  // FocusLost: the window lost the keyboard focus or was minimised (on the web: the page was
  // hidden); FocusGained: it is back. Both are the Engine's, not the game's input.
  enum class Kind { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Quit, Resized, FocusLost, FocusGained };
  Kind kind = Kind::TouchDown;
  int touchId = 0;
  Vec2 position;
  std::string key;  // the engine's key name (engine/input/keys.h): "A", "Delete", "Left"...
};

// Audio output. Clip names are asset names in assets/sounds/ without the extension.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Plays a clip; returns a voice id (0 when nothing plays, e.g. no device or unknown clip).
  virtual int play(const std::string& clip, float volume, bool loop) = 0;
  // A one-shot on the accent lane, beside the effects: it cuts the accent before it, never
  // the effect playing (backends with one lane play it as an effect).
  virtual int playAccent(const std::string& clip, float volume) { return play(clip, volume, false); }
  virtual void stop(int voice) = 0;
  virtual bool isPlaying(int voice) = 0;
  virtual void setVoiceVolume(int voice, float volume) = 0;
  virtual void setListenerVolume(float volume) = 0;  // 0..1, scales every voice
  virtual bool hasDevice() const = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Window size in pixels (a headless backend reports its virtual window).
  virtual Vec2 screenSize() const = 0;
  // Takes the oldest event not yet taken into `out`; false when there is none left.
  virtual bool pollEvent(InputEvent& out) = 0;
  // Draws a frame and shows it.
  virtual void render(const DrawList& list) = 0;
  // Makes ready, now, what drawing these commands will need (sprite pictures at their sizes,
  // labels), so the frames that draw them cost no more than any other. Shows nothing.
  virtual void prepare(const DrawList& /*list*/) {}
  // Frames per second the display shows (0: unknown or none), and whether render() waits for
  // the display's next refresh (vsync). The frame loop paces its drawing with them.
  virtual double displayRate() const { return 0; }
  virtual bool presentWaitsForDisplay() const { return false; }
  // Writes a PNG of the last rendered frame; false (and a log line) when it cannot.
  virtual bool saveScreenshot(const std::string& path) = 0;
  virtual AudioBackend& audio() = 0;
  // Seconds since some fixed point, monotonic.
  virtual double realTime() const = 0;
  virtual void sleepFor(double seconds) = 0;
  // True when frames should be drawn at all (a headless run without a screenshot draws nothing).
  virtual bool drawsFrames() const = 0;
  // The person asked their device for less motion on screen (a browser's
  // prefers-reduced-motion); backends that cannot tell say no.
  virtual bool prefersReducedMotion() const { return false; }
};

}  // namespace engine
