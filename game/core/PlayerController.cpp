#include "game/core/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/motion/tween_targets.h"
#include "engine/save/prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "game/core/Counters.h"
#include "game/core/GameManager.h"
#include "game/core/RunStats.h"
#include "game/core/VariableNames.h"
#include "game/feedback/AnimationManager.h"
#include "game/feedback/DeathFeedback.h"
#include "game/feedback/SoundManager.h"
#include "game/level/EndlessManager.h"
#include "game/ui/UiManager.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

engine::Ref<PlayerController> PlayerController::Instance;

// ---- helpers ----

engine::Body* PlayerController::body() const {
  // Contacts can arrive before start (the frame after the spawn runs physics first).
  return m_rb ? m_rb.get() : find<engine::Body>();
}

engine::Collider* PlayerController::ownCollider() const {
  // The character's one collider sits on its own object; the shield bubble's is a child's.
  return object().find<engine::Collider>();
}

void PlayerController::setVelocity(Vec2 v) {
  if (auto* rb = body()) rb->setVelocity(v);
}

Vec2 PlayerController::velocity() const {
  auto* rb = body();
  return rb ? rb->velocity() : Vec2{};
}

void PlayerController::setColliderTrigger(bool trigger) {
  if (auto* c = ownCollider()) c->setTrigger(trigger);
}

void PlayerController::fadeSprite(float alpha, float seconds) {
  if (m_playersprite) engine::tween::play(*m_playersprite, engine::tween::fade(*m_playersprite, alpha, seconds));
}

void PlayerController::takeCharge(const std::string& key) {
  // Nothing stops the charge at -1: below 0 the builders stop offering that kind.
  Counters::addSaved(world().prefs(), key, -1);
}

// ---- lifecycle ----

void PlayerController::onCreate() {
  if (!Instance) Instance = this;
}

void PlayerController::onStart() {
  world().clock().setTargetFrameRate(30);
  m_tapsource = find<engine::SoundSource>();
  m_rb = find<engine::Body>();
  m_startposition = object().position().xy();
  setVelocity({0, 0});
  m_screencenter = world().screenSize().x / 2;
  if (UiManager::Instance && !UiManager::Instance->m_distancetext.empty())
    m_distancetext = UiManager::Instance->m_distancetext.front();
  m_poweruptimer = static_cast<float>(world().random().range(10, 20));
  engine::log::info(m_touchcontrol ? "True" : "False");
}

void PlayerController::onEnable() { setVelocity({0, 0}); }

void PlayerController::onFrame() {
  // Developer keys answer only with --dev-keys: a stray Delete must never wipe a player's save.
  if (world().input().devKeyPressed("Delete")) world().prefs().eraseAll();
  if (world().input().devKeyPressed("T")) toggleBoostForTesting();
  if (m_safeglow) {
    const bool shieldShows = m_powerup_3 && m_powerup_3->isActive();
    const bool flameShows = m_fireeffect && m_fireeffect->isActive();
    const bool glow = m_deactivatecolider && !shieldShows && !flameShows;
    if (m_safeglow->isActive() != glow) m_safeglow->setActive(glow);
  }
  if (!m_inputenable) return;
  if (!m_powerup) _Powerupgenrator();
  if (m_boostpowerup) {
    _BoostPowerUpMove();  // no taps, falling, distance or tap timer during a boost
    return;
  }
  _Movement();
  _DistanceCalculator();
  applyMotion(tapTimerStep(motion(), world().clock().frameTime()));
}

void PlayerController::toggleBoostForTesting() {
  // The boost state alone, without flame, trail or ending.
  if (m_boostpowerup) {
    setColliderTrigger(false);
    m_boostpowerup = false;
  } else {
    setColliderTrigger(true);
    m_boostpowerup = true;
  }
}

// ---- movement ----

Vec2 PlayerController::throwVelocity(float side, const MotionSettings& s, float frameTime) {
  return {side * s.sidespeed * frameTime, s.upwardspeed * frameTime};
}

Vec2 PlayerController::fallVelocity(Vec2 v, const MotionSettings& s, float frameTime) {
  // No stop at zero: a small sideways speed may change sign and be pushed back next frame.
  if (v.x != 0) v.x += v.x > 0 ? -s.smootherspeed * frameTime : s.smootherspeed * frameTime;
  v.y -= s.downwardspeed * frameTime;  // no limit on the falling speed
  return v;
}

PlayerController::Motion PlayerController::tapBegins(Motion m) {
  m.startfaling = true;
  m.timer = 0;
  m.taped = true;
  return m;
}

