#pragma once
// The collected-coin and death effects, and the reset of the menu-skipping key at quit.
// Each effect is one object of the scene, moved to where it happens and shown; it plays its
// animation when shown and hides itself when done (BurstEffect). Showing an effect that is
// still playing only moves it: it goes on without restarting.
//
// One per scene; the first live one registers.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/ui/label.h"

namespace game {

class AnimationManager : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> m_collectedstar;  // the coin burst, reused for every coin
  engine::Ref<engine::SceneObject> m_dieeffect;      // the death effect
  engine::Ref<engine::ui::Label> m_meassagetext;     // only ever emptied
  static engine::Ref<AnimationManager> Instance;

  template <class F>
  void fields(F& f) {
    f("m_collectedstar", m_collectedstar);
    f("m_dieeffect", m_dieeffect);
    f("m_meassagetext", m_meassagetext);
  }

  void onCreate() override;
  void onEnable() override;   // listens to GameManager::e_starcollected
  void onDisable() override;
  // The next launch shows the main menu, also after a replay saved 1.
  void onQuit() override;

  // Handler of e_starcollected: the coin burst at a world position.
  void _StarCollected(engine::Vec2 pos);
  // The death effect at a world position (a deadly obstacle, not the bottom edge).
  void _DoDieEffect(engine::Vec2 m_pos);
  // Empties the message label and asks for an interstitial advert.
  void _SHowRewared();
  // Empties the message label.
  void _ShowInterstial();

 private:
  static void showAt(engine::SceneObject* effect, engine::Vec2 pos);
};

}  // namespace game
