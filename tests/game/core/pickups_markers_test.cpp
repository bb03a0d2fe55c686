// Coins and the magnet, the finish line, the marker remover.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "game/core/RunStats.h"
#include "engine/save/prefs.h"
#include "game/core/Coin.h"
#include "game/core/Destructor.h"
#include "game/core/VariableNames.h"
#include "game/core/WinLine.h"
#include "game/level/EndlessManager.h"

using core_test::kFrame;
using engine::Vec3;

namespace {

// Checks how coins, the finish line and spent obstacle markers react to the character, without
// waiting for real physics contacts. Tests build bare objects in a small test world, then either
// call the game hub and the trigger handlers directly or hand the character a contact through
// touchTrigger. Frames are stepped by hand, so a coin's flight can be compared frame by frame. The
// hub's magnet window, the EndlessManager instance and the obstacle count are shared state, so the
// order of setup, call and step matters in each test.
class PickupsMarkersTest : public core_test::CoreTest {
 protected:
  // Position and active state are set before the Coin is added, so the component finds them final
  // from its first moment. The world owns the object, and the reference holds only until that
  // object is destroyed.
  game::Coin& makeCoin(Vec3 at, bool active = true) {
    engine::SceneObject* o = tw.world().createObject("Coin");
    o->setTag("coin");
    o->setPosition(at);
    o->setActive(active);
    return *o->add<game::Coin>();
  }
};

TEST_F(PickupsMarkersTest, CollectorCoinWaitsOutsideFourUnitsThenFliesAtTen) {
  auto& p = spawnPlayer({0, 0, 0});
  auto& coin = makeCoin({0, 5, 0});
  game::GameManager::_NotyfyOnMagnetCoinStarts();
  EXPECT_TRUE(coin.m_coincollector);
  tw.stepSeconds(6);  // long after the magnet window: still a collector, still waiting
  EXPECT_FLOAT_EQ(coin.object().position().y, 5);
  EXPECT_FALSE(coin.m_move);

  p.object().setPosition({0, 1.1f, 0});  // 3.9 away
  tw.step();
  EXPECT_TRUE(coin.m_move);
  EXPECT_NEAR(coin.object().position().y, 5 - 10 * kFrame, 1e-4f);
  tw.step();
  EXPECT_NEAR(coin.object().position().y, 5 - 20 * kFrame, 1e-4f);
  p.object().setPosition({0, 20, 0});  // flying coins keep flying, however far
  tw.step();
  // The character is now above the coin, so the third frame undoes the second: 5 - 20 frames'
  // worth + 10 gives 5 - 10 again. The target is followed anew, not fixed at take-off.
  EXPECT_NEAR(coin.object().position().y, 5 - 10 * kFrame, 1e-4f);
}

// A collector starts flying only strictly inside four units of the character, measured in the
// plane: at four units exactly it still waits.
TEST_F(PickupsMarkersTest, CollectorCoinFliesOnlyStrictlyWithinFourUnits) {
  auto& p = spawnPlayer({0, 0, 0});
  struct Case {
    Vec3 coin;  // the character at the origin
    bool flies;
  };
  // {-4, 0, 3} and {-3.9, 0, 5} show that depth is left out: their plane distances are 4 and 3.9,
  // so only the second flies. {2.4, 3, 0} is about 3.84 away, which shows that the distance is a
  // straight line and not a sum of the sides.
  const Case cases[] = {{{0, 4.2f, 0}, false}, {{0, 4, 0}, false},    {{-4, 0, 3}, false},
                        {{0, 3.9f, 0}, true},  {{2.4f, 3, 0}, true},  {{-3.9f, 0, 5}, true}};
  for (const Case& c : cases) {
    auto& coin = makeCoin(c.coin);
    // Called again for each coin, after it exists: in level mode the call marks the coins present,
    // and one made later would stay unmarked.
    game::GameManager::_NotyfyOnMagnetCoinStarts();
    tw.step();
    EXPECT_EQ(coin.m_move, c.flies) << c.coin.x << ", " << c.coin.y << ", " << c.coin.z;
    EXPECT_FLOAT_EQ(coin.object().position().z, c.flies ? 0 : c.coin.z) << "a flying coin moves in the plane z = 0";
    tw.world().destroy(&coin.object());
    tw.step();
  }
  // Without a tap the character hovers, so each case was measured from the origin.
  EXPECT_FLOAT_EQ(p.object().position().y, 0);
}

TEST_F(PickupsMarkersTest, MagnetReachesEnabledCoinsOnly) {
  spawnPlayer();
  auto& enabled = makeCoin({0, 8, 0});
  auto& disabled = makeCoin({0, 9, 0}, false);
  game::GameManager::_NotyfyOnMagnetCoinStarts();
  EXPECT_TRUE(enabled.m_coincollector);
  EXPECT_FALSE(disabled.m_coincollector);
  EXPECT_TRUE(hub->m_magnetcoinactivate);
}

TEST_F(PickupsMarkersTest, CoinsEnabledDuringTheWindowAreCollectorsInEndlessModeOnly) {
  spawnPlayer();
  // Opens the five-second window once. No frame passes before the endless builder is set up, so
  // both modes are tried within the same window.
  hub->_CoinAttractor();
  EXPECT_FALSE(makeCoin({0, 8, 0}).m_coincollector) << "level mode: a new coin is not touched";

  engine::SceneObject* builder = tw.world().createObject("Endless");
  // Having an Instance is what makes the difference here: from now on a new coin becomes a
  // collector while the window is open.
  game::EndlessManager::Instance = builder->add<game::EndlessManager>();
  // Something to place: the count is of obstacles placed.
  game::EndlessManager::Instance->m_obstacleprefabs = {
      engine::TemplateRef{"obstacle_gate", tw.world().templates().load("obstacle_gate")}};
  game::Coin& early = makeCoin({0, 3, 0});
  EXPECT_TRUE(early.m_coincollector);
  tw.step();
  EXPECT_TRUE(early.m_move) << "a collector from the start flies once within four units";
  tw.stepSeconds(5.1);
  EXPECT_FALSE(makeCoin({0, 8, 0}).m_coincollector) << "the window has closed";
}

TEST_F(PickupsMarkersTest, CoinContactCountsItOnceAndReportsItsPosition) {
  auto& p = spawnPlayer();
  // Starts at a value no coin here has, so an event that never arrives fails the checks below.
  engine::Vec2 reported{-1, -1};
  game::GameManager::e_starcollected.subscribe(this, [&](engine::Vec2 pos) { reported = pos; });
  auto& coin = makeCollider<engine::CircleCollider>("Coin", "coin", true, {1.5f, 2.5f, 0});
  touchTrigger(p, coin);
  // The event outlives this test, while the handler refers to a local variable, so it must be
  // removed before the test returns.
  game::GameManager::e_starcollected.unsubscribe(this);
  EXPECT_FALSE(coin.object().isActive());
  EXPECT_FLOAT_EQ(reported.x, 1.5f);
  EXPECT_FLOAT_EQ(reported.y, 2.5f);
}

TEST_F(PickupsMarkersTest, FinishLineSavesTheNextLevelAtOnce) {
  auto& p = spawnPlayer({0, 30, 0});
  tw.prefs().write(game::VariableNames::m_levelnumber, 3);
  // Saved now so that the later check for unsaved changes can only be about the finish line's own
  // write.
  tw.prefs().save();
  engine::SceneObject* line = tw.world().createObject("WinLine");
  engine::SceneObject* confetti = tw.world().createObject("Confetti", line);
  confetti->setActive(false);
  auto* win = line->add<game::WinLine>();
  win->m_confeti = confetti;

  win->onTrigger(makeCollider("Coin", "coin", true));  // only the character counts
  EXPECT_EQ(tw.prefs().read(game::VariableNames::m_levelnumber), 3);

  win->onTrigger(*p.find<engine::Collider>());
  EXPECT_EQ(tw.prefs().read(game::VariableNames::m_levelnumber), 4);
  EXPECT_FALSE(tw.prefs().hasUnsavedChanges()) << "saved before any screen shows";
  EXPECT_FALSE(p.object().isActive());
  EXPECT_TRUE(confetti->isActive());
}

TEST_F(PickupsMarkersTest, MarkerRemoverTakesTheMarkerNotItsObstacle) {
  engine::SceneObject* obstacle = tw.world().createObject("Obstacle");
  auto& marker = makeCollider("Marker", "genrator", true, {0, 4, 0}, obstacle);
  auto& part = makeCollider("Part", "enemy", false, {0, 4, 0}, obstacle);
  // A Ref turns false once its object is destroyed, which a plain pointer could not show.
  engine::Ref<engine::SceneObject> markerRef(&marker.object());
  auto* remover = tw.world().createObject("Destructor")->add<game::Destructor>();
  remover->onTrigger(part);
  remover->onTrigger(marker);
  tw.step();
  EXPECT_FALSE(markerRef);
  EXPECT_TRUE(obstacle->isActive());
  EXPECT_TRUE(part.object().isActive());
}

TEST_F(PickupsMarkersTest, BoostThroughAMarkerAsksForTheNextObstacleThenRemovesItsObstacle) {
  auto& p = spawnPlayer();
  engine::SceneObject* builder = tw.world().createObject("Endless");
  game::EndlessManager::Instance = builder->add<game::EndlessManager>();
  // Something to place: the count is of obstacles placed.
  game::EndlessManager::Instance->m_obstacleprefabs = {
      engine::TemplateRef{"obstacle_gate", tw.world().templates().load("obstacle_gate")}};
  engine::SceneObject* obstacle = tw.world().createObject("Obstacle");
  engine::Ref<engine::SceneObject> obstacleRef(obstacle);
  auto& marker = makeCollider("Marker", "genrator", true, {0, 4, 0}, obstacle);
  // The count is shared by the whole program, so the checks compare against its value here and not
  // against zero.
  const int asked = game::RunStats::obstaclesPlaced;
  touchTrigger(p, marker);
  tw.step();
  EXPECT_EQ(game::RunStats::obstaclesPlaced, asked + 1) << "the builder is asked for the next obstacle";
  EXPECT_TRUE(obstacleRef) << "without a boost the obstacle stays";
  touchTrigger(p, makeCollider("Boost", "boost", true));
  // The same marker is touched a second time and asks again, so a first pass without a boost does
  // not use it up.
  touchTrigger(p, marker);
  tw.step();
  EXPECT_EQ(game::RunStats::obstaclesPlaced, asked + 2) << "a boost asks too";
  EXPECT_FALSE(obstacleRef) << "and removes the obstacle it passes";
}

}  // namespace
