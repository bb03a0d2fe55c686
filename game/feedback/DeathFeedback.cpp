#include "game/feedback/DeathFeedback.h"

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/clock.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "game/core/VariableNames.h"
#include "game/feedback/SoundManager.h"

namespace game {

engine::Ref<DeathFeedback> DeathFeedback::Instance;

namespace {

// What rides on an obstacle without being it: its coins, pickups and the builder's marker.
bool isPassenger(const engine::SceneObject& o) {
  for (const char* tag : {"coin", "magnet", "boost", "shield", "genrator"})
    if (o.hasTag(tag)) return true;
  return false;
}

}  // namespace

void DeathFeedback::onCreate() {
  if (!Instance) Instance = this;
}

bool DeathFeedback::_MotionReduced(const engine::World& world) {
  return world.prefs().read(VariableNames::m_reducedmotion) == 1 || world.prefersReducedMotion();
}

void DeathFeedback::_OnDeadlyContact(engine::SceneObject* m_obstacle) {
  if (SoundManager::Instance && m_hitclip) SoundManager::Instance->_PlayAccent(m_hitclip);
  engine::Clock& clock = world().clock();
  // Only a running game stands still: a time scale of 0 already belongs to the pause.
  if (!m_holdingtime && clock.timeScale() == 1) {
    clock.setTimeScale(0);
    m_holdingtime = true;
    startSequence(hitStop());
  }
  if (m_obstacle)
    if (engine::SceneObject* drawing = drawObstacle(*m_obstacle)) startSequence(flash(drawing));
  if (!_MotionReduced(world())) m_shakestart = clock.realTime();
}

engine::Sequence DeathFeedback::hitStop() {
  co_await engine::realtime(m_hitstopseconds);
  releaseTime();
}

void DeathFeedback::releaseTime() {
  if (!m_holdingtime) return;
  m_holdingtime = false;
  if (world().clock().timeScale() == 0) world().clock().setTimeScale(1);
}

// The shake lives on this scene's camera, which goes with it.
void DeathFeedback::onDestroy() { releaseTime(); }

// Copies of the obstacle's sprites where they are drawn now, on one object of their own.
engine::SceneObject* DeathFeedback::drawObstacle(engine::SceneObject& obstacle) {
  if (m_flash) world().destroy(m_flash.get());
  engine::SceneObject* drawing = world().createObject("HitObstacleFlash");
  std::function<void(engine::SceneObject&)> copy = [&](engine::SceneObject& o) {
    if (!o.isActiveInTree() || isPassenger(o)) return;
    if (const auto* sprite = o.find<engine::Sprite>()) {
      engine::SceneObject* part = world().createObject(o.name(), drawing);
      part->setPosition(o.position());
      part->setRotation(o.rotation());
      part->setLocalScale(o.worldScale());
      auto* look = part->add<engine::Sprite>();
      look->sprite = sprite->sprite;
      look->color = sprite->color;
      look->size = sprite->size;
      look->drawOrder = sprite->drawOrder;
      look->flipX = sprite->flipX;
    }
    for (engine::SceneObject* child : o.children()) copy(*child);
  };
  copy(obstacle);
  m_flash = drawing;
  return drawing;
}

engine::Sequence DeathFeedback::flash(engine::Ref<engine::SceneObject> drawing) {
  std::vector<engine::Ref<engine::Sprite>> looks;
  std::vector<engine::Color> colours;
  for (engine::SceneObject* part : drawing->children())
    if (auto* look = part->find<engine::Sprite>()) {
      looks.emplace_back(look);
      colours.push_back(look->color);
    }
  // Bright steps glow red (the thing that hit), faint steps let the sky through.
  const int steps = std::max(1, static_cast<int>(std::lround(m_flashseconds / m_flashstep)));
  for (int i = 0; i < steps; ++i) {
    for (size_t k = 0; k < looks.size(); ++k) {
      if (!looks[k]) continue;
      const engine::Color c = colours[k];
      looks[k]->color = i % 2 == 0 ? engine::Color{c.r, c.g * 0.45f, c.b * 0.4f, c.a} : engine::Color{c.r, c.g, c.b, c.a * 0.35f};
    }
    co_await engine::realtime(m_flashseconds / static_cast<float>(steps));
    if (!drawing) co_return;
  }
  world().destroy(drawing.get());
}

void DeathFeedback::onLateFrame() {
  if (m_shakestart < 0) return;
  const float t = static_cast<float>(world().clock().realTime() - m_shakestart);
  engine::Camera* camera = engine::Camera::findPrimary(world());
  if (!camera || t >= m_shakeseconds || m_shakeseconds <= 0) {
    endShake();
    return;
  }
  // Two fast, unrelated wobbles easing out: a jolt, with no random draw (a seeded run repeats).
  const float left = 1 - t / m_shakeseconds;
  const float size = m_shakesize * left * left;
  constexpr float kTwoPi = 6.2831853f;
  camera->shake = {size * std::sin(kTwoPi * 23 * t), 0.7f * size * std::sin(kTwoPi * 17 * t + 1.3f)};
}

void DeathFeedback::endShake() {
  m_shakestart = -1;
  if (engine::Camera* camera = engine::Camera::findPrimary(world())) camera->shake = {};
}

}  // namespace game
