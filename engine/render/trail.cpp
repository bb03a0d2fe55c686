#include "engine/render/trail.h"

#include <algorithm>

#include "engine/render/sprite.h"
#include "engine/core/clock.h"
#include "engine/scene/world.h"

namespace engine {

void Trail::onCreate() {
  const int n = std::max(0, count);
  for (int i = 0; i < n; ++i) {
    SceneObject* dot = world().createObject("TrailDot", &object());
    auto* shape = dot->add<Shape>();
    shape->kind = Shape::Kind::Circle;
    shape->drawOrder = drawOrder;
    dots_.push_back(shape);
  }
}

void Trail::onEnable() {
  // A fresh trail: after a teleport (a continue) the old samples would draw a streak.
  samples_.assign(dots_.size(), object().position());
  sinceSample_ = 0;
  place();
}

void Trail::onLateFrame() {
  sinceSample_ += world().clock().frameTime();
  if (sinceSample_ >= interval && !samples_.empty()) {
    sinceSample_ = 0;
    samples_.pop_back();
    samples_.insert(samples_.begin(), object().position());
  }
  place();
}

void Trail::place() {
  const size_t n = dots_.size();
  for (size_t i = 0; i < n && i < samples_.size(); ++i) {
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0;
    Shape* dot = dots_[i].get();
    if (!dot) continue;  // someone destroyed a dot: the rest of the trail still draws
    dot->object().setPosition(samples_[i]);
    const float size = lerp(startSize, endSize, t);
    dot->size = {size, size};
    dot->color = color;
    // Samples still at the object itself are hidden behind it; only the tail shows.
    dot->color.a = distance(samples_[i].xy(), object().position().xy()) < 0.05f ? 0 : color.a * (1 - t);
  }
}

}  // namespace engine
