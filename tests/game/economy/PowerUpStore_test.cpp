/*
 * Checks the power-up store in a simulated world: upgrades, bars and labels, the not-enough-coins
 * pop-up, the rewarded coins video and the page's buttons. The fixture builds a page by hand and
 * wires it to the store; a test then writes saved values, presses, steps frames and reads back the
 * saves, widgets, log and scripted advert network. An upgrade spans many frames, and
 * m_animationrunning is the gate they share: a press made while it is set is ignored, so a test
 * steps until it clears before the next purchase.
 */
#include <climits>
#include "game/economy/PowerUpStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/economy/economy_fixture.h"
#include "engine/motion/easing.h"
#include "game/economy/ShopButton.h"

namespace economy_test {
namespace {

using game::PowerUpStore;
using game::VariableNames;

// The saved keys of one power-up, by its store type number.
struct Kind {
  // Doubles as the index into kKinds, bars and costLabel, so the rows of kKinds must stay in the
  // order of their numbers.
  int type;
  // Ends up in the names of the parameterized tests, where GoogleTest accepts only letters, digits
  // and underscores.
  const char* name;
  // The value under this key is the index of the last full bar: -1 means no charge held, 0 one
  // charge, 5 all six.
  const std::string& status;
  // The value under this key is the price of the next upgrade, not of the last one bought.
  const std::string& cost;
  const std::string& duration;
};
const Kind kKinds[] = {
    {0, "boost", VariableNames::m_boostpowerupstatus, VariableNames::m_boostpowerupunlockpoints,
     VariableNames::m_boostpoweruptime},
    {1, "magnet", VariableNames::m_coinmagnetpowerupstatus, VariableNames::m_coinspowerupunlockpoints,
     VariableNames::m_coinpoweruptime},
    {2, "shield", VariableNames::m_shieldpowerupstatus, VariableNames::m_shieldpowerupunlockpoints,
     VariableNames::m_shieldpoweruptime},
};

class StoreTest : public EconomyTest {
 protected:
  // A store page: six bars per power-up, the bank and cost labels, the pop-up in its backdrop
  // (both hidden, the pop-up at scale 0 as the scene leaves it).
  void makeStore() {
    // Creating the store writes the starting set when the magnet status is absent, so tests write
    // their own values after makeStore, not before.
    store = tw.world().createObject("PowerUpStore")->add<PowerUpStore>();
    // Boost, magnet, shield: the same order as kKinds, because the loop below uses one index for
    // both.
    std::vector<engine::Ref<engine::ui::Image>>* lists[] = {&store->m_boostfillers, &store->m_coinmagnetunlockfillers,
                                                            &store->m_shieldfillers};
    for (int t = 0; t < 3; ++t)
      for (int k = 0; k < 6; ++k) {
        bars[t].push_back(makeImage(std::string(kKinds[t].name) + std::to_string(k)));
        // Bars start empty, so a later reading above 0 can only come from the store or from the
        // test itself.
        bars[t].back()->fillAmount = 0;
        lists[t]->push_back(bars[t].back());
      }
    bankLabel = makeLabel("Bank");
    store->m_totacoinstext = bankLabel;
    costLabel[0] = makeLabel("BoostCost");
    costLabel[1] = makeLabel("MagnetCost");
    costLabel[2] = makeLabel("ShieldCost");
    store->m_boostunlocktext = costLabel[0];
    store->m_coinsunlocktext = costLabel[1];
    store->m_shieldunlocotext = costLabel[2];
    backdrop = tw.world().createObject("Backdrop");
    popup = tw.world().createObject("Popup", backdrop);
    popup->setLocalScale(0.0f);
    backdrop->setActive(false);
    popup->setActive(false);
    store->m_popupparent = backdrop;
    store->m_notenoughpopup = popup;
  }

