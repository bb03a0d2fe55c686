/*
 * Connects the scene's scripts through static events and one shared instance. PlayerController
 * raises the magnet and coin events through the _Notyfy functions, and the manager listens to its
 * own magnet event to open the window flag that newly enabled coins read. Spawning hands the new
 * character to the camera, while a continue reuses the existing character object instead of
 * spawning another.
 */
#include "game/core/GameManager.h"

#include <string>

#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/save/prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/clock.h"
#include "engine/scene/world.h"
#include "game/core/CameraController.h"
#include "game/core/PlayerController.h"
#include "game/core/RunStats.h"
#include "game/core/Counters.h"
#include "game/core/VariableNames.h"

namespace game {

engine::Ref<GameManager> GameManager::Instance;
GameManager::_EventForPoweUp GameManager::e_magnetcoin;
GameManager::_EventForPoweUp GameManager::e_updatrescore;
GameManager::_EventWithPosition GameManager::e_starcollected;

void GameManager::_NotyfyOnUpdateScore() {
  if (e_updatrescore.hasHandlers()) e_updatrescore.raise();
}

void GameManager::_NotyfyOnMagnetCoinStarts() {
  if (e_magnetcoin.hasHandlers()) e_magnetcoin.raise();
}

void GameManager::_NotyfyCoinCollected(engine::Vec2 pos) {
  if (e_starcollected.hasHandlers()) e_starcollected.raise(pos);
}

void GameManager::onCreate() {
  if (!Instance) Instance = this;
  // The character sets 30 when it starts: a scene runs at 60 until its first run.
  world().clock().setTargetFrameRate(60);
}

void GameManager::onEnable() { e_magnetcoin.subscribe(this, &GameManager::_CoinAttractor); }

void GameManager::onDisable() { e_magnetcoin.unsubscribe(this, &GameManager::_CoinAttractor); }

void GameManager::_GenratePlayer(engine::Vec3 m_pos) {
  const int saved = world().prefs().read(VariableNames::m_selectedskin);
  // A negative value becomes a huge size_t here, so the `saved < 0` test must come before
  // m_players is indexed.
  size_t index = static_cast<size_t>(saved);
  if (saved < 0 || index >= m_players.size() || !m_players[index]) {
    engine::log::warn("saved skin " + std::to_string(saved) + " has no player template (" +
                      std::to_string(m_players.size()) + " set up): skin 0 spawned");
    index = 0;
  }
  // Checked again because index may now be 0: an empty list or an unset first template ends here.
  if (index >= m_players.size() || !m_players[index]) {
    engine::log::warn("GameManager: no player template at `m_players[0]`: no character spawned");
    return;
  }
  engine::SceneObject* player = world().spawn(*m_players[index], m_pos, 0);
  if (!player) return;
  // Counted only after a successful spawn; a continue does not add a run.
  ++RunStats::runs;
  if (CameraController::Instance) CameraController::Instance->m_player = player;
}

void GameManager::_OnContinueGame() {
  PlayerController* player = PlayerController::Instance.get();
  if (!player) return;
  // A death height of 12 puts the character at y = 11.3.
  player->object().setPosition({0, m_continueypos - 0.7f, 0});
  // PlayerController applies no fall while this is false; the next tap sets it again.
  player->m_startfaling = false;
  player->object().setActive(true);  // its onEnable zeroes the velocity
  player->m_inputenable = true;
}

void GameManager::_CoinAttractor() {
  m_magnetcoinactivate = true;
  // Never cancelled: a second magnet within 5 s does not extend the window.
  startSequence(_CloseMagnetWindow());
}

engine::Sequence GameManager::_CloseMagnetWindow() {
  // PlayerController's _StopMagnetPowerUp clears the same flag after the saved magnet time, so
  // whichever wait ends first closes the window.
  co_await engine::realtime(5);
  m_magnetcoinactivate = false;
}

// A camera half-width of 3 gives an edge point of 2.5.
void GameManager::_DefinedEdgePoint(float p) { m_edgepoint = p - 0.5f; }

void GameManager::onFrame() {
  // Developer keys answer only with --dev-keys: a stray Delete must never wipe a player's save.
  if (world().input().devKeyPressed("A")) e_magnetcoin.raise();
  if (world().input().devKeyPressed("Delete")) world().prefs().eraseAll();
  if (world().input().devKeyPressed("L")) {
    Counters::addSaved(world().prefs(), VariableNames::m_higestcoins, 50);
    // Raised after the write, so a handler that reads the saved coins gets the new total.
    _NotyfyOnUpdateScore();
  }
}

}  // namespace game
