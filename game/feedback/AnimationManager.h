#pragma once
// The collected-coin and death effects. Only what other classes call is declared so far.

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/core/ref.h"

namespace game {

class AnimationManager : public engine::Script {
 public:
  static engine::Ref<AnimationManager> Instance;

  // Shows the death effect at a world position.
  void _DoDieEffect(engine::Vec2 m_pos);
};

}  // namespace game
