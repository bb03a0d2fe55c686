#pragma once
// One skin's button in the skin shop. It shows the skin's state: locked (the scene's lock and
// description stay), unlocked but not opened (the lock shows the container's "unlocked" art),
// opened (no lock); the chosen skin's button is yellow, the others white. A click on a locked
// skin asks the skin shop to unlock it; on an unlocked one it chooses it, showing the
// congratulation pop-up first if the skin was never opened.
//
// The button wires itself when it first becomes active (the skin shop opening), and listens to
// ChracterSkin::e_OnSkinBought while enabled: only the chosen skin's button then checks its
// lock again, the others only change colour.

#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/sequence.h"
#include "engine/ui/label.h"

namespace game {

class SkinBuyButton : public engine::Script {
 public:
  std::string m_id;                             // "skin_00" to "skin_05"
  int m_spritenumber = 0;                       // this skin's sprite (and player template) number
  engine::Ref<engine::SceneObject> m_lock;      // lock overlay, with an Image
  engine::Ref<engine::SceneObject> m_playerskin;  // the skin's picture, centred once unlocked
  engine::Ref<engine::SceneObject> m_description;  // how to unlock it, hidden once unlocked
  bool m_iamunlock = false;                     // found unlocked: a click chooses it
  // Where the shop says what a locked skin still needs when it is tapped (may be absent).
  engine::Ref<engine::ui::Label> m_needtext;

  static constexpr engine::Color kChosenColour{1, 235.0f / 255, 4.0f / 255, 1};
  static constexpr engine::Color kOtherColour{1, 1, 1, 1};

  template <class F>
  void fields(F& f) {
    f("m_id", m_id);
    f("m_spritenumber", m_spritenumber);
    f("m_lock", m_lock);
    f("m_playerskin", m_playerskin);
    f("m_description", m_description);
    f("m_needtext", m_needtext);
  }

  void onCreate() override;   // wires the click, checks the lock, colours the button
  void onEnable() override;   // listens to e_OnSkinBought
  void onDisable() override;

  void _BuySkin();
  void _CheckLockOrUnlock();
  void _OnSkinBought();

 private:
  // A tap on a skin that stays locked: the card shakes and the shop says what it needs.
  void answerLocked();
  engine::Sequence restoreNeedText(int answer);
  std::string m_needtextbefore;  // the shop's own text, put back 2 s after the last answer
  static int s_answers;          // answers given by every skin's button, the last one counting
  bool m_shakehome = false;  // m_shakex holds the card's place, so shakes never walk it away
  float m_shakex = 0;
};

}  // namespace game