  void press(int type) {
    // The press happens inside a frame, as a real click would. The flag is already up when press
    // returns, which upgrade and the "next press is accepted" check rely on.
    duringNextFrame([this, type] { store->_UnlockPowerUp(type); });
  }
  // Presses and steps until the store is no longer busy.
  void upgrade(int type) {
    press(type);
    // The count-down takes one frame per coin, so the dearest upgrade here, 650 coins, needs
    // roughly 650 frames. The limit of 2000 leaves room and still ends a run that hangs.
    for (int i = 0; i < 2000 && store->m_animationrunning; ++i) tw.step();
    // A failed ASSERT returns from this helper only; the calling test is marked failed but runs
    // on.
    ASSERT_FALSE(store->m_animationrunning) << "the upgrade never ended";
  }
  // The three values should fit together as play would leave them: after n purchases the cost is
  // 50 + 100n and the duration 4 + 2n, while the status also drops with each charge used. Five
  // purchases with none used give 4, 550, 14.
  void setKind(const Kind& k, int status, int cost, int duration) {
    write(k.status, status);
    write(k.cost, cost);
    write(k.duration, duration);
  }
  // Returns a snapshot in bar order, so a whole row can be compared with one expected vector.
  // Exact comparison works for bars at rest, which sit at exactly 0 or 1.
  std::vector<float> fills(int type) const {
    std::vector<float> out;
    for (auto* b : bars[type]) out.push_back(b->fillAmount);
    return out;
  }

  // These pointers do not own anything: the objects belong to the world. They are null until
  // makeStore has run.
  PowerUpStore* store = nullptr;
  std::vector<engine::ui::Image*> bars[3];
  engine::ui::Label* bankLabel = nullptr;
  engine::ui::Label* costLabel[3] = {};
  engine::SceneObject* backdrop = nullptr;
  engine::SceneObject* popup = nullptr;
};

// ---- the starting set ----

TEST_F(StoreTest, StartingSetIsWrittenAtCreationOnlyWhenTheMagnetStatusIsAbsent) {
  makeStore();
  for (const Kind& k : kKinds) {
    EXPECT_EQ(read(k.status), -1) << k.name;
    EXPECT_EQ(read(k.cost), 50) << k.name;
    EXPECT_EQ(read(k.duration), 4) << k.name;
  }
  EXPECT_EQ(PowerUpStore::Instance.get(), store);

  // A save that has the magnet status but nothing else keeps its gaps: they read as 0.
  tw.prefs().eraseAll();
  // The magnet status alone decides whether the starting set is written. With it present, the
  // second store must leave the other keys absent rather than fill them in.
  write(VariableNames::m_coinmagnetpowerupstatus, 2);
  tw.world().createObject("SecondStore")->add<PowerUpStore>();
  EXPECT_EQ(read(VariableNames::m_coinmagnetpowerupstatus), 2);
  for (const Kind& k : kKinds) {
    EXPECT_FALSE(tw.prefs().has(k.cost)) << k.name;
    EXPECT_FALSE(tw.prefs().has(k.duration)) << k.name;
  }
  EXPECT_FALSE(tw.prefs().has(VariableNames::m_boostpowerupstatus));
  EXPECT_EQ(PowerUpStore::Instance.get(), store) << "the first live store stays registered";
}

// ---- upgrades ----

class StoreUpgradeTable : public StoreTest, public ::testing::WithParamInterface<int> {};

// Runs once for each power-up. Cost and duration follow the number of purchases, while the status
// follows the charges held, which is why spending a charge reopens the store without lowering the
// price.
TEST_P(StoreUpgradeTable, SixUpgradesFollowTheTableAndASeventhWaitsForASpentCharge) {
  const Kind& kind = kKinds[GetParam()];
  makeStore();
  write(VariableNames::m_higestcoins, 1800);
  struct Row {
    // Row k holds a cost of 50 + 100k, a duration of 6 + 2k and the running sum of costs. For k =
    // 2 that is 250, 10 and 50 + 150 + 250 = 450; the last sum, 1800, is the starting bank.
    int cost, durationAfter, spentInAll;
  };
  const Row table[] = {{50, 6, 50}, {150, 8, 200}, {250, 10, 450}, {350, 12, 800}, {450, 14, 1250}, {550, 16, 1800}};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("upgrade " + std::to_string(k + 1));
    const int before = bank();
    upgrade(kind.type);
    EXPECT_EQ(before - bank(), table[k].cost);
    EXPECT_EQ(1800 - bank(), table[k].spentInAll);
    // The status is a zero-based bar index, so the first upgrade moves it from -1 to 0 and the
    // sixth leaves it at 5.
    EXPECT_EQ(read(kind.status), k);
    EXPECT_EQ(read(kind.duration), table[k].durationAfter);
    EXPECT_EQ(read(kind.cost), table[k].cost + 100);
    EXPECT_EQ(costLabel[kind.type]->text, std::to_string(table[k].cost + 100));
    EXPECT_EQ(bankLabel->text, std::to_string(bank()));
  }
  EXPECT_EQ(bank(), 0);
  EXPECT_EQ(read(kind.cost), 650);
  for (const Kind& other : kKinds)
    if (other.type != kind.type) {
      EXPECT_EQ(read(other.status), -1) << other.name << " untouched";
    }

