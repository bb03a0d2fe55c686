#include "engine/backends/web/frame_pacer.h"

#include <algorithm>

namespace engine {

bool FramePacer::due(double now, int targetFrameRate) {
  if (lastRefresh_ >= 0) {
    // Intervals far outside a display's (a page that was hidden, a stall) say nothing of it.
    const double interval = now - lastRefresh_;
    if (interval > 1.0 / 480 && interval < 1.0 / 15) refresh_ += (interval - refresh_) * 0.1;
  }
  lastRefresh_ = now;
  const double period = 1.0 / std::max(1, targetFrameRate);
  if (next_ < 0 || now >= next_ + period) {  // the first tick, or one that fell behind
    last_ = now;
    next_ = now + period;
    return true;
  }
  if (now < next_ - refresh_ / 2) return false;
  last_ = next_;
  next_ += period;
  return true;
}

double FramePacer::phase(double now, int targetFrameRate) const {
  return std::clamp((now - last_) * std::max(1, targetFrameRate), 0.0, 1.0);
}

}  // namespace engine
