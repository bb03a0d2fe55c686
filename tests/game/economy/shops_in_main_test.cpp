// The store page and the skin shop as the menu scene "Main" ships them: every reference set,
// and each shop used with presses as a player makes them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/economy/ChracterSkin.h"
#include "game/economy/PowerUpStore.h"
#include "game/economy/ShopButton.h"
#include "game/economy/SkinBuyButton.h"
#include "game/economy/SpriteContainer.h"
#include "game/feedback/AnimationManager.h"
#include "game/feedback/PopUpButton.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VolumeButton.h"
#include "tests/game/ui/screens_fixture.h"

namespace screens_test {
namespace {

using game::PowerUpStore;

// Matches only an exact engine::Ref: the primary template says false and the specialisation below
// says true. A const field would deduce as a const type and fall to the primary template, so it
// would count as no reference.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<engine::Ref<T>> : std::true_type {};

// The empty references among a component's fields, by field.
struct EmptyRefs {
  std::vector<std::string> found;
  // Called by a component's fields() once for a field, with V deduced from the field's own type.
  // The choice is made at compile time, because the tests in one branch need not compile for the
  // types of another.
  template <class V>
  void operator()(const char* name, V& value) {
    if constexpr (IsRef<V>::value) {
      if (!value) found.emplace_back(name);
    } else if constexpr (requires { typename V::value_type; } && !std::is_same_v<V, std::string>) {
      // A list of references is reported by element, for example "m_shieldfillers[2]". A list with
      // no elements reports nothing, so the tests have to check list lengths themselves.
      if constexpr (IsRef<typename V::value_type>::value)
        for (size_t i = 0; i < value.size(); ++i)
          if (!value[i]) found.push_back(std::string(name) + "[" + std::to_string(i) + "]");
    }
  }
};

class ShopsInMainTest : public ScreensTest {
 protected:
  // Runs the visitor over the components of type T at or under the object and appends each empty
  // reference as "path: field". It only appends, so one list can gather the results of many types
  // and roots.
  template <class T>
  void collectEmpty(engine::SceneObject& o, std::vector<std::string>& out) {
    for (T* t : o.allBelow<T>(true)) {
      // A new visitor for each component, so that the names found are joined to the path of the
      // component they belong to.
      EmptyRefs v;
      t->fields(v);
      for (const std::string& f : v.found) out.push_back(t->object().path() + ": " + f);
    }
  }
  // The saved amount as text, to compare with the labels. A label may still be counting while this
  // value is already final.
  std::string bank() { return std::to_string(prefs().read(VariableNames::m_higestcoins)); }
  // Bars are numbered from 0: fill("Shield", 0) reads ShieldCard/Bars/Bar0/Fill.
  float fill(const std::string& card, int bar) {
    return object("Canvas/StorePage/Content/StoreContent/" + card + "Card/Bars/Bar" + std::to_string(bar) + "/Fill")
        .find<engine::ui::Image>()
        ->fillAmount;
  }
  // Ends in a slash, so a child's path can be appended directly. One side of that join must be
  // made a std::string first, since two C strings cannot be added.
  static constexpr const char* kStore = "Canvas/StorePage/Content/StoreContent/";
  static constexpr const char* kSkins = "Canvas/SkinShop/Content/SkinShopContent/";
};

TEST_F(ShopsInMainTest, EveryReferenceOfTheShopsSoundsAndEffectsIsSet) {
  for (const char* scene : {"Main", "Levels"}) {
    SCOPED_TRACE(scene);
    engine::log::stopCapture();
    // Capturing starts again before the load, so that what the components log while the scene
    // starts is among the lines searched at the end.
    engine::log::startCapture();
    load(scene);
    std::vector<std::string> empty;
    for (engine::SceneObject* root : world().roots()) {
      collectEmpty<PowerUpStore>(*root, empty);
      collectEmpty<game::ChracterSkin>(*root, empty);
      collectEmpty<game::SkinBuyButton>(*root, empty);
      collectEmpty<game::SoundManager>(*root, empty);
      collectEmpty<game::VolumeButton>(*root, empty);
      collectEmpty<game::PopUpButton>(*root, empty);
      // The message label is optional: nothing here writes messages.
      for (auto* a : root->allBelow<game::AnimationManager>(true)) {
        // These two fields are tested by hand because collectEmpty would also report the optional
        // label.
        if (!a->m_collectedstar) empty.push_back(a->object().path() + ": m_collectedstar");
        if (!a->m_dieeffect) empty.push_back(a->object().path() + ": m_dieeffect");
      }
    }
    // Gathered over the whole scene before it is judged, so one failure lists every empty
    // reference at once.
    EXPECT_TRUE(empty.empty()) << ::testing::PrintToString(empty);
    ASSERT_TRUE(game::SpriteContainer::Instance);
    EXPECT_EQ(game::SpriteContainer::Instance->m_listofskins.size(), 6u);
    ASSERT_TRUE(game::SoundManager::Instance);
    for (const engine::SoundRef* clip : {&game::SoundManager::Instance->m_collectstartclip, &game::SoundManager::Instance->m_dieclip,
                                         &game::SoundManager::Instance->m_buttonclip, &game::SoundManager::Instance->m_clocksound})
      EXPECT_TRUE(*clip);
    // Only "Main" is used with presses here; "Levels" goes straight to the frames and the log
    // search below.
    if (std::string(scene) == "Main") {
      ASSERT_TRUE(PowerUpStore::Instance);
      // An empty list would pass collectEmpty, hence the length checks. Six bars stand for the six
      // charges, saved as status 0 to 5.
      EXPECT_EQ(PowerUpStore::Instance->m_boostfillers.size(), 6u);
      EXPECT_EQ(PowerUpStore::Instance->m_coinmagnetunlockfillers.size(), 6u);
      EXPECT_EQ(PowerUpStore::Instance->m_shieldfillers.size(), 6u);
      EXPECT_EQ(world().findObject("Canvas/MainMenu")->allBelow<game::VolumeButton>(true).size(), 1u);
      tw.step();  // the menu's fade-in has begun: it can be seen, and pressed
      // Opening both shops before the log search lets their components complain if they lack
      // something.
      press("StoreButton");
      press("StoreBackButton");
      press("SkinsButton");
      EXPECT_EQ(world().findObject("Canvas/SkinShop")->allBelow<game::SkinBuyButton>().size(), 6u);
    }
    tw.step(3);
    // Any captured line that mentions one of these names fails the test, whatever its severity.
    for (const std::string& line : engine::log::captured())
      for (const char* who : {"ShopButton", "SkinBuyButton", "VolumeButton", "PopUpButton", "BurstEffect", "is not set"})
        EXPECT_EQ(line.find(who), std::string::npos) << line;
  }
}

// Follows one purchase through the saved values, the store page and the menu: 200 coins less the
// first price of 50 leave 150.
TEST_F(ShopsInMainTest, AnUpgradeBoughtOnTheStorePageShowsEverywhere) {
  prefs().write(VariableNames::m_higestcoins, 200);
  load("Main");
  tw.stepSeconds(0.2);  // the screens fill their labels
  press("StoreButton");
  EXPECT_EQ(text(std::string(kStore) + "Bank/StoreBankText"), "200");
  for (const char* card : {"Boost", "Magnet", "Shield"})
    EXPECT_EQ(text(std::string(kStore) + card + "Card/" + card + "UpgradeButton/CostText"), "50");
  press("ShieldUpgradeButton");
  // From 200 down to 150 there are 51 numbers, counting both ends, hence the 51 frames.
  tw.stepSeconds(2.5);  // 51 frames of count-down and the new bar's second
  EXPECT_EQ(bank(), "150");
  // The status is the number of charges less one, so 0 means one charge: Bar0 is full and Bar1 is
  // still empty.
  EXPECT_EQ(prefs().read(VariableNames::m_shieldpowerupstatus), 0);
  // This 150 is the price of the second charge; the 150 below is what is left in the bank. They
  // are equal only through the amounts chosen here.
  EXPECT_EQ(text(std::string(kStore) + "ShieldCard/ShieldUpgradeButton/CostText"), "150");
  EXPECT_EQ(text(std::string(kStore) + "Bank/StoreBankText"), "150");
  EXPECT_FLOAT_EQ(fill("Shield", 0), 1);
  EXPECT_FLOAT_EQ(fill("Shield", 1), 0);

  press("StoreBackButton");
  EXPECT_FLOAT_EQ(fill("Shield", 0), 0) << "the page's back button empties the bars";
  EXPECT_TRUE(shown("Canvas/MainMenu"));
  EXPECT_EQ(text("Canvas/MainMenu/CoinBank/BankText"), "150");
  press("StoreButton");
  tw.stepSeconds(1.6);
  EXPECT_FLOAT_EQ(fill("Shield", 0), 1) << "and opening fills them again";
}

// Traces the bank: 20 is short of the price of 50, the video adds 50 to make 70, and the upgrade
// then leaves 20.
TEST_F(ShopsInMainTest, TooFewCoinsOfferTheCoinsVideo) {
  prefs().write(VariableNames::m_higestcoins, 20);
  load("Main");
  tw.step(3);
  // The advert has to be loaded before the video button is pressed, or there would be nothing to
  // play.
  loadAdverts();
  press("StoreButton");
  press("MagnetUpgradeButton");
  tw.stepSeconds(0.6);
  ASSERT_TRUE(shown(std::string(kStore) + "NotEnoughBackdrop/NotEnoughPopup"));
  press("CoinsVideoButton");
  playRewarded(true);
  tw.stepSeconds(0.3);
  EXPECT_EQ(bank(), "70");
  EXPECT_FALSE(shown(std::string(kStore) + "NotEnoughBackdrop"));
  // The saved bank is checked above as soon as the pop-up has gone; the label gets two more
  // seconds to reach the same figure.
  tw.stepSeconds(2);
  EXPECT_EQ(text(std::string(kStore) + "Bank/StoreBankText"), "70");
  press("MagnetUpgradeButton");
  tw.stepSeconds(2);
  EXPECT_EQ(bank(), "20");
  EXPECT_EQ(prefs().read(VariableNames::m_coinmagnetpowerupstatus), 0);

  // With 20 coins again too few for 50, the pop-up is now closed without a video, and the bank
  // must stay as it was.
  press("BoostUpgradeButton");
  tw.stepSeconds(0.6);
  press("NotEnoughCloseButton");
  tw.stepSeconds(0.3);
  EXPECT_FALSE(shown(std::string(kStore) + "NotEnoughBackdrop"));
  EXPECT_EQ(bank(), "20");
}

TEST_F(ShopsInMainTest, TheStoresInfoNoteShowsForThreeSeconds) {
  load("Main");
  tw.step(3);
  press("StoreButton");
  press("StoreInfoButton");
  EXPECT_TRUE(shown(std::string(kStore) + "InfoPanel"));
  // The checks at 2.8 s and 3.1 s after the press bracket the three seconds from both sides.
  tw.stepSeconds(2.8);
  EXPECT_TRUE(shown(std::string(kStore) + "InfoPanel"));
  tw.stepSeconds(0.3);
  EXPECT_FALSE(shown(std::string(kStore) + "InfoPanel"));
}

// Skin1 costs 100, so 130 coins leave 30. The chosen skin is then followed from the pop-up's
// picture to the menu's preview and the player's sprite.
TEST_F(ShopsInMainTest, ABoughtSkinIsTheMenusPreviewAndTheCharacterInPlay) {
  prefs().write(VariableNames::m_higestcoins, 130);
  prefs().write(VariableNames::m_gamemode, 1);
  load("Main");
  tw.step(3);
  EXPECT_EQ(object("Canvas/MainMenu/SkinSlot/SkinPreview").find<engine::ui::Image>()->sprite.name, "player_0");
  press("SkinsButton");
  press("Skin1");
  EXPECT_TRUE(shown(std::string(kSkins) + "CongratulationBackdrop"));
  tw.stepSeconds(0.6);
  EXPECT_EQ(object(std::string(kSkins) + "CongratulationBackdrop/CongratulationPanel/SkinPicture")
                .find<engine::ui::Image>()
                ->sprite.name,
            "player_1");
  press("SkinOkButton");
  tw.stepSeconds(2.5);  // the pop-up shrinks; the bank counts 130 down to 30
  EXPECT_FALSE(shown(std::string(kSkins) + "CongratulationBackdrop"));
  EXPECT_EQ(text(std::string(kSkins) + "Bank/SkinShopBankText"), "30");
  EXPECT_EQ(bank(), "30");
  press("Skin2");  // 30 coins: stays locked
  EXPECT_FALSE(shown(std::string(kSkins) + "CongratulationBackdrop"));
  // The failed tap on Skin2 must leave the earlier choice, skin 1, selected.
  EXPECT_EQ(prefs().read(VariableNames::m_selectedskin), 1);

  press("SkinsBackButton");
  EXPECT_EQ(object("Canvas/MainMenu/SkinSlot/SkinPreview").find<engine::ui::Image>()->sprite.name, "player_1");
  press("PlayButton");
  // Stops the test here if play has not produced a player, since the lines below dereference it.
  ASSERT_NE(player(), nullptr);
  tw.step();
  EXPECT_EQ(player()->object().find<engine::Sprite>()->sprite.name, "player_1");
}

}  // namespace
}  // namespace screens_test