  // Six charges held: a seventh press changes nothing, shows nothing, and frees the store at once.
  write(VariableNames::m_higestcoins, 5000);
  // With 5000 coins in the bank the price of 650 is no obstacle, so only the full set of charges
  // can hold this press back.
  press(kind.type);
  tw.step(2);
  EXPECT_FALSE(store->m_animationrunning);
  EXPECT_FALSE(backdrop->isActive());
  EXPECT_EQ(bank(), 5000);
  EXPECT_EQ(read(kind.status), 5);
  EXPECT_EQ(read(kind.cost), 650);
  EXPECT_EQ(read(kind.duration), 16);
  press(kind.type);
  EXPECT_TRUE(store->m_animationrunning) << "the next press is accepted";
  // Lets this press run out as well, so that it is not still reading saved values when the status
  // is lowered below.
  tw.step(2);

  // One charge spent in play: the seventh upgrade costs 650 and lasts 18 s.
  write(kind.status, 4);
  upgrade(kind.type);
  EXPECT_EQ(bank(), 5000 - 650);
  EXPECT_EQ(read(kind.status), 5);
  EXPECT_EQ(read(kind.cost), 750);
  EXPECT_EQ(read(kind.duration), 18);
}

// The parameter is an index into kKinds, and the lambda turns it into a readable suffix such as
// "shield".
INSTANTIATE_TEST_SUITE_P(EachPowerUp, StoreUpgradeTable, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(kKinds[info.param].name); });

// Covers the boundary where bank and price are equal: 50 coins must buy a 50-coin upgrade.
TEST_F(StoreTest, FirstBoostUpgradeWithExactlyFiftyCoinsLeavesNothing) {
  makeStore();
  write(VariableNames::m_higestcoins, 50);
  store->_OnOpenPowerupStore();
  for (auto* label : costLabel) EXPECT_EQ(label->text, "50");
  // Two seconds outlast the 1.5 s opening fill, so a bar wrongly started by a status of -1 would
  // show by now.
  tw.stepSeconds(2);
  for (int t = 0; t < 3; ++t) EXPECT_EQ(fills(t), std::vector<float>(6, 0.0f)) << kKinds[t].name;

  press(0);
  tw.step(3);  // the two read frames and the frame of the purchase
  EXPECT_GT(bars[0][0]->fillAmount, 0.0f) << "the new bar fills";
  EXPECT_LT(bars[0][0]->fillAmount, 1.0f) << "over a second, not at once";
  // Covers both things that keep the store busy: the 1 s fill of the new bar and the count of 50
  // coins at one per frame, about 0.83 s.
  tw.stepSeconds(1.1);
  EXPECT_FALSE(store->m_animationrunning);
  EXPECT_EQ(bank(), 0);
  EXPECT_EQ(read(VariableNames::m_boostpowerupstatus), 0);
  EXPECT_EQ(read(VariableNames::m_boostpowerupunlockpoints), 150);
  EXPECT_EQ(read(VariableNames::m_boostpoweruptime), 6);
  EXPECT_EQ(fills(0), (std::vector<float>{1, 0, 0, 0, 0, 0}));
}

TEST_F(StoreTest, UpgradeIsOnDiskBeforeTheCountDownShowsItsFirstCoin) {
  makeStore();
  write(VariableNames::m_higestcoins, 180);
  // Attached before the upgrade, so the probe also records the frames ahead of the first counted
  // coin.
  LabelProbe* seen = probe(bankLabel);
  countScoreUpdates();
  upgrade(0);

  // Each entry in saves is a copy of what one flush wrote, so the checks below see the disk state
  // and not later changes in memory.
  ASSERT_EQ(prefs->saves.size(), 1u) << "one flush, before the count";
  const auto& disk = prefs->saves[0];
  EXPECT_EQ(disk.at(VariableNames::m_higestcoins), 130);
  EXPECT_EQ(disk.at(VariableNames::m_boostpowerupstatus), 0);
  EXPECT_EQ(disk.at(VariableNames::m_boostpowerupunlockpoints), 150);
  EXPECT_EQ(disk.at(VariableNames::m_boostpoweruptime), 6);

  // As drawn: 180, 179, ..., 130, one coin per frame, the save already made at the first.
  std::vector<std::string> counted = seen->from("180");
  // Counting from 180 to 130 shows both ends, hence 51 texts for 50 coins. Later frames repeat the
  // final text and are cut off before comparing.
  ASSERT_GE(counted.size(), 51u);
  counted.resize(51);
  EXPECT_EQ(counted, countFrom(180, 130));
  // Total frames minus the frames from "180" onward gives the index of the first counted frame:
  // with 60 recorded and 53 in the tail, it is 7.
  const size_t firstFrame = seen->seen.size() - seen->from("180").size();
  EXPECT_EQ(seen->savesSeen[firstFrame], 1u);
  EXPECT_EQ(scoreUpdates, 1) << "the screens redraw their bank once, at the end";
}

