#pragma once
// Clocks of the game. Scaled time stops while the time scale is 0 (pause); real time goes on.
// The frame loop advances the clocks once per frame; game code only reads them.

#include <cstdint>

namespace engine {

class Time {
 public:
  // Seconds of the current frame, scaled by the time scale and capped (1/3 s) so a hitch never
  // throws a body across the course.
  static float frameTime();
  static float realFrameTime();
  // Frame time smoothed over recent frames (scaled), for camera follow.
  static float smoothedFrameTime();
  // Seconds since start: scaled game time and real time.
  static double gameTime();
  static double realTime();
  static uint64_t frameCount();

  // The global time scale: 1 in play, 0 while paused. Outlives scene loads.
  static float timeScale();
  static void setTimeScale(float s);

  // Frames per second the loop paces itself to.
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);

  // Frame loop side.
  static void advance(double realDt);  // starts a new frame that lasted `realDt` real seconds
  static void reset();                 // back to start-up values (tests, new engine)
  static constexpr float kMaxFrameTime = 1.0f / 3.0f;
};

}  // namespace engine
