#pragma once
// The desktop backend on SDL2: a window (or an off-screen surface), input events, drawing of
// a DrawList with SDL_Renderer, sound on SDL2_mixer, real time from the performance counter.

#include <memory>
#include <string>

#include "engine/platform/platform.h"

namespace engine {

struct SdlOptions {
  std::string title = "Updraft";
  int width = 540;   // window size in window points (pixels on a normal display)
  int height = 960;
  // No window: draw into a software renderer on a surface of width x height (for
  // `--headless --screenshot`). The video subsystem is not even started, so no display is
  // needed; SDL events (pushed ones) still arrive.
  bool offscreen = false;
  // Open the sound device. When it cannot open, the game runs silently (one log line).
  bool audio = true;
  // The window's icon, an SVG file; none when empty or unreadable.
  std::string iconSvg;
  // A window drawn by SDL's software renderer even where a GPU one is at hand: the slowest
  // renderer the game may get, for measuring it.
  bool softwareRenderer = false;
};

// Touch ids the backend hands out: the mouse's left button is touch 0, fingers take the
// lowest free id from kFirstFingerTouchId up. Keys come as the engine's key names
// (engine/input/keys.h); keys without one are dropped.
constexpr int kMouseTouchId = 0;
constexpr int kFirstFingerTouchId = 1;

// The engine's name of an SDL key code, or "" for a key the engine does not name.
std::string keyName(int sdlKeycode);

// Null when SDL cannot start the window or the renderer: the reason goes to `problem`, or to
// the log as an error when `problem` is null.
std::unique_ptr<Platform> createSdlPlatform(const SdlOptions& options = {}, std::string* problem = nullptr);

// False when there is plainly no display to open a window on (no X11 or Wayland display named,
// no SDL video driver asked for), so a window is not even tried.
bool displayAvailable();

}  // namespace engine
