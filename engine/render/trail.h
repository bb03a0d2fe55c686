#pragma once
// A fading trail of round dots behind a moving object: every `interval` seconds of scaled time
// the object's world position is sampled, and the last `count` samples are drawn as circles
// that shrink from `startSize` to `endSize` and fade from the colour's alpha to 0. The dots
// are child objects of this one with a Shape each, placed at their world positions
// every late update; hiding the object hides the trail, and enabling it starts a fresh one.

#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/fields.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/object.h"

namespace engine {


class Trail : public Script {
 public:
  int count = 10;
  float interval = 0.03f;  // seconds of scaled time between samples
  float startSize = 0.5f;  // world units, diameter of the newest dot
  float endSize = 0.1f;    // diameter of the oldest dot
  Color color{1, 1, 1, 0.6f};
  int drawOrder = 0;

  void onCreate() override;
  void onEnable() override;
  void onLateFrame() override;

  template <class F>
  void fields(F& f) {
    f("count", count);
    f("interval", interval);
    f("startSize", startSize);
    f("endSize", endSize);
    f("color", color);
    f("drawOrder", drawOrder);
  }

 private:
  void place();
  std::vector<Ref<Shape>> dots_;  // child objects anyone may destroy
  std::vector<Vec3> samples_;  // newest first
  float sinceSample_ = 0;
};

}  // namespace engine
