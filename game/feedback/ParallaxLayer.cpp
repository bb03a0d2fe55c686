#include "game/feedback/ParallaxLayer.h"

#include <cmath>

namespace game {

void ParallaxLayer::onCreate() {
  for (engine::SceneObject* child : object().children()) m_places.push_back(child->localPosition());
}

void ParallaxLayer::onLateFrame() {
  if (!m_camera || m_span <= 0) return;
  const float cameraY = m_camera->object().position().y;
  const std::vector<engine::SceneObject*>& children = object().children();
  for (size_t i = 0; i < children.size() && i < m_places.size(); ++i) {
    // Where the child would be above the view's centre, had the layer moved by (1 - follow) of
    // the climb, wrapped into the band round the view.
    const float offset = m_places[i].y - cameraY * (1 - m_follow);
    const float wrapped = offset - m_span * std::floor(offset / m_span + 0.5f);
    const engine::Vec3 at{m_places[i].x, cameraY + wrapped, m_places[i].z};
    if (!(children[i]->position() == at)) children[i]->setPosition(at);
  }
}

}  // namespace game
