#pragma once
// End-of-run panels whose buttons wait before they take taps (game over, level won and failed)
// show them dimmed while they wait: every Button below this object, with its images and labels,
// is drawn at m_dimalpha of its opacity while it is not ready for a press (not interactable, by
// its own flag or an enclosing panel's, or still waiting for the fingers to rest), and as the
// scene made it once it is. So however a panel decides when its buttons work, what the player
// sees follows it.

#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace game {

class DimWhenUnusable : public engine::Script {
 public:
  float m_dimalpha = 0.4f;

  template <class F>
  void fields(F& f) {
    f("m_dimalpha", m_dimalpha);
  }

  void onEnable() override;     // finds the buttons and the opacity each part has
  void onLateFrame() override;  // dims or restores them, before the frame is drawn

 private:
  struct Part {
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::ui::Label> label;
    float alpha = 1;
  };
  struct Dimmed {
    engine::Ref<engine::ui::Button> button;
    std::vector<Part> parts;
    bool dim = false;
  };
  void apply(Dimmed& d, bool dim);
  std::vector<Dimmed> m_buttons;
};

}  // namespace game
