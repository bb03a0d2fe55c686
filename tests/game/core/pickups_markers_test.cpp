// Coins and the magnet, the finish line, the marker remover.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/prefs.h"
#include "game/core/Coin.h"
#include "game/core/Destructor.h"
#include "game/core/VariableNames.h"
#include "game/core/WinLine.h"
#include "game/level/EndlessManager.h"

using core_test::kFrame;
using engine::Vec3;

namespace {

class PickupsMarkersTest : public core_test::CoreTest {
 protected:
  game::Coin& makeCoin(Vec3 at, bool active = true) {
    engine::GameObject* o = tw.world().createObject("Coin");
    o->setTag("coin");
    o->setPosition(at);
    o->setActive(active);
    return *o->addComponent<game::Coin>();
  }
};

TEST_F(PickupsMarkersTest, CollectorCoinWaitsOutsideFourUnitsThenFliesAtTen) {
  auto& p = spawnPlayer({0, 0, 0});
  auto& coin = makeCoin({0, 5, 0});
  game::GameManager::_NotyfyOnMagnetCoinStarts();
  EXPECT_TRUE(coin.m_coincollector);
  tw.stepSeconds(6);  // long after the magnet window: still a collector, still waiting
  EXPECT_FLOAT_EQ(coin.gameObject().position().y, 5);
  EXPECT_FALSE(coin.m_move);

  p.gameObject().setPosition({0, 1.1f, 0});  // 3.9 away
  tw.step();
  EXPECT_TRUE(coin.m_move);
  EXPECT_NEAR(coin.gameObject().position().y, 5 - 10 * kFrame, 1e-4f);
  tw.step();
  EXPECT_NEAR(coin.gameObject().position().y, 5 - 20 * kFrame, 1e-4f);
  p.gameObject().setPosition({0, 20, 0});  // flying coins keep flying, however far
  tw.step();
  EXPECT_NEAR(coin.gameObject().position().y, 5 - 10 * kFrame, 1e-4f);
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
  hub->_CoinAttractor();
  EXPECT_FALSE(makeCoin({0, 8, 0}).m_coincollector) << "level mode: a new coin is not touched";

  engine::GameObject* builder = tw.world().createObject("Endless");
  game::EndlessManager::Instance = builder->addComponent<game::EndlessManager>();
  EXPECT_TRUE(makeCoin({0, 8, 0}).m_coincollector);
  tw.stepSeconds(5.1);
  EXPECT_FALSE(makeCoin({0, 8, 0}).m_coincollector) << "the window has closed";
}

TEST_F(PickupsMarkersTest, CoinContactCountsItOnceAndReportsItsPosition) {
  auto& p = spawnPlayer();
  engine::Vec2 reported{-1, -1};
  game::GameManager::e_starcollected.subscribe(this, [&](engine::Vec2 pos) { reported = pos; });
  auto& coin = makeCollider<engine::CircleCollider2D>("Coin", "coin", true, {1.5f, 2.5f, 0});
  touchTrigger(p, coin);
  game::GameManager::e_starcollected.unsubscribe(this);
  EXPECT_FALSE(coin.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(reported.x, 1.5f);
  EXPECT_FLOAT_EQ(reported.y, 2.5f);
}

TEST_F(PickupsMarkersTest, FinishLineSavesTheNextLevelAtOnce) {
  auto& p = spawnPlayer({0, 30, 0});
  engine::prefs().setInt(game::VariableNames::m_levelnumber, 3);
  engine::prefs().save();
  engine::GameObject* line = tw.world().createObject("WinLine");
  engine::GameObject* confetti = tw.world().createObject("Confetti", line);
  confetti->setActive(false);
  auto* win = line->addComponent<game::WinLine>();
  win->m_confeti = confetti;

  win->onTriggerEnter2D(makeCollider("Coin", "coin", true));  // only the character counts
  EXPECT_EQ(engine::prefs().getInt(game::VariableNames::m_levelnumber), 3);

  win->onTriggerEnter2D(*p.getComponent<engine::Collider2D>());
  EXPECT_EQ(engine::prefs().getInt(game::VariableNames::m_levelnumber), 4);
  EXPECT_FALSE(engine::prefs().hasUnsavedChanges()) << "saved before any screen shows";
  EXPECT_FALSE(p.gameObject().activeSelf());
  EXPECT_TRUE(confetti->activeSelf());
}

TEST_F(PickupsMarkersTest, MarkerRemoverTakesTheMarkerNotItsObstacle) {
  engine::GameObject* obstacle = tw.world().createObject("Obstacle");
  auto& marker = makeCollider("Marker", "genrator", true, {0, 4, 0}, obstacle);
  auto& part = makeCollider("Part", "enemy", false, {0, 4, 0}, obstacle);
  engine::Ref<engine::GameObject> markerRef(&marker.gameObject());
  auto* remover = tw.world().createObject("Destructor")->addComponent<game::Destructor>();
  remover->onTriggerEnter2D(part);
  remover->onTriggerEnter2D(marker);
  tw.step();
  EXPECT_FALSE(markerRef);
  EXPECT_TRUE(obstacle->activeSelf());
  EXPECT_TRUE(part.gameObject().activeSelf());
}

TEST_F(PickupsMarkersTest, BoostThroughAMarkerAsksForTheNextObstacleThenRemovesItsObstacle) {
  auto& p = spawnPlayer();
  engine::GameObject* builder = tw.world().createObject("Endless");
  game::EndlessManager::Instance = builder->addComponent<game::EndlessManager>();
  engine::GameObject* obstacle = tw.world().createObject("Obstacle");
  engine::Ref<engine::GameObject> obstacleRef(obstacle);
  auto& marker = makeCollider("Marker", "genrator", true, {0, 4, 0}, obstacle);
  touchTrigger(p, marker);
  tw.step();
  EXPECT_TRUE(obstacleRef) << "without a boost the obstacle stays";
  touchTrigger(p, makeCollider("Boost", "boost", true));
  touchTrigger(p, marker);
  tw.step();
  EXPECT_FALSE(obstacleRef);
}

}  // namespace
