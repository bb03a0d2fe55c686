#include "game/feedback/AnimationManager.h"

namespace game {

engine::Ref<AnimationManager> AnimationManager::Instance;

// Not built yet: the effect.
void AnimationManager::_DoDieEffect(engine::Vec2 /*m_pos*/) {}

}  // namespace game