TEST_F(StoreTest, PressesAreIgnoredWhileTheCountDownRuns) {
  makeStore();
  write(VariableNames::m_higestcoins, 1000);
  press(0);
  // Ten frames in, the purchase is made but most of the 50-coin count is still to come, so the
  // presses below land while the store is busy.
  tw.step(10);
  ASSERT_TRUE(store->m_animationrunning);
  press(1);
  press(0);
  press(2);
  for (int i = 0; i < 200 && store->m_animationrunning; ++i) tw.step();
  // Only the first press was paid for: 1000 - 50. A queued or doubled purchase would lower the
  // bank further.
  EXPECT_EQ(bank(), 950);
  EXPECT_EQ(read(VariableNames::m_boostpowerupstatus), 0);
  EXPECT_EQ(read(VariableNames::m_coinmagnetpowerupstatus), -1);
  EXPECT_EQ(read(VariableNames::m_shieldpowerupstatus), -1);
  upgrade(1);
  EXPECT_EQ(read(VariableNames::m_coinmagnetpowerupstatus), 0) << "free again once the count is over";
}

TEST_F(StoreTest, TooFewCoinsOpenThePopUpWhichHoldsTheStoreUntilItHasClosed) {
  makeStore();
  setKind(kKinds[2], 4, 550, 14);
  // One coin short of the 550 asked, the closest case that must still be refused.
  write(VariableNames::m_higestcoins, 549);
  press(2);
  tw.step(2);
  EXPECT_TRUE(backdrop->isActive());
  EXPECT_TRUE(popup->isActive());
  float largest = 0;
  for (int i = 0; i < 30; ++i) {  // 0.5 s
    tw.step();
    largest = std::max(largest, popup->localScale().x);
  }
  // An ease without overshoot would never pass 1, so the largest scale seen on the way tells the
  // two apart; the final scale alone could not.
  EXPECT_GT(largest, 1.02f) << "out-back overshoots";
  EXPECT_FLOAT_EQ(popup->localScale().x, 1);
  EXPECT_EQ(bank(), 549);
  EXPECT_EQ(read(VariableNames::m_shieldpowerupstatus), 4);
  EXPECT_TRUE(prefs->saves.empty());

  // Now there are coins enough for a boost, so only the open pop-up can stop the next press.
  write(VariableNames::m_higestcoins, 5000);
  press(0);
  tw.step(3);
  EXPECT_EQ(read(VariableNames::m_boostpowerupstatus), -1) << "busy while the pop-up shows";

  store->_CloseNotEnoughCoinPopup();
  // The closing is bracketed: still running after 0.1 s, finished by 0.22 s. The store is released
  // when the pop-up is hidden, not when the close is asked for.
  tw.step(6);  // 0.1 s
  EXPECT_TRUE(popup->isActive());
  EXPECT_TRUE(store->m_animationrunning);
  tw.stepSeconds(0.12);
  EXPECT_FALSE(popup->isActive());
  EXPECT_FALSE(backdrop->isActive());
  EXPECT_FLOAT_EQ(popup->localScale().x, 0);
  EXPECT_FALSE(store->m_animationrunning);
  upgrade(0);
  EXPECT_EQ(read(VariableNames::m_boostpowerupstatus), 0);
}

TEST_F(StoreTest, UnknownTypeNumberRedrawsAndFreesTheStore) {
  makeStore();
  write(VariableNames::m_higestcoins, 500);
  countScoreUpdates();
  // 3 is the first number past the known types. It must not charge or save anything, yet must
  // still clear the flag, or the store would stay blocked.
  press(3);
  tw.step(2);
  EXPECT_FALSE(store->m_animationrunning);
  EXPECT_EQ(scoreUpdates, 1);
  EXPECT_EQ(bank(), 500);
  EXPECT_TRUE(prefs->saves.empty());
}

// ---- the bars ----

