/*
 * Records the resting pose of each drawable child once, at creation, then on each enable tweens
 * the children from the centre back to that pose. The running tweens are collected in m_tweens, so
 * that a disable or a new enable can kill them together before the pieces are touched again.
 */
#include "game/feedback/BurstEffect.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/motion/tween_targets.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"

namespace game {

namespace {

// The opacity a piece fades: its Sprite's, else its Shape's.
float* alphaOf(engine::SceneObject& o) {
  if (auto* s = o.find<engine::Sprite>()) return &s->color.a;
  if (auto* s = o.find<engine::Shape>()) return &s->color.a;
  return nullptr;
}

// A fade of that opacity, dying with the component that holds it.
engine::Tween fadeOf(engine::SceneObject& o, float alpha, float duration) {
  auto at = [](auto& c) -> float& { return c.color.a; };
  // Call this only where alphaOf found an opacity: with no Sprite, the Shape is dereferenced
  // unchecked.
  if (auto* s = o.find<engine::Sprite>()) return engine::tween::floatOf(*s, at, alpha, duration);
  return engine::tween::floatOf(*o.find<engine::Shape>(), at, alpha, duration);
}

}  // namespace

void BurstEffect::onCreate() {
  if (m_duration <= 0) {
    engine::log::warn("BurstEffect `" + object().path() + "`: field `m_duration` must be above 0, got " +
                      std::to_string(m_duration) + ": 0.5 used");
    m_duration = 0.5f;
  }
  for (engine::SceneObject* child : object().children()) {
    float* alpha = alphaOf(*child);
    if (!alpha) continue;  // a group: its own BurstEffect, if any, animates it
    // The pose must be read before a burst first moves the piece, or a point in mid-flight would
    // become its resting place.
    m_pieces.push_back({child, child->localPosition(), child->localScale(), child->localRotation(), *alpha});
  }
}

void BurstEffect::stopPieces() {
  for (engine::TweenSequence& t : m_tweens) t.kill();
  m_tweens.clear();
}

void BurstEffect::onEnable() {
  stopPieces();
  engine::TweenManager& tweens = world().tweens();
  // With a duration of 0.5 and a delay of 0.4, the fade waits 0.2 s and then runs for 0.3 s. The
  // clamp keeps both parts from going negative.
  const float fadeAfter = m_duration * std::clamp(m_fadedelay, 0.0f, 1.0f);
  for (Piece& piece : m_pieces) {
    engine::SceneObject* o = piece.object.get();
    if (!o) continue;
    float* alpha = alphaOf(*o);
    // A burst cut short leaves its pieces part-way, so the whole starting pose is set again; z
    // keeps its resting value.
    o->setLocalPosition({0, 0, piece.rest.z});
    o->setLocalScale(piece.scale * m_startscale);
    o->setLocalRotation(piece.rotation);
    if (alpha) *alpha = piece.alpha;

    m_tweens.push_back(
        engine::tween::play(*o, engine::tween::move(*o, piece.rest, m_duration).ease(engine::Ease::OutCubic)));
    // One 0 to 1 parameter drives both axes. With the default settings, a piece of resting scale 2
    // grows from 0.4 to 2. The lambdas hold a raw pointer, so watch() ties the tween to the
    // object's lifetime.
    const engine::Vec2 from = o->localScale(), to = piece.scale * m_endscale;
    m_tweens.push_back(engine::tween::play(
        *o, engine::Tween::floatTo([] { return 0.0f; },
                                   [o, from, to](float t) { o->setLocalScale(from + (to - from) * t); }, 1, m_duration)
                .watch(o->lifetime())));
    if (m_spin != 0) {
      const float start = piece.rotation, spin = m_spin;
      m_tweens.push_back(engine::tween::play(
          *o, engine::Tween::floatTo([start] { return start; }, [o](float r) { o->setLocalRotation(r); },
                                     start + spin, m_duration)
                  .ease(engine::Ease::Linear)
                  .watch(o->lifetime())));
    }
    if (alpha) {
      engine::TweenSequence fade = tweens.sequence(o->lifetime());
      fade.appendWait(fadeAfter);
      fade.append(fadeOf(*o, 0, m_duration - fadeAfter).ease(engine::Ease::Linear));
      m_tweens.push_back(fade);
    }
  }
  if (m_hidewhendone) startSequence(_HideWhenDone());
}

void BurstEffect::onDisable() {
  stopPieces();
}

engine::Sequence BurstEffect::_HideWhenDone() {
  // As long as the longest tweens, the fade's wait and run together included, so nothing is cut
  // off.
  co_await engine::seconds(m_duration);
  object().setActive(false);
}

}  // namespace game
