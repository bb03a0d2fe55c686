#include "game/feedback/AnimationManager.h"

namespace game {

engine::Ref<AnimationManager> AnimationManager::Instance;

// Showing the effect comes with the feedback issue.
void AnimationManager::_DoDieEffect(engine::Vec2 /*m_pos*/) {}

}  // namespace game
