#pragma once
// Swings its object between two angles for as long as it is enabled: each time it is enabled
// a new looping sequence turns the object to m_to and back to m_startfrom (each by the
// shortest way, m_time seconds of scaled time each, eased by m_ease_1); disabling kills it.
// So a part that was switched off and on again swings again.

#include "engine/motion/ease_field.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class RotationSequence : public engine::Script {
 public:
  float m_startfrom = 0;  // degrees
  float m_to = 0;         // degrees
  float m_time = 1;       // seconds per half swing
  engine::Ease m_ease_1 = engine::Ease::Linear;
  engine::Ease m_ease_2 = engine::Ease::Linear;  // kept for the designers; the swing uses m_ease_1
  engine::TweenSequence m_seq;

  void onEnable() override;
  void onDisable() override;

  template <class F>
  void fields(F& f) {
    f("m_startfrom", m_startfrom);
    f("m_to", m_to);
    f("m_time", m_time);
    f("m_ease_1", m_ease_1);
    f("m_ease_2", m_ease_2);
  }
};

}  // namespace game
