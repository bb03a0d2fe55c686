#pragma once
// Touches and keys as the game reads them: a state that changes once per frame.
//
// The backend (or a script, or a test) queues raw events at any time; beginFrame(), called
// once at the start of every frame with the frame's real time, applies the ones queued since
// the last frame. During the frame every read gives the same answer.
//
// Touch phases for a frame: Down (went down since the last frame), Moved or Held, Up
// (released since the last frame: reported for exactly one frame, then gone), Cancelled (see
// cancelAllTouches). Nothing is lost between two frames: a touch that goes down and up before
// the next beginFrame is Down in one frame and Up in the next, and a key
// pressed and released likewise is down in one frame and up in the next. Once a touch (or a
// key) has begun or ended in a frame, its later events wait for the next frame.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/platform.h"

namespace engine {

struct Touch {
  int id = -1;
  Vec2 position;  // window pixels, y downward
  TouchPhase phase = TouchPhase::Cancelled;
  bool fromKey = false;  // a tap made by a key (KeyTaps): it plays the game, never presses the UI
};

class Input {
 public:
  // Raw events, applied at the next beginFrame. A Quit event sets quitRequested() at once;
  // Resized and focus events are not Input's business and are ignored.
  void queue(const InputEvent& event);
  void beginFrame(double realTime);

  // Touches live this frame, in the order they went down: index 0 is the oldest.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // An index outside 0..touchCount()-1 gives a touch with id -1 and phase Cancelled.
  const Touch& touch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }
  bool anyTouchDown() const;
  // The real time (as given to beginFrame) of the frame in which a touch last went down, taps
  // made by keys included; kNever before the first. The second leaves this frame's out: how
  // long the fingers had rested when this frame's touches came.
  static constexpr double kNever = -1e9;
  double lastTouchDownTime() const { return lastDown_; }
  double touchDownTimeBeforeThisFrame() const { return downBefore_; }

  // Key names are the engine's (engine/input/keys.h: "A", "Delete", "Left", "Space", "Escape"),
  // compared without regard to case.
  bool keyPressed(const std::string& name) const;  // pressed this frame
  bool keyHeld(const std::string& name) const;      // held (including the frame it was pressed)
  bool keyReleased(const std::string& name) const;    // released this frame

  // Injection for tests and scripted play; each call only queues events.
  void injectTap(Vec2 position, int id = 0);  // down this frame, up the next
  void injectTouchDown(int id, Vec2 position, bool fromKey = false);
  void injectTouchMove(int id, Vec2 position);
  void injectTouchUp(int id, Vec2 position);
  void injectKey(const std::string& name);  // down this frame, up the next

  // At the next beginFrame every live touch that has not ended becomes Cancelled for that
  // frame and then goes, with its pending events (e.g. when a full-screen advert takes over).
  void cancelAllTouches() { cancelPending_ = true; }
  // Events queued that a frame has yet to apply (an injected tap's release waits a frame).
  bool hasQueued() const { return !queue_.empty(); }

  bool quitRequested() const { return quitRequested_; }

  // Developer keys (wipe progress, add coins, toggle power-ups...) answer only when switched on
  // (--dev-keys): in a shipped game an accidental Delete must never wipe progress.
  void setDevKeysEnabled(bool on) { devKeys_ = on; }
  bool devKeysEnabled() const { return devKeys_; }
  bool devKeyPressed(const std::string& name) const { return devKeys_ && keyPressed(name); }


 private:
  struct KeyState {
    std::string name;  // lower case
    bool held = false;
    bool down = false;  // this frame
    bool up = false;    // this frame
  };

  void endLastFrame();
  // Applies one event; returns false when it must wait for the next frame.
  // A queued event, and whether a key made it (a touch from KeyTaps).
  struct Pending : InputEvent {
    bool fromKey = false;
  };
  void queue(const Pending& event);
  bool apply(const Pending& event);
  bool applyTouch(const Pending& event);
  bool applyKey(const InputEvent& event);
  void cancelTouches(std::vector<Pending>& pending);
  Touch* findTouch(int id);
  KeyState* findKey(const std::string& lowerName);
  const KeyState* findKey(const std::string& lowerName) const;

  std::vector<Pending> queue_;
  std::vector<Touch> touches_;
  std::vector<KeyState> keys_;  // few at a time: a vector beats a map here
  bool quitRequested_ = false;
  bool devKeys_ = false;
  bool cancelPending_ = false;
  double lastDown_ = kNever;
  double downBefore_ = kNever;
};

}  // namespace engine
