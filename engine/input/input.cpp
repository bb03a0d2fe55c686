/*
 * Turns queued raw events into the touches and keys that are live for one frame. queue() mostly
 * just stores; beginFrame() ages last frame's state, then offers each stored event to apply() and
 * puts back the ones refused because their touch or key has already changed this frame. Cancelling
 * comes last and covers both the live touches and the events put back. The inject calls enter
 * through queue() like any other event, so the same rules hold for them.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/text.h"

namespace engine {
namespace {

bool isTouchEvent(InputEvent::Kind kind) {
  return kind == InputEvent::Kind::TouchDown || kind == InputEvent::Kind::TouchMove ||
         kind == InputEvent::Kind::TouchUp;
}

InputEvent touchEvent(InputEvent::Kind kind, int id, Vec2 position) {
  InputEvent e;
  e.kind = kind;
  e.touchId = id;
  e.position = position;
  return e;
}

// A touch that began or ended this frame keeps that phase for the whole frame.
bool changedThisFrame(TouchPhase phase) {
  return phase == TouchPhase::Down || phase == TouchPhase::Up ||
         phase == TouchPhase::Cancelled;
}

}  // namespace

void Input::queue(const InputEvent& event) { queue(Pending{event, false}); }

void Input::queue(const Pending& event) {
  if (event.kind == InputEvent::Kind::Quit) {
    quitRequested_ = true;
    return;
  }
  if (event.kind == InputEvent::Kind::Resized || event.kind == InputEvent::Kind::FocusLost ||
      event.kind == InputEvent::Kind::FocusGained)
    return;
  queue_.push_back(event);
}

void Input::beginFrame(double realTime) {
  endLastFrame();
  std::vector<Pending> events;
  // Emptying queue_ first lets refused events be pushed back onto it while the loop walks the old
  // ones.
  events.swap(queue_);
  // Events that must wait keep their order and stay ahead of anything queued later.
  for (const Pending& e : events) {
    if (!apply(e)) queue_.push_back(e);
  }
  // Runs after the events are applied, so a touch that went down in this very frame is cancelled
  // too, and then does not count for lastDown_ below.
  if (cancelPending_) cancelTouches(queue_);
  cancelPending_ = false;
  // Copied before the update: with touches going down at 2.0 and 5.0, the frame at 5.0 has 2.0
  // here and 5.0 in lastDown_.
  downBefore_ = lastDown_;
  if (anyTouchDown()) lastDown_ = realTime;
}

void Input::endLastFrame() {
  // Ended touches must go before the loop below, which would otherwise turn them back into Held
  // ones.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Up || t.phase == TouchPhase::Cancelled;
  });
  for (Touch& t : touches_) t.phase = TouchPhase::Held;
  std::erase_if(keys_, [](const KeyState& k) { return !k.held; });
  for (KeyState& k : keys_) k.down = k.up = false;
}

bool Input::apply(const Pending& event) {
  return isTouchEvent(event.kind) ? applyTouch(event) : applyKey(event);
}

bool Input::applyTouch(const Pending& e) {
  Touch* touch = findTouch(e.touchId);
  // Moved does not block, so several moves and then an up can apply in one frame, and the last
  // position wins.
  if (touch && changedThisFrame(touch->phase)) return false;
  switch (e.kind) {
    case InputEvent::Kind::TouchDown:
      if (!touch) {
        touches_.push_back(Touch{e.touchId, e.position, TouchPhase::Down, e.fromKey});
      } else {  // a second down without an up in between: the finger is still held
        touch->position = e.position;
        touch->phase = TouchPhase::Moved;
      }
      return true;
    case InputEvent::Kind::TouchMove:
      if (touch) {
        touch->position = e.position;
        touch->phase = TouchPhase::Moved;
      }
      return true;  // a move of an unknown finger (e.g. a cancelled one) is dropped
    case InputEvent::Kind::TouchUp:
      // An up whose touch is gone, such as one already cancelled, is used up without effect.
      if (touch) {
        touch->position = e.position;
        touch->phase = TouchPhase::Up;
      }
      return true;
    default:
      return true;
  }
}

bool Input::applyKey(const InputEvent& e) {
  const std::string name = text::lowerCase(e.key);
  KeyState* key = findKey(name);
  // For down, up, down queued together, the first frame presses, the second releases, and the
  // third presses anew, since the released entry has been erased by then.
  if (key && (key->down || key->up)) return false;
  if (e.kind == InputEvent::Kind::KeyDown) {
    if (!key) keys_.push_back(KeyState{name, true, true, false});
    // A down for a key already held is the keyboard's auto-repeat: not a new press.
  } else if (e.kind == InputEvent::Kind::KeyUp && key) {
    // The entry stays in keys_ for this frame so that keyReleased can see it; endLastFrame erases
    // it because held is false.
    key->held = false;
    key->up = true;
  }
  return true;
}

void Input::cancelTouches(std::vector<Pending>& pending) {
  for (Touch& t : touches_) {
    // A touch released this frame keeps its Up, so the game still sees a normal release.
    if (t.phase == TouchPhase::Up) continue;
    t.phase = TouchPhase::Cancelled;
    // The cancelled finger's own remaining events go with it, up to its release; a later
    // down of the same id is a new touch and stays.
    auto it = std::find_if(pending.begin(), pending.end(), [&](const Pending& e) {
      return e.kind == InputEvent::Kind::TouchUp && e.touchId == t.id;
    });
    // One past the release, so that it is erased too. With move 1, move 2, up 1, down 1 pending,
    // cancelling touch 1 leaves move 2 and down 1.
    const auto end = it == pending.end() ? it : it + 1;
    pending.erase(std::remove_if(pending.begin(), end,
                                 [&](const Pending& e) {
                                   return isTouchEvent(e.kind) && e.touchId == t.id;
                                 }),
                  end);
  }
}

const Touch& Input::touch(int index) const {
  // Static, so the returned reference stays valid after the call.
  static const Touch kNoTouch;
  if (index < 0 || index >= touchCount()) return kNoTouch;
  return touches_[static_cast<size_t>(index)];
}

bool Input::anyTouchDown() const {
  return std::any_of(touches_.begin(), touches_.end(),
                     [](const Touch& t) { return t.phase == TouchPhase::Down; });
}

bool Input::keyPressed(const std::string& name) const {
  const KeyState* k = findKey(text::lowerCase(name));
  return k && k->down;
}

bool Input::keyHeld(const std::string& name) const {
  const KeyState* k = findKey(text::lowerCase(name));
  return k && k->held;
}

bool Input::keyReleased(const std::string& name) const {
  const KeyState* k = findKey(text::lowerCase(name));
  return k && k->up;
}

void Input::injectTap(Vec2 position, int id) {
  injectTouchDown(id, position);
  injectTouchUp(id, position);
}

void Input::injectTouchDown(int id, Vec2 position, bool fromKey) {
  // Only the down carries fromKey: the Touch made from it keeps the mark through later moves and
  // the up.
  queue(Pending{touchEvent(InputEvent::Kind::TouchDown, id, position), fromKey});
}

void Input::injectTouchMove(int id, Vec2 position) {
  queue(touchEvent(InputEvent::Kind::TouchMove, id, position));
}

void Input::injectTouchUp(int id, Vec2 position) {
  queue(touchEvent(InputEvent::Kind::TouchUp, id, position));
}

void Input::injectKey(const std::string& name) {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyDown;
  e.key = name;
  queue(e);
  e.kind = InputEvent::Kind::KeyUp;
  queue(e);
}

// The pointer is into touches_ and holds only until that vector next gains or loses an entry.
Touch* Input::findTouch(int id) {
  for (Touch& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

Input::KeyState* Input::findKey(const std::string& lowerName) {
  for (KeyState& k : keys_)
    if (k.name == lowerName) return &k;
  return nullptr;
}

const Input::KeyState* Input::findKey(const std::string& lowerName) const {
  // The search itself changes nothing, so dropping const here only shares the loop.
  return const_cast<Input*>(this)->findKey(lowerName);
}

}  // namespace engine
