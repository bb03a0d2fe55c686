/*
 * Turns page callbacks into one queue of engine events, which poll hands out oldest first. Touch
 * calls keep a map from the browser's identifier to the engine's id and last position, and note
 * the time of each call. The mouse calls read both to tell a real press from one the browser
 * derived from a touch. Moves and ends of unknown fingers queue nothing, so a finger must start
 * first.
 */
#include "engine/backends/web/web_input.h"

#include "engine/input/keys.h"

namespace engine {

void WebInput::push(InputEvent::Kind kind, int id, Vec2 at) {
  InputEvent e;
  e.kind = kind;
  e.touchId = id;
  e.position = at;
  pending_.push_back(std::move(e));
}

void WebInput::touchStart(long identifier, Vec2 at, double timeMs) {
  lastTouchMs_ = timeMs;
  if (fingers_.count(identifier)) return;  // a start we already have
  int id = kFirstFingerTouchId;
  // The map is ordered by browser identifier, not by id, so each bump needs another full pass.
  // With ids 2 and 1 in map order, the first pass moves 1 to 2, the second 2 to 3, and the third
  // finds 3 free.
  for (bool taken = true; taken;) {
    taken = false;
    for (const auto& [browserId, finger] : fingers_)
      if (finger.id == id) {
        taken = true;
        ++id;
      }
  }
  fingers_[identifier] = Finger{id, at};
  push(InputEvent::Kind::TouchDown, id, at);
}

void WebInput::touchMove(long identifier, Vec2 at, double timeMs) {
  lastTouchMs_ = timeMs;
  auto it = fingers_.find(identifier);
  if (it == fingers_.end()) return;
  it->second.at = at;
  push(InputEvent::Kind::TouchMove, it->second.id, at);
}

void WebInput::touchEnd(long identifier, Vec2 at, double timeMs) {
  lastTouchMs_ = timeMs;
  auto it = fingers_.find(identifier);
  if (it == fingers_.end()) return;
  push(InputEvent::Kind::TouchUp, it->second.id, at);
  fingers_.erase(it);
}

void WebInput::touchCancel(long identifier, double timeMs) {
  auto it = fingers_.find(identifier);
  if (it == fingers_.end()) {
    lastTouchMs_ = timeMs;
    return;
  }
  touchEnd(identifier, it->second.at, timeMs);
}

bool WebInput::emulatedMouse(double timeMs) const {
  // With the last touch at 1000 ms, a mouse event at 1799 is dropped and one at 1800 counts. The
  // hugely negative starting time lets the mouse work before any touch.
  return !fingers_.empty() || timeMs - lastTouchMs_ < kEmulatedMouseMs;
}

void WebInput::mouseDown(int button, Vec2 at, double timeMs) {
  if (button != 0 || mouseDown_ || emulatedMouse(timeMs)) return;
  mouseDown_ = true;
  push(InputEvent::Kind::TouchDown, kMouseTouchId, at);
}

void WebInput::mouseMove(Vec2 at, double timeMs) {
  if (!mouseDown_ || emulatedMouse(timeMs)) return;
  push(InputEvent::Kind::TouchMove, kMouseTouchId, at);
}

void WebInput::mouseUp(int button, Vec2 at, double) {
  // A press we took is always released, even when a touch came in between.
  if (button != 0 || !mouseDown_) return;
  mouseDown_ = false;
  push(InputEvent::Kind::TouchUp, kMouseTouchId, at);
}

void WebInput::key(bool down, std::string_view browserKey, bool repeat) {
  // Only repeated presses are dropped; a release always goes on, so a key is not left held.
  if (repeat && down) return;
  InputEvent e;
  e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
  e.key = keyName(browserKey);
  if (!e.key.empty()) pending_.push_back(std::move(e));
}

void WebInput::resized(Vec2 size) { push(InputEvent::Kind::Resized, 0, size); }

bool WebInput::visibility(bool visible) {
  // The page counts as visible from the start, so a first report of visible queues nothing.
  if (visible == visible_) return false;  // the page says it twice at times (visibilitychange, pagehide)
  visible_ = visible;
  push(visible ? InputEvent::Kind::FocusGained : InputEvent::Kind::FocusLost, 0, {});
  return true;
}

bool WebInput::poll(InputEvent& out) {
  if (pending_.empty()) return false;
  out = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

std::string WebInput::keyName(std::string_view k) {
  if (k.size() == 1) {
    const char c = k[0];
    // Letters fold to upper case, so a release matches its press even when Shift changed in
    // between.
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return std::string(1, c);
    if (c == ' ') return std::string(keys::kSpace);
    return {};
  }
  // The second spellings here and below come from older browsers.
  if (k == "ArrowLeft" || k == "Left") return std::string(keys::kLeft);
  if (k == "ArrowRight" || k == "Right") return std::string(keys::kRight);
  if (k == "ArrowUp" || k == "Up") return std::string(keys::kUp);
  if (k == "ArrowDown" || k == "Down") return std::string(keys::kDown);
  if (k == "Spacebar") return std::string(keys::kSpace);
  if (k == "Enter") return std::string(keys::kEnter);
  if (k == "Escape" || k == "Esc") return std::string(keys::kEscape);
  if (k == "Tab") return std::string(keys::kTab);
  if (k == "Backspace") return std::string(keys::kBackspace);
  if (k == "Delete" || k == "Del") return std::string(keys::kDelete);
  return {};
}

}  // namespace engine