PlayerController::Motion PlayerController::throwStep(Motion m, float side, const MotionSettings& s, float frameTime) {
  m.decrese = false;
  // Set, not added: the throw discards earlier motion and scales with the frame time.
  m.velocity = throwVelocity(side, s, frameTime);
  return m;
}

PlayerController::Motion PlayerController::decreaseStep(Motion m, const MotionSettings& s, float frameTime) {
  if (m.startfaling && m.decrese) m.velocity = fallVelocity(m.velocity, s, frameTime);
  return m;
}

PlayerController::Motion PlayerController::moveStep(Motion m, Tap tap, const MotionSettings& s, float frameTime) {
  if (tap != Tap::None && !isPausedFrame(frameTime)) {
    m = tapBegins(m);
    // A touch exactly on the centre line throws nothing.
    if (tap == Tap::Right) m = throwStep(m, 1, s, frameTime);
    else if (tap == Tap::Left) m = throwStep(m, -1, s, frameTime);
  }
  return m.decrese ? decreaseStep(m, s, frameTime) : m;
}

PlayerController::Motion PlayerController::tapTimerStep(Motion m, float frameTime) {
  if (m.taped) {
    m.timer += frameTime;
    if (m.timer > 0.1f) m.decrese = true;
  }
  return m;
}

PlayerController::Motion PlayerController::moveFrame(Motion m, Tap tap, const MotionSettings& s, float frameTime) {
  return tapTimerStep(moveStep(m, tap, s, frameTime), frameTime);
}

PlayerController::Motion PlayerController::stepMotion(Motion m, Tap tap, const MotionSettings& s, float frameTime) {
  m.position = m.position + m.velocity * frameTime;
  return moveFrame(m, tap, s, frameTime);
}

PlayerController::MotionSettings PlayerController::motionSettings() const {
  return {m_upwardspeed, m_downwardspeed, m_sidespeed, m_smootherspeed};
}

PlayerController::Motion PlayerController::motion() const {
  Motion m;
  m.position = object().position().xy();
  m.velocity = velocity();
  m.timer = m_timer;
  m.startfaling = m_startfaling;
  m.decrese = m_decrese;
  m.taped = m_taped;
  return m;
}

void PlayerController::applyMotion(const Motion& m) {
  m_timer = m.timer;
  m_startfaling = m.startfaling;
  m_decrese = m.decrese;
  m_taped = m.taped;
  if (!(m.velocity == velocity())) setVelocity(m.velocity);
}

void PlayerController::_Movement() {
  engine::Input& in = world().input();
  Tap tap = Tap::None;
  const float frameTime = world().clock().frameTime();
  if (m_touchcontrol && !isPausedFrame(frameTime) && in.touchCount() > 0) {
    const engine::Touch& touch = in.touch(0);  // the oldest touch only
    if (touch.phase == engine::TouchPhase::Down) {
      tap = touch.position.x > m_screencenter   ? Tap::Right
            : touch.position.x < m_screencenter ? Tap::Left
                                                : Tap::Centre;
    }
  }
  // The steps of moveStep, each through the operation that makes it.
  if (tap != Tap::None) {
    const bool firstTap = !m_taped;
    applyMotion(tapBegins(motion()));
    if (firstTap) _GenrateOutlineOnTap();
    if (m_tapsource) m_tapsource->play();
    if (tap == Tap::Right) _Right();
    else if (tap == Tap::Left) _Left();
  }
  if (m_decrese) _DecreaseSpeed();
}

void PlayerController::_Right() {
  engine::log::info("Right");
  throwSideways(1);
}

void PlayerController::_Left() {
  engine::log::info("Left");
  throwSideways(-1);
}

void PlayerController::throwSideways(float side) {
  applyMotion(throwStep(motion(), side, motionSettings(), world().clock().frameTime()));
}

void PlayerController::_DecreaseSpeed() {
  if (!m_startfaling || !m_decrese) return;
  const Motion m = decreaseStep(motion(), motionSettings(), world().clock().frameTime());
  m_tempvelocity = Vec3{m.velocity.x, m.velocity.y, 0};
  applyMotion(m);
}

void PlayerController::_DistanceCalculator() {
  // A straight line from the start: sideways and downward movement count too.
  const float d = engine::distance(object().position().xy(), m_startposition);
  if (d <= m_distance) return;  // the score never falls during a run
  m_distance = std::trunc(d);
  RunStats::distanceBest = std::max(RunStats::distanceBest, static_cast<int>(m_distance));
  if (m_distancetext) m_distancetext->setText(std::to_string(static_cast<long long>(m_distance)));
}

