#pragma once
// The clocks of one running game. Scaled time stops while the time scale is 0 (pause); real
// time goes on. The frame loop advances them once per frame; game code only reads them
// (through its world: `world().clock()`).

#include <cstdint>

namespace engine {

class Clock {
 public:
  // Seconds of the current frame, scaled by the time scale and capped (kMaxFrameTime) so a
  // hitch never throws a body across the course.
  float frameTime() const { return frameTime_; }
  // Seconds of the current frame in real time (capped the same way, never scaled).
  float realFrameTime() const { return realFrameTime_; }
  // Scaled frame time smoothed over recent frames, for camera follow.
  float smoothedFrameTime() const { return smoothedFrameTime_; }
  // Seconds since start: scaled game time and real time.
  double gameTime() const { return gameTime_; }
  double realTime() const { return realTime_; }
  uint64_t frameCount() const { return frames_; }

  // 1 in play, 0 while paused; negative values count as 0. Outlives scene loads.
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s);

  // Frames per second the loop paces itself to (and, headless, the fixed frame time).
  int targetFrameRate() const { return targetFps_; }
  void setTargetFrameRate(int fps) { targetFps_ = fps; }

  // Frame loop side: starts a new frame that lasted `realDt` real seconds.
  void advance(double realDt);

  static constexpr float kMaxFrameTime = 1.0f / 3.0f;

 private:
  float frameTime_ = 0;
  float realFrameTime_ = 0;
  float smoothedFrameTime_ = 0;
  double gameTime_ = 0;
  double realTime_ = 0;
  uint64_t frames_ = 0;
  float timeScale_ = 1;
  int targetFps_ = 60;
};

}  // namespace engine
