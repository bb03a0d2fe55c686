#pragma once
// The power-up store page of the menu scene: banked coins buy charges of the three power-ups
// (type 0 boost, 1 coin magnet, 2 shield). Each upgrade adds a charge (at most six: a saved
// status of 5), makes that power-up last 2 s longer and raises its next cost by 100 coins.
// Too few coins open the not-enough-coins pop-up, which offers 50 coins for a rewarded video.
//
// Saving: an upgrade writes its cost, its status and the new bank, then flushes the store to
// disk before the coin label counts down, so leaving the page mid-count loses nothing.
//
// Busy flag: while an upgrade sequence or the pop-up is under way, upgrade presses are
// ignored. The count-downs and count-ups run one coin per frame on the store's own object
// (a root object of the scene), so hiding the page does not stop them.
//
// The page's controls reach the store through ShopButton (game/economy/ShopButton.h).

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/sequence.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/ads/AdsScript.h"

namespace engine {
class Prefs;
}

namespace game {

class PowerUpStore : public engine::Script {
 public:
  // Charge bars, index 0 first: bar k is full exactly when k <= the power-up's status.
  std::vector<engine::Ref<engine::ui::Image>> m_boostfillers;
  std::vector<engine::Ref<engine::ui::Image>> m_coinmagnetunlockfillers;
  std::vector<engine::Ref<engine::ui::Image>> m_shieldfillers;
  engine::Ref<engine::ui::Label> m_totacoinstext;     // the bank, as the count-downs show it
  engine::Ref<engine::ui::Label> m_boostunlocktext;   // cost of the next boost upgrade
  engine::Ref<engine::ui::Label> m_coinsunlocktext;   // cost of the next magnet upgrade
  engine::Ref<engine::ui::Label> m_shieldunlocotext;  // cost of the next shield upgrade
  engine::Ref<engine::SceneObject> m_notenoughpopup;  // grows and shrinks by scale
  engine::Ref<engine::SceneObject> m_popupparent;     // its backdrop, shown and hidden with it
  // A power-up holding all six charges says so: its cost label reads "FULL", its coin icon goes
  // and its button takes this sprite (the button is the cost label's parent). Unset: unchanged.
  engine::SpriteRef m_fullbutton;
  static engine::Ref<PowerUpStore> Instance;
  bool m_animationrunning = false;  // busy: upgrade presses are ignored
  // Statuses and costs as last read.
  int m_sheldcount = 0;
  int m_boostcount = 0;
  int m_magnetcount = 0;
  int m_boostunlock = 0;
  int m_coinunlock = 0;
  int m_shieldunlock = 0;

  // Timings of the page (seconds of scaled time).
  static constexpr float kOpenFillSeconds = 1.5f;     // bars filling as the page opens
  static constexpr float kUpgradeFillSeconds = 1.0f;  // the bar an upgrade adds
  static constexpr float kPopupOpenSeconds = 0.5f;
  static constexpr float kPopupCloseSeconds = 0.2f;
  static constexpr int kVideoCoins = 50;

  template <class F>
  void fields(F& f) {
    f("m_boostfillers", m_boostfillers);
    f("m_coinmagnetunlockfillers", m_coinmagnetunlockfillers);
    f("m_shieldfillers", m_shieldfillers);
    f("m_totacoinstext", m_totacoinstext);
    f("m_boostunlocktext", m_boostunlocktext);
    f("m_coinsunlocktext", m_coinsunlocktext);
    f("m_shieldunlocotext", m_shieldunlocotext);
    f("m_notenoughpopup", m_notenoughpopup);
    f("m_popupparent", m_popupparent);
    f("m_fullbutton", m_fullbutton);
  }

  // Registers (the first live store) and writes the starting set on the very first start.
  void onCreate() override;
  void onEnable() override;   // listens to advert results
  void onDisable() override;

  // What a store without saved values writes, only when "m_coinmagnetstatus" is absent: no
  // charges, every upgrade at 50 coins, every power-up lasting 4 s.
  static void _WriteStartingSet(engine::Prefs& prefs);

  // Before the page shows: cost labels, then each bar empty at once or filling over 1.5 s.
  void _OnOpenPowerupStore();
  // An upgrade control (0 boost, 1 coin magnet, 2 shield). Ignored while busy.
  void _UnlockPowerUp(int m_type);
  // The pop-up's coins-video control: shows a rewarded video if one is ready.
  void _Get50Coins();
  // Shrinks the pop-up over 0.2 s, then hides it and its backdrop and clears the busy flag.
  void _CloseNotEnoughCoinPopup();
  // The page's back control: every bar empty at once.
  void _OnGoingBackfromStore();
  // Listener of AdsScript::e_adsmeassage: a coins video watched properly pays 50 coins.
  void _GetCoinsAfterWatchingAd(AdsScript::m_adstype m_msg, std::string m_placement);
  // Reads the three costs and writes them into the cost labels.
  void _UpdateText();

 private:
  engine::Sequence _UnlckPerticularpowerup(int m_type);
  engine::Sequence _AddCoins();
  void openNotEnoughPopup();
  void readStatuses();
  void logStatuses() const;
  // A bar empty at once (a fill still running is stopped first), or filling to full.
  static void emptyBar(engine::ui::Image* bar);
  static void fillBar(engine::ui::Image* bar, float seconds);
  void setBank(int coins);

  engine::TweenSequence m_popuptween;
  void showFullness(engine::ui::Label* cost, int status);
  std::vector<std::pair<engine::Ref<engine::ui::Image>, engine::SpriteRef>> m_buttonlooks;  // as the scene made them
};

}  // namespace game
