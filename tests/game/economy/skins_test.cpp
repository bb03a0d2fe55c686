// The skin shop: ChracterSkin, SkinBuyButton, SpriteContainer and PlayerSpriteSetup together,
// on a small shop built in the test.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/motion/easing.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_rect.h"
#include "game/core/GameManager.h"
#include "game/economy/ChracterSkin.h"
#include "game/economy/PlayerSpriteSetup.h"
#include "game/economy/SkinBuyButton.h"
#include "game/economy/SpriteContainer.h"
#include "tests/game/economy/economy_fixture.h"

namespace economy_test {
namespace {

using engine::Color;
using game::ChracterSkin;
using game::SkinBuyButton;
using game::SpriteContainer;
using game::VariableNames;

// The tests read a button's tint as its selection state: kYellow marks the chosen skin and kWhite
// the other five.
constexpr Color kYellow{1, 235.0f / 255, 4.0f / 255, 1};
constexpr Color kWhite{1, 1, 1, 1};
// Off centre on purpose. A locked skin's picture stays here while an opened one moves to (0, 0),
// so the two states can be told apart by position.
const engine::Vec2 kLockedPicturePlace{0, 40};

// Builds the shop in stages, and the order matters. makeShop() creates the objects, the test then
// writes the saved keys it needs, one step runs the shop's first frame, and openShop() shows the
// panel so that the buttons draw themselves from those keys. A key written after openShop() does
// not affect what the buttons showed on opening.
class SkinShopTest : public EconomyTest {
 protected:
  // The sprite container, the shop's controller with its pop-up, and six skin buttons on a
  // panel that is hidden until openShop(), as the menu scene has them.
  void makeShop() {
    container = tw.world().createObject("Sprites")->add<SpriteContainer>();
    // The list index is the skin number that m_selectedskin stores, so a test can tell from the
    // name "player_3" that entry 3 was looked up.
    for (int i = 0; i < 6; ++i) container->m_listofskins.push_back({"player_" + std::to_string(i)});
    container->m_unlockbutnotopen = {"skin_unlocked"};

    congratulation = tw.world().createObject("Congratulation");
    popupPanel = tw.world().createObject("Panel", congratulation);
    // Starting from zero lets the tests see the growth: a scale of 1 later on can only come from
    // the pop-up being opened.
    popupPanel->setLocalScale(0.0f);
    preview = makeImage("Preview", popupPanel);
    congratulation->setActive(false);
    bankLabel = makeLabel("Bank");
    // Adding the component already writes the unlocked keys of skins 0, 4 and 5, before the
    // references below are set.
    shop = tw.world().createObject("ChracterSkin")->add<ChracterSkin>();
    shop->m_congratulationpopup = congratulation;
    shop->m_popup = popupPanel;
    shop->m_playersprite = preview;
    shop->m_totacoinstext = bankLabel;

    panel = tw.world().createObject("SkinShop");
    // Hidden before the buttons are added, so that each one has its id, lock, picture and
    // description set, and the test has written its saved keys, before the panel is shown.
    panel->setActive(false);
    for (int i = 0; i < 6; ++i) {
      engine::SceneObject* b = tw.world().createObject("Skin" + std::to_string(i), panel);
      b->add<engine::ui::Image>();
      buttonOf[i] = b->add<engine::ui::Button>();
      engine::SceneObject* lock = tw.world().createObject("Lock", b);
      // The picture of a skin that is still locked. A skin that is unlocked but not yet opened
      // shows m_unlockbutnotopen in the same place.
      lock->add<engine::ui::Image>()->sprite = {"skin_locked"};
      engine::SceneObject* picture = tw.world().createObject("Picture", b);
      picture->add<engine::ui::UiRect>()->position = kLockedPicturePlace;
      engine::SceneObject* description = tw.world().createObject("Description", b);
      skin[i] = b->add<SkinBuyButton>();
      // The id doubles as the save key for "unlocked"; the key for "opened" is the id with the
      // sprite number added behind it.
      skin[i]->m_id = "skin_0" + std::to_string(i);
      skin[i]->m_spritenumber = i;
      skin[i]->m_lock = lock;
      skin[i]->m_playerskin = picture;
      skin[i]->m_description = description;
    }
  }
  // The step gives the newly shown buttons the frame in which they set their lock, description,
  // picture place and colour.
  void openShop() {
    panel->setActive(true);
    tw.step();
  }
  void clickSkin(int i) { click(*buttonOf[i]); }

