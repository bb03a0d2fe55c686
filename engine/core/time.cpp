/*
 * Holds the frame clocks in one shared record that advance() moves on, so reads between two
 * advances agree on the time.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace engine {
namespace {
struct Clocks {
  float delta = 0;
  float unscaledDelta = 0;
  float smoothDelta = 0;
  double scaled = 0;
  double real = 0;
  uint64_t frames = 0;
  float timeScale = 1;
  int targetFps = 60;
};
Clocks g;
}  // namespace

float Time::frameTime() { return g.delta; }
float Time::realFrameTime() { return g.unscaledDelta; }
float Time::smoothedFrameTime() { return g.smoothDelta; }
double Time::gameTime() { return g.scaled; }
double Time::realTime() { return g.real; }
uint64_t Time::frameCount() { return g.frames; }
float Time::timeScale() { return g.timeScale; }
// A negative scale becomes 0, so game time cannot run backwards; the current frame's delta stays
// until the next advance().
void Time::setTimeScale(float s) { g.timeScale = std::max(0.0f, s); }
int Time::targetFrameRate() { return g.targetFps; }
void Time::setTargetFrameRate(int fps) { g.targetFps = fps; }

void Time::advance(double realDt) {
  const float real = static_cast<float>(std::max(0.0, realDt));
  // A 2 s stall counts as 1/3 s here, while the real clock below gains the full 2 s.
  g.unscaledDelta = std::min(real, kMaxFrameTime);
  g.delta = g.unscaledDelta * g.timeScale;
  // Exponential smoothing over roughly the last ten frames.
  g.smoothDelta = g.frames == 0 ? g.delta : g.smoothDelta + (g.delta - g.smoothDelta) * 0.2f;
  g.scaled += g.delta;
  g.real += realDt;
  // Counted last, because the smoothing above needs 0 to recognise the first frame.
  ++g.frames;
}

void Time::reset() { g = Clocks{}; }

}  // namespace engine
