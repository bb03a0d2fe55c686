#pragma once
// A browser's input, as the engine's events. The page hands over its DOM events (positions
// already in canvas pixels, times in milliseconds of the page's clock):
//   - touches get their own ids, the lowest free one from kFirstFingerTouchId up, as on the
//     desktop; a cancelled touch (the system took it) ends where it last was;
//   - the mouse's main button is touch kMouseTouchId. After a touch the browser also sends
//     mouse events of its own making for it: mouse events while a finger is down, and for
//     kEmulatedMouseMs after the last finger left, are taken as those and dropped;
//   - keys come as the engine's names (engine/input/keys.h) from KeyboardEvent.key; keys
//     without one, and the repeats of a held key, are dropped;
//   - a new canvas size is a Resized event; the page hidden or shown (another tab, the
//     phone locked) is FocusLost or FocusGained.

#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "engine/platform/platform.h"

namespace engine {

class WebInput {
 public:
  static constexpr int kMouseTouchId = 0;
  static constexpr int kFirstFingerTouchId = 1;
  static constexpr double kEmulatedMouseMs = 800;

  // `identifier` is the browser's Touch.identifier.
  void touchStart(long identifier, Vec2 at, double timeMs);
  void touchMove(long identifier, Vec2 at, double timeMs);
  void touchEnd(long identifier, Vec2 at, double timeMs);
  void touchCancel(long identifier, double timeMs);
  // `button` is MouseEvent.button (0 the main one).
  void mouseDown(int button, Vec2 at, double timeMs);
  void mouseMove(Vec2 at, double timeMs);
  void mouseUp(int button, Vec2 at, double timeMs);
  void key(bool down, std::string_view browserKey, bool repeat);
  void resized(Vec2 size);
  // True when the page's visibility changed (an event was queued).
  bool visibility(bool visible);

  bool poll(InputEvent& out);
  bool empty() const { return pending_.empty(); }

  // The engine's name of a KeyboardEvent.key value, or "" for a key it does not name.
  static std::string keyName(std::string_view browserKey);

 private:
  struct Finger {
    int id;
    Vec2 at;
  };
  void push(InputEvent::Kind kind, int id, Vec2 at);
  bool emulatedMouse(double timeMs) const;

  std::deque<InputEvent> pending_;
  std::map<long, Finger> fingers_;
  double lastTouchMs_ = -1e300;
  bool mouseDown_ = false;
  bool visible_ = true;
};

}  // namespace engine
