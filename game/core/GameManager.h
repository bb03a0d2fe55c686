#pragma once
// The scene's game hub: owner of the game's three static events, spawner of the character in
// the chosen skin, the continue after a death, the 5-second coin-magnet window, and two
// course measurements other classes share (the usable half-width and the death height).

#include <vector>

#include "engine/core/event.h"
#include "engine/scene/fields.h"
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/core/ref.h"
#include "engine/scene/sequence.h"

namespace game {

class GameManager : public engine::Script {
 public:
  using _EventForPoweUp = engine::Event<>;
  using _EventWithPosition = engine::Event<engine::Vec2>;

  // One player template per skin index (the saved `m_selectedskin`).
  std::vector<engine::TemplateRef> m_players;
  static engine::Ref<GameManager> Instance;
  static _EventForPoweUp e_magnetcoin;       // a coin magnet started
  static _EventForPoweUp e_updatrescore;     // every coin and distance label must be redrawn
  static _EventWithPosition e_starcollected;  // a coin was taken, at this world position
  // Usable half-width of the play field (the camera's half-width - 0.5), world units.
  float m_edgepoint = 0;
  // Death height: a continue resumes 0.7 below it.
  float m_continueypos = 0;
  // Open for 5 s of real time after each magnet start; coins enabled meanwhile are collectors.
  bool m_magnetcoinactivate = false;

  static void _NotyfyOnUpdateScore();
  static void _NotyfyOnMagnetCoinStarts();
  static void _NotyfyCoinCollected(engine::Vec2 pos);

  // Spawns the chosen skin's character at `m_pos` and has the camera follow it. A saved skin
  // index outside `m_players` (an edited or damaged save) spawns skin 0 and logs one line:
  // a bad save file must cost the player a skin choice, never the game.
  void _GenratePlayer(engine::Vec3 m_pos);
  // Puts the dead character back at x = 0, 0.7 below the death height, hovering.
  void _OnContinueGame();
  // Handler of e_magnetcoin: opens the magnet window for 5 s of real time.
  void _CoinAttractor();
  void _DefinedEdgePoint(float p);

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

  template <class F>
  void fields(F& f) {
    f("m_players", m_players);
  }

 private:
  engine::Sequence _CloseMagnetWindow();
};

}  // namespace game
