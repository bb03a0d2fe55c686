/*
 * Builds tweens on single float fields of UI components, giving floatOf an accessor that returns a
 * reference to the field to be changed.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/motion/tween_targets.h"

namespace engine::tween {

Tween moveRectX(ui::UiRect& rect, float x, float duration) {
  return floatOf(rect, [](ui::UiRect& r) -> float& { return r.position.x; }, x, duration);
}

Tween moveRectY(ui::UiRect& rect, float y, float duration) {
  return floatOf(rect, [](ui::UiRect& r) -> float& { return r.position.y; }, y, duration);
}

// At alpha 0 the panel's subtree also stops taking touches, whereas a faded image or label still
// takes them.
Tween fade(ui::Panel& panel, float alpha, float duration) {
  return floatOf(panel, [](ui::Panel& p) -> float& { return p.alpha; }, alpha, duration);
}

Tween fade(ui::Image& image, float alpha, float duration) {
  return floatOf(image, [](ui::Image& i) -> float& { return i.color.a; }, alpha, duration);
}

Tween fade(ui::Label& label, float alpha, float duration) {
  return floatOf(label, [](ui::Label& l) -> float& { return l.color.a; }, alpha, duration);
}

// Drawing clamps the amount to 0..1.
Tween fill(ui::Image& image, float amount, float duration) {
  return floatOf(image, [](ui::Image& i) -> float& { return i.fillAmount; }, amount, duration);
}

}  // namespace engine::tween
