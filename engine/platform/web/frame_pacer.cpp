#include "engine/platform/web/frame_pacer.h"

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
  if (next_ < 0 || now >= next_ + period) {  // the first frame, or one that fell behind
    next_ = now + period;
    return true;
  }
  if (now < next_ - refresh_ / 2) return false;
  next_ += period;
  return true;
}

}  // namespace engine