void PlayerController::_GenrateOutlineOnTap() {
  if (!m_outline) return;
  engine::SceneObject* ring = world().spawn(*m_outline, object().position(), 0);
  if (!ring) return;
  engine::tween::play(*ring, engine::tween::scale(*ring, 1.2f, 1));
  if (auto* sprite = ring->find<engine::Sprite>())
    engine::tween::play(*sprite, engine::tween::fade(*sprite, 0, 2));
  world().destroy(ring, 2);
}

void PlayerController::_InstaructionJump(bool m_left) {
  engine::log::info(m_left ? "Instruction Left" : "Instruction Right");
  if (auto* rb = body()) rb->setSimulated(true);
  setVelocity({0, 0});
  if (m_left) _Left();
  else _Right();
  startSequence(_StopGame());
  m_startfaling = true;
}

engine::Sequence PlayerController::_StopGame() {
  co_await engine::realtime(0.5f);
  // Frozen in the air until the next tutorial jump.
  m_startfaling = false;
  m_decrese = false;
  m_taped = true;
  m_timer = 0;
  if (auto* rb = body()) rb->setSimulated(false);
  setVelocity({0, 0});
}

void PlayerController::_StartGameAfterInstruction() {
  setVelocity({0, 0});
  m_startfaling = false;
  m_inputenable = true;
  if (auto* rb = body()) rb->setSimulated(true);
  m_taped = false;
}

// ---- contacts ----

void PlayerController::stopCharacter() {
  m_decrese = false;
  m_inputenable = false;
  m_timer = 0;
  m_taped = false;
  setVelocity({0, 0});
  // A shield that ends during a boost leaves the boosting character solid, so it can die
  // mid-boost. Its boost ending stops with it (the character is deactivated), so the boost
  // ends here: a continued character would otherwise boost for ever, clearing every obstacle
  // at its marker, with no tap, distance or end to the run.
  if (m_boostpowerup) {
    m_boostpowerup = false;
    if (m_fireeffect) m_fireeffect->setActive(false);
    if (m_trail) m_trail->setActive(true);
  }
}

void PlayerController::onCollision(const engine::Contact& collision) {
  engine::SceneObject* other = collision.object;
  if (!other) return;
  if (other->hasTag("enemy")) {
    if (m_deactivatecolider) return;
    if (SoundManager::Instance) SoundManager::Instance->_PlayDieMusic();
    stopCharacter();
    // Drawn once more, flashing where it was, before the whole obstacle goes (so a continue
    // does not meet it).
    if (DeathFeedback::Instance) DeathFeedback::Instance->_OnDeadlyContact(other->root());
    other->root()->setActive(false);
    if (AnimationManager::Instance) AnimationManager::Instance->_DoDieEffect(object().position().xy());
    if (UiManager::Instance) UiManager::Instance->_OnPlayerDied();
    if (GameManager::Instance) GameManager::Instance->m_continueypos = object().position().y;
    object().setActive(false);
  } else if (other->hasTag("bottom")) {
    if (SoundManager::Instance) SoundManager::Instance->_PlayDieMusic();
    if (DeathFeedback::Instance) DeathFeedback::Instance->_OnDeadlyContact(nullptr);
    if (GameManager::Instance) GameManager::Instance->m_continueypos = other->position().y + 2;
    stopCharacter();
    if (UiManager::Instance) UiManager::Instance->_OnPlayerDied();
    object().setActive(false);  // no death effect; the bottom edge stays
  }
}

void PlayerController::onTrigger(engine::Collider& ownCollider) {
  // An obstacle or the bottom edge met while the collider is a trigger matches nothing here:
  // the character passes through.
  engine::SceneObject& other = ownCollider.object();
  if (other.hasTag("genrator")) {
    if (EndlessManager::Instance) EndlessManager::Instance->_GenrateObstacle(m_distance);
    if (m_boostpowerup) world().destroy(other.root());
  }
  if (other.hasTag("coin")) {
    if (SoundManager::Instance) SoundManager::Instance->_PlayCollectstarMusic();
    GameManager::_NotyfyCoinCollected(other.position().xy());
    other.setActive(false);
    ++RunStats::coinsTaken;
    if (UiManager::Instance) UiManager::Instance->_AddScore();
  }
  if (other.hasTag("magnet")) {
    takeCharge(VariableNames::m_coinmagnetpowerupstatus);
    other.setActive(false);
    GameManager::_NotyfyOnMagnetCoinStarts();
    startSequence(_StopMagnetPowerUp());
  }
  if (other.hasTag("boost")) {
    takeCharge(VariableNames::m_boostpowerupstatus);
    other.setActive(false);
    m_deactivatecolider = true;
    setColliderTrigger(true);
    m_boostpowerup = true;
    if (m_fireeffect) m_fireeffect->setActive(true);
    if (m_trail) m_trail->setActive(false);
    startSequence(_StopBoostPowerUp());
  }
  if (other.hasTag("shield")) {
    takeCharge(VariableNames::m_shieldpowerupstatus);
    other.setActive(false);
    m_deactivatecolider = true;
    setColliderTrigger(true);
    if (m_powerup_3) m_powerup_3->setActive(true);
    engine::log::info("SHIED START");
    startSequence(_StopShield());
  }
}

