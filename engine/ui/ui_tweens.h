#pragma once
// Tweens on UI components, in the style of engine/motion/tween_targets.h: each reads and writes
// its target through the component and watches the component's lifetime, so a destroyed target
// kills its tween. Scale (tween::scale) lives there.

#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_rect.h"

namespace engine::tween {

Tween moveRectX(ui::UiRect& rect, float x, float duration);  // position.x
Tween moveRectY(ui::UiRect& rect, float y, float duration);  // position.y
Tween fade(ui::Panel& panel, float alpha, float duration);              // group alpha
Tween fade(ui::Image& image, float alpha, float duration);              // color.a
Tween fade(ui::Label& label, float alpha, float duration);              // color.a
Tween fill(ui::Image& image, float amount, float duration);             // fillAmount

}  // namespace engine::tween
