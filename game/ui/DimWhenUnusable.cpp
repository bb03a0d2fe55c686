/*
 * Records the opacity of the images and labels below each button once, then compares the button's
 * readiness with its last applied state every frame and rewrites opacities only on a change.
 */
#include "game/ui/DimWhenUnusable.h"

namespace game {

void DimWhenUnusable::onEnable() {
  if (!m_buttons.empty()) return;  // the scene's opacities, taken once
  for (engine::ui::Button* button : object().allBelow<engine::ui::Button>(true)) {
    Dimmed d;
    d.button = button;
    for (engine::ui::Image* image : button->object().allBelow<engine::ui::Image>(true))
      d.parts.push_back({image, {}, image->color.a});
    for (engine::ui::Label* label : button->object().allBelow<engine::ui::Label>(true))
      d.parts.push_back({{}, label, label->color.a});
    m_buttons.push_back(std::move(d));
  }
}

void DimWhenUnusable::apply(Dimmed& d, bool dim) {
  d.dim = dim;
  for (Part& p : d.parts) {
    // Works from the recorded opacity, so repeated dimming never compounds: 0.5 becomes 0.2 at the
    // default m_dimalpha and returns to 0.5.
    const float alpha = dim ? p.alpha * m_dimalpha : p.alpha;
    if (p.image) p.image->color.a = alpha;
    if (p.label) p.label->color.a = alpha;
  }
}

void DimWhenUnusable::onLateFrame() {
  for (Dimmed& d : m_buttons) {
    if (!d.button) continue;
    const bool dim = !d.button->isReadyForPress();
    if (dim != d.dim) apply(d, dim);
  }
}

}  // namespace game
