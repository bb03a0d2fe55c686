#include "engine/ui/ui_tweens.h"

namespace engine::tween {
namespace {

// A float member of a component, reached through a pointer that the watched lifetime guards.
template <class T>
Tween floatMember(T& target, float T::*member, float to, float duration) {
  T* p = &target;
  return Tween::floatTo([p, member] { return p->*member; }, [p, member](float v) { p->*member = v; }, to, duration)
      .watch(target.lifetime());
}

}  // namespace

Tween moveAnchoredX(ui::RectTransform& rect, float x, float duration) {
  ui::RectTransform* p = &rect;
  return Tween::floatTo([p] { return p->anchoredPosition.x; }, [p](float v) { p->anchoredPosition.x = v; }, x,
                        duration)
      .watch(rect.lifetime());
}

Tween moveAnchoredY(ui::RectTransform& rect, float y, float duration) {
  ui::RectTransform* p = &rect;
  return Tween::floatTo([p] { return p->anchoredPosition.y; }, [p](float v) { p->anchoredPosition.y = v; }, y,
                        duration)
      .watch(rect.lifetime());
}

Tween fade(ui::Panel& panel, float alpha, float duration) {
  return floatMember(panel, &ui::Panel::alpha, alpha, duration);
}

Tween fade(ui::Image& image, float alpha, float duration) {
  ui::Image* p = &image;
  return Tween::floatTo([p] { return p->color.a; }, [p](float v) { p->color.a = v; }, alpha, duration)
      .watch(image.lifetime());
}

Tween fade(ui::Label& label, float alpha, float duration) {
  ui::Label* p = &label;
  return Tween::floatTo([p] { return p->color.a; }, [p](float v) { p->color.a = v; }, alpha, duration)
      .watch(label.lifetime());
}

Tween fill(ui::Image& image, float amount, float duration) {
  return floatMember(image, &ui::Image::fillAmount, amount, duration);
}

}  // namespace engine::tween