TEST_F(StoreTest, OpeningEmptiesBarsBeyondEachStatusAtOnceAndFillsTheOthers) {
  makeStore();
  write(VariableNames::m_coinmagnetpowerupstatus, -1);
  write(VariableNames::m_boostpowerupstatus, 2);
  write(VariableNames::m_shieldpowerupstatus, 0);
  for (auto& list : bars)
    for (auto* b : list) b->fillAmount = 0.5f;  // left from some earlier look
  store->_OnOpenPowerupStore();
  EXPECT_EQ(store->m_magnetcount, -1);
  EXPECT_EQ(store->m_boostcount, 2);
  EXPECT_EQ(store->m_sheldcount, 0);
  EXPECT_EQ(fills(1), std::vector<float>(6, 0.0f)) << "no magnet bar, at once";
  // Status 2 keeps bars 0, 1 and 2. No frame has run yet, so their fill has not moved.
  EXPECT_EQ(fills(0), (std::vector<float>{0.5f, 0.5f, 0.5f, 0, 0, 0}));
  EXPECT_EQ(fills(2), (std::vector<float>{0.5f, 0, 0, 0, 0, 0}));
  tw.stepSeconds(1.6);
  EXPECT_EQ(fills(0), (std::vector<float>{1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(fills(2), (std::vector<float>{1, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(logged("MAGNET : -1  BOOST : 2 shield  :0"));
}

TEST_F(StoreTest, OpeningFillsOverOneAndAHalfSecondsOfGameTime) {
  struct Case {
    float timeScale;
    double realSeconds;
    // Equals realSeconds * timeScale / 1.5. At scale 0.5, 1.5 real seconds are 0.75 s of game
    // time, which is half the fill; at scale 0 nothing moves.
    float progress;  // of the 1.5 s fill
  };
  const Case cases[] = {{1, 0.75, 0.5f}, {1, 1.5, 1}, {0.5f, 1.5, 0.5f}, {0.5f, 3, 1}, {0, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("time scale " + std::to_string(c.timeScale) + " after " + std::to_string(c.realSeconds) + " s");
    // A world for each case keeps clock, saves and running fills from leaking into the next one.
    testing_support::TestWorld fresh;
    auto* store = fresh.world().createObject("Store")->add<PowerUpStore>();
    // Must follow the creation of the store, which writes -1 here as part of the starting set.
    fresh.prefs().write(VariableNames::m_boostpowerupstatus, 0);
    auto* bar = fresh.world().createObject("Bar")->add<engine::ui::Image>();
    bar->fillAmount = 0;
    store->m_boostfillers = {bar};
    fresh.clock().setTimeScale(c.timeScale);
    fresh.step();
    store->_OnOpenPowerupStore();
    fresh.stepSeconds(c.realSeconds);
    // A frame is about 0.011 of the fill, so the tolerance absorbs a moment that falls a frame
    // early or late.
    EXPECT_NEAR(bar->fillAmount, engine::evaluate(engine::kDefaultEase, c.progress), 0.03);
  }
}

// The bar an upgrade adds fills over 1 s and the not-enough-coins pop-up grows over 0.5 s with
// out-back easing, both in game time: each case its own time scale and its own moment.
TEST_F(StoreTest, TheNewBarFillsOverOneSecondAndThePopUpGrowsOverHalfASecondOfGameTime) {
  struct Case {
    const char* what;
    float timeScale;
    double realSeconds;  // after the press's purchase frame
    // Equals realSeconds * timeScale divided by the length, 1 s for the bar and 0.5 s for the
    // pop-up. The pop-up at scale 0.5 after 0.5 s has had 0.25 s of game time, so 0.5.
    float progress;      // of the tween
  };
  const Case cases[] = {{"bar", 1, 0.5, 0.5f},    {"bar", 1, 1, 1},      {"bar", 0.5f, 1, 0.5f},
                        {"bar", 0, 1, 0},         {"pop-up", 1, 0.25, 0.5f}, {"pop-up", 1, 0.5, 1},
                        {"pop-up", 0.5f, 0.5, 0.5f}, {"pop-up", 0, 1, 0}};
  for (const Case& c : cases) {
    const bool bar = std::string(c.what) == "bar";
    SCOPED_TRACE(std::string(c.what) + " at time scale " + std::to_string(c.timeScale) + " after " +
                 std::to_string(c.realSeconds) + " s");
    testing_support::TestWorld fresh;
    auto* store = fresh.world().createObject("Store")->add<PowerUpStore>();
    auto* fill = fresh.world().createObject("Bar")->add<engine::ui::Image>();
    fill->fillAmount = 0;
    store->m_boostfillers = {fill};
    engine::SceneObject* popup = fresh.world().createObject("Popup");
    popup->setLocalScale(0.0f);
    popup->setActive(false);
    store->m_notenoughpopup = popup;
    // The bank picks the path: 50 coins just pay for the first upgrade and start the bar, 49 fall
    // one short and open the pop-up.
    fresh.prefs().write(VariableNames::m_higestcoins, bar ? 50 : 49);
    fresh.clock().setTimeScale(c.timeScale);
    fresh.step();
    store->_UnlockPowerUp(0);
    fresh.step(2);  // the two read frames; the purchase, or the pop-up, comes in the second
    fresh.stepSeconds(c.realSeconds);
    if (bar) {
      EXPECT_NEAR(fill->fillAmount, engine::evaluate(engine::kDefaultEase, c.progress), 0.03);
    } else {
      EXPECT_TRUE(popup->isActive());
      // The pop-up's tween is half as long, so one frame is 1/30 of it instead of 1/60, and the
      // tolerance is a little wider.
      EXPECT_NEAR(popup->localScale().x, engine::evaluate(engine::Ease::OutBack, c.progress), 0.04);
    }
  }
}

TEST_F(StoreTest, GoingBackEmptiesEveryBarAtOnceEvenWhileTheyFill) {
  makeStore();
  for (const Kind& k : kKinds) write(k.status, 5);
  store->_OnOpenPowerupStore();
  // A third of a second into a 1.5 s fill. The check on the last bar proves that the fills are
  // running before they are cut short.
  tw.step(20);
  ASSERT_GT(bars[1][5]->fillAmount, 0.0f);
  store->_OnGoingBackfromStore();
  for (int t = 0; t < 3; ++t) EXPECT_EQ(fills(t), std::vector<float>(6, 0.0f)) << kKinds[t].name;
  // Longer than a whole fill, so a tween that was left running would have raised the bars again.
  tw.stepSeconds(2);
  for (int t = 0; t < 3; ++t) EXPECT_EQ(fills(t), std::vector<float>(6, 0.0f)) << "stopped, " << kKinds[t].name;
}

TEST_F(StoreTest, ChargesUsedInPlayShowAsFewerBarsAndTheCostKeepsGrowing) {
  makeStore();
  // Six purchases give cost 650 and duration 16; two used charges bring the status from 5 down to
  // 3.
  setKind(kKinds[0], 3, 650, 16);  // six bought, two used
  write(VariableNames::m_higestcoins, 650);
  store->_OnOpenPowerupStore();
  tw.stepSeconds(1.6);
  EXPECT_EQ(fills(0), (std::vector<float>{1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(costLabel[0]->text, "650");
  upgrade(0);
  EXPECT_EQ(bank(), 0);
  EXPECT_EQ(read(VariableNames::m_boostpowerupstatus), 4);
  EXPECT_EQ(read(VariableNames::m_boostpoweruptime), 18);
  // Status 4 means five full bars. The price and duration still moved on from the sixth purchase,
  // not from the four charges held.
  EXPECT_EQ(fills(0), (std::vector<float>{1, 1, 1, 1, 1, 0}));
}

TEST_F(StoreTest, LogLinesNameCostsStatusesAndTheBank) {
  makeStore();
  // Each power-up gets different numbers, so a value logged under the wrong label would fail. The
  // lines name the magnet first, unlike the type numbers.
  setKind(kKinds[0], 2, 350, 10);
  setKind(kKinds[1], -1, 50, 4);
  setKind(kKinds[2], 0, 150, 6);
  write(VariableNames::m_higestcoins, 500);
  upgrade(1);
  EXPECT_TRUE(logged("MAGNETUNLOCK : 50  BOOSTUNLOCK : 350 shieldUNLOCK  :150"));
  EXPECT_TRUE(logged("MAGNET : -1  BOOST : 2 shield  :0"));
  EXPECT_TRUE(logged("TOTAL COINS : 500"));
  EXPECT_TRUE(logged("MAGNETUNLOCK : 150  BOOSTUNLOCK : 350 shieldUNLOCK  :150")) << "after the upgrade";
}

// ---- the coins video ----

class StoreVideoTest : public StoreTest, public ::testing::WithParamInterface<bool> {};

// Both outcomes close the pop-up and free the store; only a video watched to the end pays.
TEST_P(StoreVideoTest, CoinsVideoPaysFiftyOnlyWhenWatchedToTheEnd) {
  const bool watched = GetParam();
  makeStore();
  readyAdverts();
  write(VariableNames::m_higestcoins, 30);
  press(0);
  // Longer than the 0.5 s growth, so the pop-up is at rest when the video starts.
  tw.stepSeconds(0.6);
  ASSERT_TRUE(popup->isActive());
  LabelProbe* seen = probe(bankLabel);

  store->_Get50Coins();
  EXPECT_TRUE(net->isShowing(net->latest(adnet::AdFormat::Rewarded)));
  finishVideo(watched);
  EXPECT_EQ(bank(), watched ? 80 : 30);
  if (watched) {
    EXPECT_FALSE(tw.prefs().hasUnsavedChanges()) << "the paid coins are on disk at once";
  }
  EXPECT_EQ(logged("GET 50 COINS"), watched);
  EXPECT_EQ(logged("AD HAS BEEN SKIPED"), !watched);
  // Longer than the closing animation, but short of the second that the count waits.
  tw.stepSeconds(0.25);
  EXPECT_FALSE(popup->isActive()) << "the pop-up closes either way";
  EXPECT_FALSE(backdrop->isActive());
  EXPECT_FALSE(store->m_animationrunning);

  tw.stepSeconds(2);
  if (watched) {
    std::vector<std::string> counted = seen->from("30");
    ASSERT_GE(counted.size(), 51u);
    counted.resize(51);
    EXPECT_EQ(counted, countFrom(30, 80));
    const size_t firstFrame = seen->seen.size() - seen->from("30").size();
    // One second is 60 frames; a frame either way is allowed. The index counts from the attachment
    // of the probe, just before the video.
    EXPECT_GE(firstFrame, 59u) << "the count starts a second after the reward";
    EXPECT_LE(firstFrame, 61u);
  } else {
    // This test never opens the page, so the label has no text unless a count writes one.
    EXPECT_TRUE(std::all_of(seen->seen.begin(), seen->seen.end(), [](const std::string& s) { return s.empty(); }))
        << "no count";
  }
}

INSTANTIATE_TEST_SUITE_P(WatchedOrSkipped, StoreVideoTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Watched" : "Skipped"); });

// The count of the paid coins waits a second of real time: a frozen or slowed game does not
// hold it back.
TEST_F(StoreTest, CoinsVideoCountStartsOneSecondOfRealTimeAfterTheRewardAtAnyTimeScale) {
  // At scale 0 a wait in game time would never end, and at 0.5 it would take about 120 frames, so
  // either one would miss the 59 to 61 expected below.
  for (float timeScale : {0.0f, 0.5f}) {
    SCOPED_TRACE("time scale " + std::to_string(timeScale));
    testing_support::TestWorld fresh;
    auto* store = fresh.world().createObject("Store")->add<PowerUpStore>();
    auto* label = fresh.world().createObject("Bank")->add<engine::ui::Label>();
    store->m_totacoinstext = label;
    fresh.prefs().write(VariableNames::m_higestcoins, 30);
    auto* ads = fresh.world().createObject("Ads")->add<game::AdsScript>();
    // Gives the advert script a frame to request its videos; the load completed on the next line
    // must already have been asked for.
    fresh.step();
    ASSERT_TRUE(net->completeLoad(net->latest(adnet::AdFormat::Rewarded)));
    fresh.clock().setTimeScale(timeScale);
    store->_Get50Coins();
    const adnet::AdId ad = net->latest(adnet::AdFormat::Rewarded);
    // The network reports in this order: opened, reward earned, closed. The reward has to arrive
    // before the close for the video to count as watched.
    ASSERT_TRUE(net->open(ad));
    ASSERT_TRUE(net->earnReward(ad, {"coins", 1}));
    ASSERT_TRUE(net->close(ad));
    fresh.step();  // the advert service hands the result over
    ASSERT_TRUE(ads->m_adproperwatched);
    ASSERT_EQ(fresh.prefs().read(VariableNames::m_higestcoins), 80);
    int frames = 0;
    // An empty label means that the count has not begun. The cap of 200 makes a count that never
    // starts fail the upper bound instead of looping forever.
    while (label->text.empty() && frames < 200) {  // the count's first coin
      fresh.step();
      ++frames;
    }
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 61);
  }
}

// A bank at the top of the int range stays there, and its count stops there too.
TEST_F(StoreTest, CoinsVideoOnABankNearTheTopStopsAtIt) {
  makeStore();
  readyAdverts();
  // Adding 50 would pass INT_MAX by 30, so only 20 coins fit and the sum must be limited before it
  // overflows.
  write(VariableNames::m_higestcoins, INT_MAX - 20);
  store->_Get50Coins();
  finishVideo(true);
  EXPECT_EQ(bank(), INT_MAX);
  LabelProbe* seen = probe(bankLabel);
  tw.stepSeconds(2);
  std::vector<std::string> counted = seen->from(std::to_string(INT_MAX - 20));
  // The 20 coins that fit give 21 texts with both ends, which puts the top at index 20.
  ASSERT_GE(counted.size(), 21u);
  EXPECT_EQ(counted[20], std::to_string(INT_MAX));
  EXPECT_EQ(counted.back(), std::to_string(INT_MAX)) << "no step past the top";
}

TEST_F(StoreTest, CoinsVideoButtonDoesNothingWithoutAReadyVideo) {
  makeStore();
  tw.world().createObject("Ads")->add<game::AdsScript>();
  tw.step();  // requested, never loaded
  store->_Get50Coins();
  // The request alone is not enough: without a completed load, no show call may reach the network.
  EXPECT_EQ(net->count(adnet::ScriptedNetwork::CallKind::Show), 0);
}

TEST_F(StoreTest, ResultOfAnotherAdvertKindLeavesTheStoreUntouched) {
  makeStore();
  game::AdsScript* ads = readyAdverts();
  write(VariableNames::m_higestcoins, 30);
  press(0);
  tw.stepSeconds(0.6);
  // Marked as watched on purpose, so that only the kind of the advert can keep the store from
  // paying and closing its pop-up.
  ads->m_adproperwatched = true;
  game::AdsScript::_NotyfyOnAdMeassage(game::AdsScript::m_oncountinue, ads->m_rewardedplacement);
  game::AdsScript::_NotyfyOnAdMeassage(game::AdsScript::m_replay, "Interstial");
  tw.stepSeconds(2);
  EXPECT_EQ(bank(), 30);
  EXPECT_TRUE(popup->isActive());
  EXPECT_TRUE(store->m_animationrunning);
  EXPECT_FALSE(logged("AD HAS BEEN SKIPED"));
}

// ---- the page's buttons ----

TEST_F(StoreTest, ShopButtonsCallTheStoreAsTheSceneSays) {
  makeStore();
  write(VariableNames::m_higestcoins, 10);
  // Builds a button whose object name is call plus argument, for example "_UnlockPowerUp2"; the
  // complaint check below looks for that name.
  auto button = [this](const std::string& call, const std::string& argument) {
    engine::SceneObject* o = tw.world().createObject(call + argument);
    auto* b = o->add<engine::ui::Button>();
    auto* s = new game::ShopButton();
    // Call and argument are set before the script is added, because a bad pair is reported on
    // adding, without a click.
    s->m_call = call;
    s->m_argument = argument;
    // Ownership of the script passes to the object here.
    o->add(std::unique_ptr<engine::Script>(s));
    return b;
  };
  click(*button("_UnlockPowerUp", "2"));
  tw.stepSeconds(0.6);
  EXPECT_TRUE(popup->isActive()) << "a shield upgrade without the coins";
  click(*button("_CloseNotEnoughCoinPopup", ""));
  tw.stepSeconds(0.3);
  EXPECT_FALSE(popup->isActive());

  // Filled by hand, so that the empty bar afterwards proves the click reached the store.
  bars[2][3]->fillAmount = 1;
  click(*button("_OnGoingBackfromStore", ""));
  EXPECT_EQ(bars[2][3]->fillAmount, 0);

  struct Bad {
    const char* call;
    const char* argument;
    const char* complaint;
  };
  // One row for each kind of mistake: a number out of range, a missing argument, an argument where
  // none is taken, and an unknown call.
  const Bad bad[] = {{"_UnlockPowerUp", "3", "expected the power-up type 0, 1 or 2"},
                     {"_UnlockPowerUp", "", "expected the power-up type 0, 1 or 2"},
                     {"_Get50Coins", "1", "_Get50Coins takes none"},
                     {"_BuyEverything", "", "\"_BuyEverything\" is no operation of the shops"}};
  for (const Bad& b : bad) {
    // Restarting the capture drops earlier lines, so the count of one below covers this button
    // alone.
    engine::log::stopCapture();
    engine::log::startCapture();
    button(b.call, b.argument);
    const auto lines = engine::log::captured();
    ASSERT_EQ(lines.size(), 1u) << b.call;
    EXPECT_NE(lines[0].find(b.complaint), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("ShopButton `" + std::string(b.call) + b.argument + "`"), std::string::npos) << lines[0];
  }
}

}  // namespace
}  // namespace economy_test
