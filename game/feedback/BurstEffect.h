#pragma once
// A burst that plays each time its object is shown and, by default, hides the object when it
// is done, so one object serves every coin (or death) of a scene. Its pieces are the direct
// children that draw something (a Sprite or a Shape): each flies from the object's centre out
// to where the template places it, grows or shrinks from m_startscale to m_endscale of its own
// scale, turns by m_spin degrees, and fades out over the part of the burst after m_fadedelay.
// Everything runs on scaled time: a paused game holds its burst.
//
// Showing the object again while the burst plays does not restart it (only a new onEnable
// does). A child group with its own BurstEffect (m_hidewhendone false) animates its own
// pieces with other settings, such as a ring that only grows, and restarts with its parent.

#include <vector>

#include "engine/core/math.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/sequence.h"

namespace game {

class BurstEffect : public engine::Script {
 public:
  float m_duration = 0.5f;   // seconds of scaled time
  float m_startscale = 0.2f;
  float m_endscale = 1;
  float m_spin = 0;          // degrees over the whole burst (signed)
  float m_fadedelay = 0.4f;  // fraction of the burst before the fade starts
  bool m_hidewhendone = true;

  template <class F>
  void fields(F& f) {
    f("m_duration", m_duration);
    f("m_startscale", m_startscale);
    f("m_endscale", m_endscale);
    f("m_spin", m_spin);
    f("m_fadedelay", m_fadedelay);
    f("m_hidewhendone", m_hidewhendone);
  }

  void onCreate() override;   // remembers where the template puts each piece
  void onEnable() override;   // plays the burst from the start
  void onDisable() override;  // stops it

 private:
  struct Piece {
    engine::Ref<engine::SceneObject> object;
    engine::Vec3 rest;
    engine::Vec2 scale;
    float rotation = 0;
    float alpha = 1;
  };
  void stopPieces();
  engine::Sequence _HideWhenDone();

  std::vector<Piece> m_pieces;
  std::vector<engine::TweenSequence> m_tweens;
};

}  // namespace game
