/*
 * Moves coins to the character once a magnet has marked them. The magnet event, or an enable
 * during the magnet window, sets the collector flag and wakes the coin; onFrame then waits for the
 * range and flies. The `listening_` flag keeps a single subscription however enable, disable,
 * sleep and wake follow each other.
 */
#include "game/core/Coin.h"

#include "engine/core/clock.h"
#include "engine/scene/world.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerController.h"
#include "game/level/EndlessManager.h"

namespace game {

namespace {
constexpr float kAttractRange = 4;   // world units
constexpr float kFlySpeed = 10;      // world units per second
}  // namespace

void Coin::listen() {
  if (listening_) return;
  GameManager::e_magnetcoin.subscribe(this, &Coin::_CoinAttractor);
  listening_ = true;
}

void Coin::stopListening() {
  if (!listening_) return;
  GameManager::e_magnetcoin.unsubscribe(this, &Coin::_CoinAttractor);
  listening_ = false;
}

void Coin::onEnable() {
  listen();
  // Endless mode only: a coin placed during the magnet window is a collector from the start.
  if (EndlessManager::Instance) {
    m_coincollector = GameManager::Instance && GameManager::Instance->m_magnetcoinactivate;
    if (m_coincollector && PlayerController::Instance) m_player = &PlayerController::Instance->object();
  }
  setAwake(m_player != nullptr);  // a coin has nothing to do each frame until a magnet calls it
}

void Coin::onDisable() { stopListening(); }

void Coin::onSleep() {
  // Remembered so that onWake can tell whether a magnet started while the coin was not subscribed.
  magnetsHeard_ = GameManager::e_magnetcoin.raiseCount();
  stopListening();
}

void Coin::onWake() {
  listen();
  if (GameManager::e_magnetcoin.raiseCount() != magnetsHeard_) _CoinAttractor();
}

void Coin::_CoinAttractor() {
  if (PlayerController::Instance) m_player = &PlayerController::Instance->object();
  m_coincollector = true;
  setAwake(m_player != nullptr);
}

void Coin::onFrame() {
  if (!m_player) return;
  const engine::Vec3 here = object().position();
  const engine::Vec3 target = m_player->position();
  // Once set, m_move stays set, so a character that leaves the range is still chased.
  if (m_coincollector && !m_move) {
    m_distance = engine::distance(here.xy(), target.xy());
    if (m_distance < kAttractRange) m_move = true;
  }
  if (!m_move) return;
  const engine::Vec2 to = target.xy() - here.xy();
  const float len = to.length();
  const float step = kFlySpeed * world().clock().frameTime();
  // Lands on the target when the step would reach it: at 0.02 s the step is 0.2, so a coin 0.15
  // away does not overshoot. A zero length also ends here, before the division.
  const engine::Vec2 next = len <= step ? target.xy() : here.xy() + to * (step / len);
  object().setPosition({next.x, next.y, 0});
}

}  // namespace game