// ---- power-ups ----

void PlayerController::_Powerupgenrator() {
  if (!m_taped) return;  // waits for the run's first tap
  m_poweruptimer -= world().clock().frameTime();
  if (m_poweruptimer < 0) {
    m_poweruptimer = 1000;
    if (EndlessManager::Instance) EndlessManager::Instance->m_poweruptime = true;
  }
}

void PlayerController::_BoostPowerUpMove() {
  const float dt = world().clock().frameTime();
  m_t += dt;  // never set back during the character's life: later boosts pull at once
  Vec3 p = object().position();
  p.x = p.x + (0 - p.x) * std::min(m_t, 1.0f);
  object().setPosition(p);
  const Vec2 v = velocity();
  m_countedforce = Vec3{std::clamp(v.x, -2.0f, 2.0f), std::clamp(dt * 300, 0.0f, 6.0f), 0};
  setVelocity(m_countedforce.xy());
}

engine::Sequence PlayerController::_StopBoostPowerUp() {
  co_await engine::nextFrame();
  co_await engine::realtime(static_cast<float>(world().prefs().read(VariableNames::m_boostpoweruptime)));
  if (m_fireeffect) m_fireeffect->setActive(false);
  m_boostpowerup = false;  // normal movement resumes with the velocity the boost left
  for (int i = 0; i < 10; ++i) {
    fadeSprite(i % 2 == 0 ? 0.5f : 1.0f, 0.2f);
    co_await engine::realtime(0.2f);
  }
  if (m_trail) m_trail->setActive(true);
  fadeSprite(1, 0.2f);
  co_await engine::realtime(0.2f);
  m_deactivatecolider = false;
  setColliderTrigger(false);
}

engine::Sequence PlayerController::_StopMagnetPowerUp() {
  co_await engine::nextFrame();
  co_await engine::realtime(static_cast<float>(world().prefs().read(VariableNames::m_coinpoweruptime)));
  m_powerup = false;
  m_poweruptimer = static_cast<float>(world().random().range(10, 30));
  if (GameManager::Instance) GameManager::Instance->m_magnetcoinactivate = false;
}

engine::Sequence PlayerController::_StopShield() {
  engine::log::info("SHIELD STOPED");
  co_await engine::nextFrame();
  co_await engine::realtime(static_cast<float>(world().prefs().read(VariableNames::m_shieldpoweruptime)));
  for (int i = 0; i < 10; ++i) {
    fadeSprite(i % 2 == 0 ? 0.5f : 1.0f, 0.2f);
    co_await engine::realtime(0.2f);
  }
  engine::log::info("SHIELD STOPED");
  if (m_powerup_3) m_powerup_3->setActive(false);
  fadeSprite(0.5f, 0.2f);  // stays at half opacity until a boost ending fades it back
  co_await engine::realtime(0.2f);
  m_deactivatecolider = false;
  setColliderTrigger(false);
  m_powerup = false;
}

engine::Sequence PlayerController::_StopShieldImediatly() {
  // The bubble owns this sequence, not the character: a bubble that outlives the character
  // would resume it on a destroyed object, so every step first checks the character is alive.
  const engine::Ref<PlayerController> self(this);
  if (m_shiedlstopprocess) co_return;
  m_shiedlstopprocess = true;
  for (int i = 0; i < 10; ++i) {
    fadeSprite(i % 2 == 0 ? 0.5f : 1.0f, 0.1f);
    co_await engine::realtime(0.1f);
    if (!self) co_return;
  }
  // When the bubble itself owns this sequence, hiding it ends the sequence at the next wait:
  // the normal _StopShield then makes the character solid when the shield's time is up.
  if (m_powerup_3) m_powerup_3->setActive(false);
  fadeSprite(0.5f, 0.2f);
  co_await engine::realtime(0.2f);
  if (!self) co_return;
  m_deactivatecolider = false;
  setColliderTrigger(false);
  m_powerup = false;
  m_shiedlstopprocess = false;
}

}  // namespace game
