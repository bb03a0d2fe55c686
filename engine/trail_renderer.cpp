#include "engine/trail_renderer.h"

#include <algorithm>

#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {

void TrailRenderer::awake() {
  const int n = std::max(0, count);
  for (int i = 0; i < n; ++i) {
    GameObject* dot = world().createObject("TrailDot", &gameObject());
    auto* shape = dot->addComponent<ShapeRenderer>();
    shape->kind = ShapeRenderer::Kind::Circle;
    shape->sortingOrder = sortingOrder;
    dots_.push_back(shape);
  }
}

void TrailRenderer::onEnable() {
  // A fresh trail: after a teleport (a continue) the old samples would draw a streak.
  samples_.assign(dots_.size(), gameObject().position());
  sinceSample_ = 0;
  place();
}

void TrailRenderer::lateUpdate() {
  sinceSample_ += Time::deltaTime();
  if (sinceSample_ >= interval && !samples_.empty()) {
    sinceSample_ = 0;
    samples_.pop_back();
    samples_.insert(samples_.begin(), gameObject().position());
  }
  place();
}

void TrailRenderer::place() {
  const size_t n = dots_.size();
  for (size_t i = 0; i < n && i < samples_.size(); ++i) {
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0;
    ShapeRenderer* dot = dots_[i];
    dot->gameObject().setPosition(samples_[i]);
    const float size = lerp(startSize, endSize, t);
    dot->size = {size, size};
    dot->color = color;
    // Samples still at the object itself are hidden behind it; only the tail shows.
    dot->color.a = distance(samples_[i].xy(), gameObject().position().xy()) < 0.05f ? 0 : color.a * (1 - t);
  }
}

}  // namespace engine