  Color colourOf(int i) const { return skin[i]->object().find<engine::ui::Image>()->color; }
  bool lockShown(int i) const { return skin[i]->m_lock->isActive(); }
  engine::SpriteRef lockSprite(int i) const { return skin[i]->m_lock->find<engine::ui::Image>()->sprite; }
  bool descriptionShown(int i) const { return skin[i]->m_description->isActive(); }
  engine::Vec2 picturePlace(int i) const { return skin[i]->m_playerskin->find<engine::ui::UiRect>()->position; }
  // The key that records that a skin's pop-up has been shown: the id followed by the sprite
  // number. For skin 2 that is "skin_02" plus "2", giving "skin_022", next to the unlocked key
  // "skin_02".
  static std::string opened(int i) { return "skin_0" + std::to_string(i) + std::to_string(i); }
  static std::string unlocked(int i) { return "skin_0" + std::to_string(i); }

  // These pointers do not own anything. The objects belong to the test world, so a pointer is good
  // only as long as its object stays in that world.
  SpriteContainer* container = nullptr;
  ChracterSkin* shop = nullptr;
  engine::SceneObject* congratulation = nullptr;
  engine::SceneObject* popupPanel = nullptr;
  engine::ui::Image* preview = nullptr;
  engine::ui::Label* bankLabel = nullptr;
  engine::SceneObject* panel = nullptr;
  SkinBuyButton* skin[6] = {};
  engine::ui::Button* buttonOf[6] = {};
};

// Follows the saved keys through three moments: the unlocked keys exist as soon as the shop is
// created, the selected skin is written in the first frame, and the opened keys of the free skins
// are there once the panel has been shown.
TEST_F(SkinShopTest, FirstStartHasThreeFreeSkinsAndChoosesSkinZero) {
  makeShop();
  for (int i : {0, 4, 5}) EXPECT_EQ(read(unlocked(i)), 1) << "unlocked at the shop's creation: " << i;
  EXPECT_TRUE(logged("I AM UNLOCKED : skin_00"));
  EXPECT_FALSE(saved().has(VariableNames::m_selectedskin)) << "written before the first frame, not at creation";
  tw.step();
  // A missing key also reads as 0, so has() is needed to show that skin 0 was really stored.
  EXPECT_TRUE(saved().has(VariableNames::m_selectedskin));
  EXPECT_EQ(read(VariableNames::m_selectedskin), 0);

  openShop();
  for (int i : {0, 4, 5}) {
    SCOPED_TRACE("free skin " + std::to_string(i));
    EXPECT_FALSE(lockShown(i));
    EXPECT_FALSE(descriptionShown(i));
    EXPECT_EQ(picturePlace(i), engine::Vec2(0, 0));
    EXPECT_TRUE(skin[i]->m_iamunlock);
    EXPECT_EQ(read(opened(i)), 1);
  }
  for (int i : {1, 2, 3}) {
    SCOPED_TRACE("locked skin " + std::to_string(i));
    EXPECT_TRUE(lockShown(i));
    EXPECT_EQ(lockSprite(i).name, "skin_locked");
    EXPECT_TRUE(descriptionShown(i));
    EXPECT_EQ(picturePlace(i), kLockedPicturePlace);
    EXPECT_FALSE(skin[i]->m_iamunlock);
    EXPECT_TRUE(logged("UNLOCKED : " + unlocked(i)));
  }
  EXPECT_EQ(colourOf(0), kYellow);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(colourOf(i), kWhite) << i;
  EXPECT_TRUE(prefs->saves.empty()) << "nothing bought, nothing flushed";
}

// ---- unlocking with coins and by level ----

struct UnlockCase {
  // Also used as the suffix of the generated test's name, so it must be unique and made of letters
  // and digits.
  const char* name;
  int skin;
  // Coins and level are both saved before the shop opens; each skin looks at only one of them.
  int coins;
  int level;
  bool unlocks;
  // What the bank holds afterwards: the price is subtracted for skins 1 and 2, and nothing is
  // taken for skin 3.
  int coinsAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UnlockCase. Failures then print the case name instead of raw bytes.
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class SkinUnlockTable : public SkinShopTest, public ::testing::WithParamInterface<UnlockCase> {};

// Runs one click per row and checks that an unlock changes everything together (bank, both keys,
// selection, pop-up, colours, one flush), while a refusal changes none of it and still sends the
// refresh event.
TEST_P(SkinUnlockTable, ALockedSkinOpensOnlyWithItsCoinsOrLevel) {
  const UnlockCase c = GetParam();
  makeShop();
  write(VariableNames::m_higestcoins, c.coins);
  write(VariableNames::m_levelnumber, c.level);
  tw.step();
  openShop();
  int refreshes = 0;
  // The event is shared by the whole class and the lambda refers to a local variable, so it has to
  // be unsubscribed before this test returns. Otherwise a later purchase would write to a counter
  // that no longer exists.
  ChracterSkin::e_OnSkinBought.subscribe(this, [&refreshes] { ++refreshes; });
  clickSkin(c.skin);
  // Two seconds are well past the half second of the pop-up's growth. The bank label may still be
  // counting by then, but bank() already dropped at the click.
  tw.stepSeconds(2);
  ChracterSkin::e_OnSkinBought.unsubscribe(this);

  EXPECT_EQ(refreshes, 1) << "the buttons refresh either way";
  EXPECT_EQ(bank(), c.coinsAfter);
  EXPECT_EQ(read(unlocked(c.skin)), c.unlocks ? 1 : 0);
  EXPECT_EQ(read(opened(c.skin)), c.unlocks ? 1 : 0);
  EXPECT_EQ(saved().has(unlocked(c.skin)), c.unlocks) << "a refused unlock writes nothing";
  // After a refusal the selection is still the 0 that the first frame stored.
  EXPECT_EQ(read(VariableNames::m_selectedskin), c.unlocks ? c.skin : 0);
  EXPECT_EQ(congratulation->isActive(), c.unlocks);
  EXPECT_EQ(prefs->saves.size(), c.unlocks ? 1u : 0u);
  EXPECT_EQ(colourOf(c.skin), c.unlocks ? kYellow : kWhite);
  EXPECT_EQ(colourOf(0), c.unlocks ? kWhite : kYellow);
  EXPECT_EQ(lockShown(c.skin), !c.unlocks);
  EXPECT_EQ(skin[c.skin]->m_iamunlock, c.unlocks);
  if (c.unlocks) {
    EXPECT_FLOAT_EQ(popupPanel->localScale().x, 1);
    EXPECT_EQ(preview->sprite.name, "player_" + std::to_string(c.skin));
  }
}

// Each limit is tested on both sides: 99 and 100 coins for skin 1, 199 and 200 for skin 2, levels
// 9 and 10 for skin 3. With 250 coins skin 1 leaves 150, so only the price is taken. Skin 3 at
// level 9 is refused despite 500 coins, and at level 10 it keeps all 500.
INSTANTIATE_TEST_SUITE_P(
    CoinsAndLevels, SkinUnlockTable,
    ::testing::Values(UnlockCase{"Skin1With99Coins", 1, 99, 1, false, 99},
                      UnlockCase{"Skin1With100Coins", 1, 100, 1, true, 0},
                      UnlockCase{"Skin1With250Coins", 1, 250, 1, true, 150},
                      UnlockCase{"Skin2With199Coins", 2, 199, 1, false, 199},
                      UnlockCase{"Skin2With200Coins", 2, 200, 1, true, 0},
                      UnlockCase{"Skin3AtLevel9", 3, 500, 9, false, 500},
                      UnlockCase{"Skin3AtLevel10", 3, 500, 10, true, 500},
                      UnlockCase{"Skin3AtLevel25", 3, 0, 25, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkinShopTest, BuyingCountsThePanelsBankDownOneCoinPerFrame) {
  makeShop();
  write(VariableNames::m_higestcoins, 100);
  tw.step();
  openShop();
  // Attached after the shop is open and before the click, so that it records every text of the
  // count.
  LabelProbe* seen = probe(bankLabel);
  countScoreUpdates();
  clickSkin(1);
  EXPECT_EQ(bank(), 0) << "taken at once";
  tw.step(110);
  std::vector<std::string> counted = seen->from("100");
  // Counting from 100 down to 0 gives 101 texts, which is why 110 frames are run. The assertion
  // also protects the resize below, which would pad a shorter list with empty strings.
  ASSERT_GE(counted.size(), 101u);
  counted.resize(101);
  EXPECT_EQ(counted, countFrom(100, 0));
  EXPECT_EQ(scoreUpdates, 1) << "the screens redraw once the count is over";
}

// Fixes the order of a purchase: selection and opened key are written, the save is flushed, and
// only then are the coins taken and the unlocked key written. The last two are in memory but not
// in that flush.
TEST_F(SkinShopTest, TheChoiceAndTheOpenedKeyReachTheDiskBeforeTheCoinsAreTaken) {
  makeShop();
  write(VariableNames::m_higestcoins, 230);
  tw.step();
  openShop();
  clickSkin(2);
  // The label needs 200 frames for 200 coins. Running 210 outlasts the count, so a second flush at
  // its end would fail the check below.
  tw.step(210);
  ASSERT_EQ(prefs->saves.size(), 1u) << "one flush";
  // A copy of the values as they were at the flush. It still holds 230 coins, while bank() now
  // answers 230 - 200 = 30.
  const auto& disk = prefs->saves[0];
  EXPECT_EQ(disk.at(VariableNames::m_selectedskin), 2);
  EXPECT_EQ(disk.at(opened(2)), 1);
  EXPECT_EQ(disk.at(VariableNames::m_higestcoins), 230) << "a crash here leaves the skin without the charge";
  EXPECT_EQ(disk.count(unlocked(2)), 0u);
  EXPECT_EQ(bank(), 30);
  EXPECT_EQ(read(unlocked(2)), 1);
}

// Skin 4 is free and was marked as opened when the panel appeared, so a click goes straight to
// choosing it. The colours are checked without a step in between, which means that both the old
// and the new button are repainted during the click.
TEST_F(SkinShopTest, ClickingAnOpenedSkinChoosesItWithoutAPopUp) {
  makeShop();
  tw.step();
  openShop();
  countScoreUpdates();
  clickSkin(4);
  EXPECT_EQ(read(VariableNames::m_selectedskin), 4);
  EXPECT_FALSE(congratulation->isActive());
  EXPECT_EQ(colourOf(4), kYellow);
  EXPECT_EQ(colourOf(0), kWhite);
  EXPECT_TRUE(logged("Already Unlock"));
  EXPECT_EQ(scoreUpdates, 1) << "the menu's preview follows";
  EXPECT_EQ(container->_GetCurrnutSprite().name, "player_4");
  clickSkin(0);
  EXPECT_EQ(colourOf(0), kYellow);
  EXPECT_EQ(colourOf(4), kWhite);
}

TEST_F(SkinShopTest, AnUnlockedSkinNeverOpenedShowsItsGlowingLockUntilClicked) {
  makeShop();
  // Must be written before the panel opens, because the button picks its lock picture when it is
  // first shown.
  write(unlocked(2), 1);  // unlocked, its pop-up never shown
  tw.step();
  openShop();
  EXPECT_TRUE(logged("ACTIVATED : skin_02"));
  EXPECT_TRUE(lockShown(2));
  EXPECT_EQ(lockSprite(2).name, "skin_unlocked");
  EXPECT_FALSE(descriptionShown(2));
  EXPECT_TRUE(skin[2]->m_iamunlock);

  // Skin 2 normally costs 200, so a wrong charge would show up as 300 instead of 500.
  write(VariableNames::m_higestcoins, 500);
  clickSkin(2);
  EXPECT_TRUE(congratulation->isActive());
  EXPECT_EQ(read(opened(2)), 1);
  EXPECT_EQ(read(VariableNames::m_selectedskin), 2);
  EXPECT_FALSE(lockShown(2));
  EXPECT_EQ(bank(), 500) << "nothing to pay";
}

// The mirror image of the previous case: the opened key is there but the unlocked key is not. The
// button looks locked, yet the click checks the opened key first and only changes the selection,
// with no charge, pop-up or refresh event.
TEST_F(SkinShopTest, ALockedButtonOfAnAlreadyOpenedSkinOnlyChoosesIt) {
  makeShop();
  write(opened(1), 1);  // opened by an earlier purchase, unlocked key lost
  tw.step();
  openShop();
  int refreshes = 0;
  ChracterSkin::e_OnSkinBought.subscribe(this, [&refreshes] { ++refreshes; });
  // Enough for skin 1's price of 100, so an unchanged bank shows that the purchase was skipped and
  // not merely refused.
  write(VariableNames::m_higestcoins, 500);
  clickSkin(1);
  ChracterSkin::e_OnSkinBought.unsubscribe(this);
  EXPECT_TRUE(logged("ALREADY UNLOCKED"));
  EXPECT_EQ(read(VariableNames::m_selectedskin), 1);
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(bank(), 500);
  EXPECT_FALSE(congratulation->isActive());
}

TEST_F(SkinShopTest, ClosingThePopUpShrinksItThenHidesIt) {
  makeShop();
  write(VariableNames::m_levelnumber, 12);
  tw.step();
  openShop();
  clickSkin(3);
  // Longer than the half second of growth, so the shrinking starts from full size.
  tw.stepSeconds(0.6);
  shop->_ClosePopUp();
  tw.stepSeconds(0.1);
  EXPECT_TRUE(congratulation->isActive());
  EXPECT_LT(popupPanel->localScale().x, 1);
  // Together with the step above this is 0.25 s after closing. The object has to stay active while
  // the panel shrinks, or the shrinking would not be seen.
  tw.stepSeconds(0.15);
  EXPECT_FALSE(congratulation->isActive());
  EXPECT_FLOAT_EQ(popupPanel->localScale().x, 0);
}

// The congratulation panel grows to full size over half a second of game time.
class SkinPopUpTiming : public SkinShopTest, public ::testing::WithParamInterface<float> {};

TEST_P(SkinPopUpTiming, TheCongratulationPanelGrowsOverHalfASecondOfGameTime) {
  const float timeScale = GetParam();
  makeShop();
  write(VariableNames::m_levelnumber, 10);
  tw.step();
  openShop();
  // Set before the click so that the whole growth runs at this speed. The steps below are in real
  // seconds: at half speed, half the growth takes 0.25 / 0.5 = 0.5 s.
  tw.clock().setTimeScale(timeScale);
  clickSkin(3);
  ASSERT_TRUE(congratulation->isActive());
  // Real seconds to half and to all of the growth (1 s each when the game is frozen).
  const double half = timeScale > 0 ? 0.25 / timeScale : 1;
  // The growth is eased, so the scale at half time is the curve's value at 0.5. In a frozen game
  // it stays 0.
  const float expectedHalf = timeScale > 0 ? engine::evaluate(engine::kDefaultEase, 0.5f) : 0;
  tw.stepSeconds(half);
  EXPECT_NEAR(popupPanel->localScale().x, expectedHalf, 0.05);
  tw.stepSeconds(half);
  EXPECT_NEAR(popupPanel->localScale().x, timeScale > 0 ? 1 : 0, 0.03);
}

// The scale is multiplied by ten to keep the dot out of the test names: 0.5 becomes "Scale5" and
// 1.0 becomes "Scale10".
INSTANTIATE_TEST_SUITE_P(TimeScales, SkinPopUpTiming, ::testing::Values(1.0f, 0.5f, 0.0f),
                         [](const auto& info) { return "Scale" + std::to_string(static_cast<int>(info.param * 10)); });

// The reverse of the sprite container's rule, where the first one keeps the instance.
TEST_F(SkinShopTest, TheNewestShopTakesTheInstance) {
  makeShop();
  auto* second = tw.world().createObject("SecondShop")->add<ChracterSkin>();
  EXPECT_EQ(ChracterSkin::Instance.get(), second);
}

// ---- the sprite container ----

TEST_F(SkinShopTest, ASecondContainerRemovesItselfAndTheFirstOutlivesSceneLoads) {
  makeShop();
  write(VariableNames::m_selectedskin, 3);
  auto* copy = tw.world().createObject("CopyOfSprites")->add<SpriteContainer>();
  // Has an entry at index 3 as well, so if the copy had taken over, the answer would be "other_3"
  // and not "player_3".
  copy->m_listofskins = {{"other_0"}, {"other_1"}, {"other_2"}, {"other_3"}};
  // The reference turns false once the object is destroyed. The plain pointer must not be used
  // after the step.
  engine::Ref<engine::SceneObject> copyObject(&copy->object());
  tw.step();
  EXPECT_FALSE(copyObject) << "removed by the end of the frame";
  EXPECT_EQ(SpriteContainer::Instance.get(), container);
  EXPECT_EQ(container->_GetCurrnutSprite().name, "player_3");

  ASSERT_TRUE(tw.world().loadSceneNow("Demo"));
  EXPECT_EQ(SpriteContainer::Instance.get(), container) << "kept across the load";
  EXPECT_EQ(SpriteContainer::Instance->_GetCurrnutSprite().name, "player_3");
}

TEST_F(SkinShopTest, AChoiceOutsideTheListAnswersSkinZero) {
  makeShop();
  // The list has six entries, so 6 is the first index past its end; -1 covers the lower side.
  for (int bad : {6, -1, 1000}) {
    write(VariableNames::m_selectedskin, bad);
    EXPECT_EQ(container->_GetCurrnutSprite().name, "player_0") << bad;
  }
  container->m_listofskins.clear();
  // With an empty list there is no skin 0 to fall back on, and the answer is an empty sprite.
  EXPECT_FALSE(container->_GetCurrnutSprite());
}

// ---- the chosen skin on the character ----

TEST_F(SkinShopTest, TheCharacterWearsTheChosenSkinFromItsFirstFrame) {
  makeShop();
  auto* hub = tw.world().createObject("GameManager")->add<game::GameManager>();
  for (int i = 0; i < 6; ++i) {
    std::string error;
    auto tmpl = tw.world().templates().load("player_" + std::to_string(i), &error);
    ASSERT_TRUE(tmpl) << error;
    hub->m_players.push_back({"player_" + std::to_string(i), tmpl});
  }
  for (int chosen : {3, 5, 0}) {
    write(VariableNames::m_selectedskin, chosen);
    // Renamed to something that is not a template's name, so the sprite found on the character can
    // only have come from the container.
    container->m_listofskins[static_cast<size_t>(chosen)] = {"chosen_sprite_" + std::to_string(chosen)};
    hub->_GenratePlayer({0, 0, 0});
    engine::SceneObject* player = tw.world().findByTag("Player");
    ASSERT_NE(player, nullptr);
    tw.step();  // its start, before it is first drawn
    EXPECT_EQ(player->find<engine::Sprite>()->sprite.name, "chosen_sprite_" + std::to_string(chosen));
    // The old character has to be gone before the next round, or the search by tag could find it
    // again.
    tw.world().destroy(player);
    tw.step();
  }
}

// makeShop() is left out here, so no container exists when the setup component starts.
TEST_F(SkinShopTest, WithoutAContainerTheCharacterKeepsItsTemplateSprite) {
  engine::SceneObject* player = tw.world().createObject("Player");
  player->add<engine::Sprite>()->sprite = {"player_2"};
  player->add<game::PlayerSpriteSetup>();
  tw.step();
  EXPECT_EQ(player->find<engine::Sprite>()->sprite.name, "player_2");
}

}  // namespace
}  // namespace economy_test
