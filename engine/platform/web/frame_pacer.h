#pragma once
// When to run a game frame in a browser. The browser calls back at every refresh of the
// display (60, 120, 144 times a second, or less on a busy phone), while the game asks for its
// own frame rate (60 in the menus, 30 in play: a tap's speed is set per frame, so the rate
// must hold). The pacer keeps an ideal schedule of the game's frames and runs a frame at the
// first refresh that is less than half a refresh before its due time; a frame that falls
// behind (a slow device, a page that was hidden) starts the schedule again from now.

namespace engine {

class FramePacer {
 public:
  // Called at each display refresh, `now` in seconds (monotonic). True when a frame is due.
  bool due(double now, int targetFrameRate);
  // The display's refresh interval as measured so far, in seconds.
  double refreshInterval() const { return refresh_; }

 private:
  double next_ = -1;          // when the next frame is due; < 0 before the first
  double lastRefresh_ = -1;
  double refresh_ = 1.0 / 60; // smoothed interval between refreshes
};

}  // namespace engine
