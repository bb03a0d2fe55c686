#pragma once
// The skin shop's controller. Six skins, "skin_00" to "skin_05", each with a sprite number:
// three are free from the first start (skin_00, skin_04, skin_05), skin_01 costs 100 banked
// coins, skin_02 200, and skin_03 opens once the saved level number is 10 or more.
//
// Per skin two saved keys: the unlocked key (the id itself, 1 once unlocked) and the opened
// key (the id followed by the sprite number, "skin_01" + "1": 1 once its congratulation pop-up
// has been shown, or for a free skin). The choice is the saved m_selectedskin.
//
// Saving, in this order on purpose: opening a skin writes the choice and the opened key and
// flushes them to disk (_CongratulationPopupHere); the coin deduction and the unlocked key
// that follow are written without a further flush. A crash in between leaves the player the
// skin without the charge, never a charge without the skin.
//
// One per scene, a root object; the newest one always takes the Instance.

#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/sequence.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace engine {
class Prefs;
}

namespace game {

class ChracterSkin : public engine::Script {
 public:
  using _EventforSkinButton = engine::Event<>;

  engine::Ref<engine::SceneObject> m_congratulationpopup;  // shown and hidden as a whole
  engine::Ref<engine::SceneObject> m_popup;                // its panel, growing and shrinking by scale
  engine::Ref<engine::ui::Image> m_playersprite;           // the chosen skin inside the pop-up
  engine::Ref<engine::ui::Label> m_totacoinstext;          // the bank, as the count-down shows it
  static engine::Ref<ChracterSkin> Instance;
  // Every skin button refreshes on it.
  static _EventforSkinButton e_OnSkinBought;

  static constexpr int kSkin01Cost = 100;
  static constexpr int kSkin02Cost = 200;
  static constexpr int kSkin03Level = 10;
  // What a locked skin still needs, said to the player ("40 more coins", "Reach level 10"),
  // or "" when nothing stands in its way.
  static std::string _WhatItNeeds(const std::string& m_skinid, const engine::Prefs& prefs);
  static constexpr float kPopupOpenSeconds = 0.5f;
  static constexpr float kPopupCloseSeconds = 0.2f;

  template <class F>
  void fields(F& f) {
    f("m_congratulationpopup", m_congratulationpopup);
    f("m_popup", m_popup);
    f("m_playersprite", m_playersprite);
    f("m_totacoinstext", m_totacoinstext);
  }

  // Registers and writes the free skins' unlocked keys when absent.
  void onCreate() override;
  // Writes skin 0 as the choice when no choice is saved.
  void onStart() override;

  // The free skins: unlocked and opened from the first start.
  static bool _IsFreeSkin(const std::string& m_skinid);
  // The opened key of a skin: its id followed by its sprite number ("skin_01" + 1).
  static std::string _OpenedKey(const std::string& m_skinid, int m_skinnumber);

  // A locked skin's click: unlocks it if its coins or level allow; else only the event.
  void _BuyNewSkinHandller(std::string m_skinid, int m_skinnumber);
  // Opens and chooses the skin (flushed to disk) and shows the congratulation pop-up.
  void _CongratulationPopupHere(std::string m_id, int m_skinnumber);
  // The pop-up's close control: shrinks the panel over 0.2 s, then hides the pop-up.
  void _ClosePopUp();
  static void _NotyfyOnSkinUnlocked();

 private:
  // Takes `amount` coins at once, then counts the panel's bank label down one per frame.
  engine::Sequence _CoinsEffect(int amount);

  engine::TweenSequence m_popuptween;
};

}  // namespace game
