#pragma once
// What a player sees of a death: the game stands still for a moment (a hit-stop), the obstacle
// that hit them flashes where it was after it is gone, and the view shakes a little.
//
// The obstacle itself is removed at the contact, as before (a continue never meets it again):
// what flashes is a drawing of it, copies of its sprites with no collider or script, which
// goes when the flash ends. The hit-stop holds the game's time scale at 0; everything the run
// flow waits on is real time, so the continue offer and the screens after the death keep their
// times, counted from the death. No shake when motion is turned down: the player's setting
// (VariableNames::m_reducedmotion) or the device's (a browser's prefers-reduced-motion).
//
// Every time here is real time, so the effect looks the same at any time scale. One per
// scene; the first live one registers.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/sequence.h"

namespace engine {
class World;
}

namespace game {

class DeathFeedback : public engine::Script {
 public:
  float m_hitstopseconds = 0.3f;  // the game stands still this long at a deadly contact
  float m_flashseconds = 0.6f;    // the hitting obstacle's drawing flashes this long
  float m_flashstep = 0.1f;       // each flash is bright, then faint, for this long
  float m_shakeseconds = 0.35f;
  float m_shakesize = 0.12f;      // world units at the start, easing to nothing
  engine::SoundRef m_hitclip;     // the hit-stop's impact, beside the death sound

  static engine::Ref<DeathFeedback> Instance;

  template <class F>
  void fields(F& f) {
    f("m_hitstopseconds", m_hitstopseconds);
    f("m_flashseconds", m_flashseconds);
    f("m_flashstep", m_flashstep);
    f("m_shakeseconds", m_shakeseconds);
    f("m_shakesize", m_shakesize);
    f("m_hitclip", m_hitclip);
  }

  void onCreate() override;
  void onLateFrame() override;  // the shake of this frame's drawing
  void onDestroy() override;    // a hit-stop cut short (a scene load) lets time run again

  // A deadly contact: with the root of the obstacle that hit (before it is removed), or with
  // nothing to draw (the bottom edge).
  void _OnDeadlyContact(engine::SceneObject* m_obstacle);
  // The player or the device turned motion down.
  static bool _MotionReduced(const engine::World& world);

  // For tools and tests: the hit-stop holds the time scale now; the flashing drawing, if any.
  bool _HitStopping() const { return m_holdingtime; }
  engine::SceneObject* _Flash() const { return m_flash.get(); }

 private:
  engine::Sequence hitStop();
  engine::Sequence flash(engine::Ref<engine::SceneObject> drawing);
  engine::SceneObject* drawObstacle(engine::SceneObject& obstacle);
  void releaseTime();
  void endShake();

  bool m_holdingtime = false;
  engine::Ref<engine::SceneObject> m_flash;
  double m_shakestart = -1;  // real time the shake began; -1: still
};

}  // namespace game
