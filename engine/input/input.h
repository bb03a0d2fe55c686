#pragma once
// Touches and keys as the game reads them: a state that changes once per frame.
//
// The backend (or a script, or a test) queues raw events at any time; beginFrame(), called
// once at the start of every frame, applies the ones queued since the last frame. During the
// frame every read gives the same answer.
//
// Touch phases for a frame: Began (went down since the last frame), Moved or Stationary
// (held), Ended (released since the last frame: reported for exactly one frame, then gone),
// Canceled (see cancelAllTouches). Nothing is lost between two frames: a touch that goes down
// and up before the next beginFrame is Began in one frame and Ended in the next, and a key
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
  bool uiIgnores = false;  // synthetic touch (from arrow keys): the UI must not take it
};

class Input {
 public:
  // Raw events, applied at the next beginFrame. A Quit event sets quitRequested() at once;
  // Resized events are not Input's business and are ignored.
  void queue(const InputEvent& event);
  void beginFrame();

  // Touches live this frame, in the order they went down: index 0 is the oldest.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // An index outside 0..touchCount()-1 gives a touch with id -1 and phase Canceled.
  const Touch& touch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }
  bool anyTouchDown() const;

  // Key names as SDL_GetKeyName gives them ("A", "Delete", "Left", "Space", "Escape"),
  // compared without regard to case.
  bool keyPressed(const std::string& name) const;  // pressed this frame
  bool keyHeld(const std::string& name) const;      // held (including the frame it was pressed)
  bool keyReleased(const std::string& name) const;    // released this frame

  // Injection for tests and scripted play; each call only queues events.
  void injectTap(Vec2 position, int id = 0);  // down this frame, up the next
  void injectTouchDown(int id, Vec2 position, bool uiIgnores = false);
  void injectTouchMove(int id, Vec2 position);
  void injectTouchUp(int id, Vec2 position);
  void injectKey(const std::string& name);  // down this frame, up the next

  // At the next beginFrame every live touch that has not ended becomes Canceled for that
  // frame and then goes, with its pending events (e.g. when a full-screen advert takes over).
  void cancelAllTouches() { cancelPending_ = true; }

  bool quitRequested() const { return quitRequested_; }

  // Forgets every touch, key, queued event and the quit request.
  void reset();

 private:
  struct KeyState {
    std::string name;  // lower case
    bool held = false;
    bool down = false;  // this frame
    bool up = false;    // this frame
  };

  void endLastFrame();
  // Applies one event; returns false when it must wait for the next frame.
  bool apply(const InputEvent& event);
  bool applyTouch(const InputEvent& event);
  bool applyKey(const InputEvent& event);
  void cancelTouches(std::vector<InputEvent>& pending);
  Touch* findTouch(int id);
  KeyState* findKey(const std::string& lowerName);
  const KeyState* findKey(const std::string& lowerName) const;

  std::vector<InputEvent> queue_;
  std::vector<Touch> touches_;
  std::vector<KeyState> keys_;  // few at a time: a vector beats a map here
  bool quitRequested_ = false;
  bool cancelPending_ = false;
};

// The game's one Input.
Input& input();

}  // namespace engine
