/*
 * Turns each frame's measured duration into capped, scaled and smoothed times.
 */
#include "engine/core/clock.h"

#include <algorithm>

namespace engine {

void Clock::setTimeScale(float s) { timeScale_ = std::max(0.0f, s); }

void Clock::advance(double realDt) {
  const float real = static_cast<float>(std::max(0.0, realDt));
  realFrameTime_ = std::min(real, kMaxFrameTime);
  frameTime_ = realFrameTime_ * timeScale_;
  // Exponential smoothing over roughly the last ten frames.
  smoothedFrameTime_ = frames_ == 0 ? frameTime_ : smoothedFrameTime_ + (frameTime_ - smoothedFrameTime_) * 0.2f;
  gameTime_ += frameTime_;
  // Takes the uncapped duration: at scale 1, a 0.5 s frame adds 0.5 here but 1/3 to gameTime_.
  realTime_ += realDt;
  ++frames_;
}

}  // namespace engine
