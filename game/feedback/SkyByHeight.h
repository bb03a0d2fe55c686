#pragma once
// The sky changes as the climb goes on: from a morning sky through the day and the evening to
// a starry night. Its colours are stops by height (the view's centre above the start, world
// units): at each stop a colour for the top of the view and one for the bottom, blended between
// stops; the sky is drawn as a base tinted with the bottom colour under a fade (opaque at the
// top, clear at the bottom) tinted with the top colour, and the stars' opacity rises from
// m_starsfrom to m_starsfull. The bands a wide window shows beside the play area take the same
// colours, top to bottom. Set on the sky object that rides with the camera.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/ui/label.h"

namespace game {

class SkyByHeight : public engine::Script {
 public:
  engine::Ref<engine::Camera> m_camera;
  engine::Ref<engine::Sprite> m_base;   // tinted with the bottom colour
  engine::Ref<engine::Sprite> m_fade;   // tinted with the top colour
  engine::Ref<engine::Sprite> m_stars;  // may be absent
  std::vector<float> m_heights;         // rising; one per pair of colours
  std::vector<engine::Color> m_topcolors;
  std::vector<engine::Color> m_bottomcolors;
  float m_starsfrom = 0;
  float m_starsfull = 0;
  // Labels drawn over the sky (the in-play distance and coins): dark ink on a light sky, light
  // ink once the sky behind the top of the view is dark, so they stay readable at night.
  std::vector<engine::Ref<engine::ui::Label>> m_skylabels;
  engine::Color m_darkink{0.09f, 0.2f, 0.31f, 1};
  engine::Color m_lightink{1, 1, 1, 1};

  template <class F>
  void fields(F& f) {
    f("m_camera", m_camera);
    f("m_base", m_base);
    f("m_fade", m_fade);
    f("m_stars", m_stars);
    f("m_heights", m_heights);
    f("m_topcolors", m_topcolors);
    f("m_bottomcolors", m_bottomcolors);
    f("m_starsfrom", m_starsfrom);
    f("m_starsfull", m_starsfull);
    f("m_skylabels", m_skylabels);
    f("m_darkink", m_darkink);
    f("m_lightink", m_lightink);
  }

  static constexpr int kBandSteps = 7;  // colours of the bands beside the play area

  void onCreate() override;     // names a mismatch of the stops in the log
  void onLateFrame() override;  // the colours of this frame's height

  struct Colours {
    engine::Color top, bottom;
    float stars = 0;
  };
  // The sky at a height, from the stops (the first stop's colours below it, the last's above).
  Colours _ColoursAt(float height) const;
  // WCAG's relative luminance (0 black .. 1 white) and the contrast ratio of two colours.
  static float _Luminance(engine::Color c);
  static float _Contrast(engine::Color a, engine::Color b);

 private:
  bool stopsUsable() const;
};

}  // namespace game
