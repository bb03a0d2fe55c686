#pragma once
// When to run a tick of the game in a browser. The browser calls back at every refresh of the
// display (60, 120, 144 times a second, or less on a busy phone), while the game asks for its
// own tick rate (60 in the menus, 30 in play: a tap's speed is set per tick, so the rate must
// hold). The pacer keeps an ideal schedule of the game's ticks and runs a tick at the first
// refresh that is less than half a refresh before its due time; a tick that falls behind (a
// slow device, a page that was hidden) starts the schedule again from now. Every refresh
// draws a frame, `phase` of the way from the tick before the last to the last one.

namespace engine {

class FramePacer {
 public:
  // Called at each display refresh, `now` in seconds (monotonic). True when a tick is due.
  bool due(double now, int targetFrameRate);
  // How far (0..1) `now` is from the due time of the last tick run towards the next one.
  double phase(double now, int targetFrameRate) const;
  // The display's refresh interval as measured so far, in seconds.
  double refreshInterval() const { return refresh_; }

 private:
  double next_ = -1;          // when the next tick is due; < 0 before the first
  double last_ = 0;           // when the last tick run was due
  double lastRefresh_ = -1;
  double refresh_ = 1.0 / 60; // smoothed interval between refreshes
};

}  // namespace engine
