#pragma once
// A coin. The character collects it on contact (trigger, tag "coin"). While it is a collector
// (after a coin magnet started) it flies to the character at 10 units per second once the
// character comes within 4 units, and it stays a collector until collected or disabled.

#include <cstdint>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/core/ref.h"

namespace game {

class Coin : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> m_player;  // the character to fly to
  bool m_move = false;                       // flying to the character
  float m_distance = 0;                      // last measured distance to the character
  bool m_coincollector = false;              // drawn by the magnet

  void _CoinAttractor();  // handler of GameManager.e_magnetcoin

  void onEnable() override;
  void onDisable() override;
  void onFrame() override;
  // Asleep below the view (World::setAsleep), a coin stops listening for the magnet, whose
  // listeners could otherwise number every coin of a long course; woken, it listens again,
  // and becomes a collector as it would have if a magnet started meanwhile.
  void onSleep() override;
  void onWake() override;

  template <class F>
  void fields(F& f) {
    f("m_coincollector", m_coincollector);
  }

 private:
  void listen();
  void stopListening();
  bool listening_ = false;
  uint64_t magnetsHeard_ = 0;  // e_magnetcoin's raises when it stopped listening
};

}  // namespace game