// A locked skin tapped without what it needs answers: its card shakes and the shop says what
// is missing, for 2 s of real time, then its own hint comes back.
namespace screens_test {
namespace {

TEST_F(ShopsInMainTest, ALockedSkinTappedTooSoonShakesAndSaysWhatItNeeds) {
  const struct {
    const char* skin;
    int coins, level;
    const char* says;
  } cases[] = {{"Skin1", 63, 1, "37 more coins"}, {"Skin2", 199, 1, "1 more coin"}, {"Skin3", 500, 9, "Reach level 10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skin);
    prefs().write(VariableNames::m_higestcoins, c.coins);
    prefs().write(VariableNames::m_levelnumber, c.level);
    // Loaded anew for each case, after the saved values are written, so the shop starts from that
    // case's coins and level.
    load("Main");
    tw.step(3);
    press("SkinsButton");
    const std::string hint = std::string(kSkins) + "Hint";
    // Read before the tap, because the message replaces it in the same label.
    const std::string before = text(hint);
    auto& card = *object(std::string(kSkins) + "Skins/" + c.skin).find<engine::ui::UiRect>();
    const float home = card.position.x;
    press(c.skin);
    EXPECT_EQ(text(hint), c.says);
    float furthest = 0;
    const double until = tw.clock().realTime() + 0.5;
    // Keeps the largest distance over half a second of frames, since a single look could catch the
    // card just as it crosses its place. The same half second is the limit for coming to rest.
    for (; tw.clock().realTime() < until; tw.step()) furthest = std::max(furthest, std::abs(card.position.x - home));
    EXPECT_GT(furthest, 5.0f) << "the card shakes";
    EXPECT_FLOAT_EQ(card.position.x, home) << "and comes back to its place";
    EXPECT_EQ(prefs().read(VariableNames::m_higestcoins), c.coins) << "nothing is taken";
    // With the half second above, 2.5 s have passed, which is beyond the message's 2 s.
    tw.stepSeconds(2);
    EXPECT_EQ(text(hint), before);
  }
}

// Six charges are all a power-up holds: its button says FULL, without a price or a coin, and
// turns grey; another power-up's button keeps its price.
TEST_F(ShopsInMainTest, AFullPowerUpSaysItIsFull) {
  // Status 5 is six charges, 4 is five and -1 is none. Prices are saved apart from the statuses,
  // so both are written, and before the load.
  prefs().write(VariableNames::m_coinmagnetpowerupstatus, 5);
  prefs().write(VariableNames::m_boostpowerupstatus, 4);
  prefs().write(VariableNames::m_shieldpowerupstatus, -1);
  prefs().write(VariableNames::m_boostpowerupunlockpoints, 450);
  prefs().write(VariableNames::m_coinspowerupunlockpoints, 650);
  prefs().write(VariableNames::m_shieldpowerupunlockpoints, 50);
  prefs().write(VariableNames::m_higestcoins, 1000);
  load("Main");
  tw.step(3);
  press("StoreButton");
  const std::string magnet = std::string(kStore) + "MagnetCard/MagnetUpgradeButton";
  const std::string boost = std::string(kStore) + "BoostCard/BoostUpgradeButton";
  EXPECT_EQ(text(magnet + "/CostText"), "FULL");
  EXPECT_FALSE(shown(magnet + "/CoinIcon"));
  EXPECT_EQ(object(magnet).find<engine::ui::Image>()->sprite.name, "ui_button_grey");
  EXPECT_EQ(text(boost + "/CostText"), "450");
  // Green before the purchase, so the grey checked at the end is a change the purchase made.
  EXPECT_EQ(object(boost).find<engine::ui::Image>()->sprite.name, "ui_button_green");
  // The sixth boost charge bought: its button turns full too.
  press("BoostUpgradeButton");
  // The bank falls from 1000 to 550, so its count-down has 451 numbers to show and needs a far
  // longer wait than the 50-coin purchases.
  tw.stepSeconds(8);
  EXPECT_EQ(prefs().read(VariableNames::m_boostpowerupstatus), 5);
  EXPECT_EQ(text(boost + "/CostText"), "FULL");
  EXPECT_EQ(object(boost).find<engine::ui::Image>()->sprite.name, "ui_button_grey");
}

}  // namespace
}  // namespace screens_test
