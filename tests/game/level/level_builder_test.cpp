// The level-mode course builder: item counts and template pools by level (at the table's
// boundaries, including its odd rows), the power-up's place and kind, heights as running sums,
// edge placement, one item per frame, the finish line, and the developer key.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "course_fixture.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "game/level/Levelmanager.h"

namespace {

using course_test::Item;
using course_test::json;
using course_test::kHalfWidth;
using course_test::Placement;

class LevelBuilderTest : public course_test::CourseTest {
 protected:
  // A level scene: the builder, the finish line and a screen manager. `level` 0 leaves the
  // level key absent (a first visit).
  game::Levelmanager& build(int level, const std::vector<std::string>& obstacles) {
    if (level > 0) tw.prefs().write(game::VariableNames::m_levelnumber, level);
    adopt(json::array({
        {{"name", "Finish"}, {"position", {0, -50, 0}}},
        {{"name", "Ui"}, {"components", {{{"type", "UiManager"}}}}},
        {{"name", "Builder"},
         {"components",
          {{{"type", "Levelmanager"}, {"m_Obstacles", obstacles}, {"m_powerups", powerupNames()},
            {"m_winline", "Finish"}, {"m_ui", "Ui"}}}}},
    }));
    auto* lm = tw.world().findObject("Builder")->find<game::Levelmanager>();
    EXPECT_NE(lm, nullptr);
    return *lm;
  }
  game::Levelmanager& buildAndFinish(int level, const std::vector<std::string>& obstacles) {
    auto& lm = build(level, obstacles);
    tw.step(lm.m_numberofobstacle + 2);
    return lm;
  }
  float finishY() { return tw.world().findObject("Finish")->position().y; }
};

TEST_F(LevelBuilderTest, FirstVisitSavesLevelOneAndBuildsTwoToFourObstaclesFromTheFirstThree) {
  const auto names = makeObstacles(40, {0, 6, 0, 0});
  std::set<int> counts;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    tw.world().random().seed(seed);
    tw.prefs().eraseAll();
    auto& lm = buildAndFinish(0, names);
    EXPECT_EQ(tw.prefs().read(game::VariableNames::m_levelnumber), 1);
    EXPECT_EQ(lm.m_levelnumber, 1);
    const auto items = placed();
    counts.insert(static_cast<int>(items.size()));
    ASSERT_GE(items.size(), 2u);
    ASSERT_LE(items.size(), 4u);
    for (const Item& i : items) {
      ASSERT_TRUE(isObstacle(i)) << "no power-up in a level this short";
      EXPECT_LT(templateIndex(i), 3);
    }
    EXPECT_FLOAT_EQ(items[0].position.y, 5 + 6) << "level 1's first item stands 5 higher";
    tw.world().clear();
    SetUp();
  }
  EXPECT_EQ(counts, (std::set<int>{2, 3, 4}));
}

TEST_F(LevelBuilderTest, HeightsAreRunningSumsOfEachRoomAndTheFinishIsFourAboveTheLast) {
  // Three templates of different rooms; level 2 adds no extra 5.
  const auto names = makeObstacles(3, {}, {{0, 4, 0, 0}, {0, 5, 0, 0}, {0, 7.5f, 0, 0}});
  const std::map<std::string, float> room{{"T0", 4}, {"T1", 5}, {"T2", 7.5f}};
  for (uint32_t seed : {3u, 4u, 5u}) {
    tw.world().random().seed(seed);
    buildAndFinish(2, names);
    float height = 0;
    const auto items = placed();
    ASSERT_FALSE(items.empty());
    for (const Item& i : items) {
      height += room.at(i.name);
      EXPECT_FLOAT_EQ(i.position.y, height) << i.name;
      EXPECT_TRUE(i.active);
    }
    EXPECT_FLOAT_EQ(finishY(), height + 4);
    tw.world().clear();
    SetUp();
  }
}

// Placement data left at the class's own values: a free obstacle with 6 units of room, its x
// drawn from -1 up to 1 excluded.
TEST_F(LevelBuilderTest, AnObstacleWithTheDefaultPlacementDataIsFreeWithSixUnitsOfRoom) {
  std::string err;
  ASSERT_TRUE(tw.world().templates().make(
      "t_default", json{{"name", "T0"}, {"components", {{{"type", "Obstacle"}}}}}, &err))
      << err;
  std::set<float> xs;
  for (uint32_t seed : {3u, 4u, 5u, 6u}) {
    tw.world().random().seed(seed);
    buildAndFinish(2, {"t_default"});
    float height = 0;
    for (const Item& i : placed()) {
      height += 6;
      EXPECT_FLOAT_EQ(i.position.y, height);
      xs.insert(i.position.x);
    }
    EXPECT_FLOAT_EQ(finishY(), height + 4);
    tw.world().clear();
    SetUp();
  }
  EXPECT_EQ(xs, (std::set<float>{-1, 0}));
}

TEST_F(LevelBuilderTest, PlacesOneItemAtTheEndOfEachFrameAndTheFinishTwoFramesAfterTheLast) {
  const auto names = makeObstacles(10, {0, 6, 0, 0});
  auto& lm = build(12, names);
  const int count = lm.m_numberofobstacle;
  ASSERT_GE(count, 10);
  EXPECT_TRUE(placed().empty()) << "nothing is placed at creation";
  for (int frame = 1; frame <= count; ++frame) {
    tw.step();
    EXPECT_EQ(static_cast<int>(placed().size()), frame);
  }
  const float last = placed().back().position.y;
  tw.step();
  EXPECT_FLOAT_EQ(finishY(), -50) << "the finish line waits one more frame";
  tw.step();
  EXPECT_FLOAT_EQ(finishY(), last + 4);
}

struct CountCase {
  int level;
  int fewest, most;
};

TEST_F(LevelBuilderTest, ItemCountsFollowTheTableOnBothSidesOfEachStep) {
  const auto names = makeObstacles(40);
  auto& lm = build(1, names);
  const CountCase cases[] = {{3, 2, 4},    {4, 5, 9},    {10, 5, 9},   {11, 10, 19}, {45, 35, 44},
                             {46, 45, 49}, {50, 45, 49}, {51, 40, 49}, {60, 40, 49}, {61, 40, 59},
                             {100, 70, 79}, {101, 50, 79}, {500, 50, 79}};
  for (const CountCase& c : cases) {
    lm.m_levelnumber = c.level;
    int fewest = 1000, most = -1;
    for (int draw = 0; draw < 600; ++draw) {
      const int n = lm._GetNumberOfObstacleInLevel();
      EXPECT_EQ(n, lm.m_numberofobstacle);
      fewest = std::min(fewest, n);
      most = std::max(most, n);
    }
    EXPECT_EQ(fewest, c.fewest) << "level " << c.level;
    EXPECT_EQ(most, c.most) << "level " << c.level;
  }
}

struct PoolCase {
  int level;
  int pool;
};

TEST_F(LevelBuilderTest, TemplatePoolsFollowTheTableAndReachTheWholeListFromLevel71) {
  const auto names = makeObstacles(40);
  auto& lm = build(1, names);
  const PoolCase cases[] = {{1, 3},   {5, 3},   {6, 5},   {10, 5},  {11, 7},  {20, 9},  {21, 10},
                            {30, 12}, {31, 15}, {40, 20}, {41, 25}, {45, 25}, {46, 30}, {50, 30},
                            {51, 32}, {60, 32}, {61, 34}, {70, 34}, {71, 40}, {250, 40}};
  for (const PoolCase& c : cases) {
    lm.m_levelnumber = c.level;
    int lowest = 1000, highest = -1;
    for (int draw = 0; draw < 1500; ++draw) {
      const int i = lm._GetRandomNumber();
      EXPECT_EQ(i, lm.m_difficultylevel);
      lowest = std::min(lowest, i);
      highest = std::max(highest, i);
    }
    EXPECT_EQ(lowest, 0) << "level " << c.level;
    EXPECT_EQ(highest, c.pool - 1) << "level " << c.level;
  }
}

TEST_F(LevelBuilderTest, APowerUpTakesOnePlaceFromTheThirdOnOnlyInCoursesOfMoreThanTenItems) {
  // Level 11 draws 10 to 19 items: both sides of the rule.
  const auto names = makeObstacles(10, {0, 6, 0, 0});
  setStatuses(0, 0, 0);
  bool sawTen = false, sawLastPlace = false;
  std::set<int> places;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    tw.world().random().seed(seed);
    setStatuses(0, 0, 0);
    auto& lm = buildAndFinish(11, names);
    const auto items = placed();
    ASSERT_EQ(static_cast<int>(items.size()), lm.m_numberofobstacle);
    std::vector<int> powerups;
    for (size_t i = 0; i < items.size(); ++i)
      if (!isObstacle(items[i])) powerups.push_back(static_cast<int>(i));
    if (items.size() <= 10) {
      sawTen = true;
      EXPECT_TRUE(powerups.empty()) << "seed " << seed;
    } else {
      ASSERT_EQ(powerups.size(), 1u) << "seed " << seed;
      EXPECT_GE(powerups[0], 2);
      EXPECT_EQ(powerups[0], lm.m_powerupnumber);
      places.insert(powerups[0]);
      const size_t at = static_cast<size_t>(powerups[0]);
      EXPECT_FLOAT_EQ(items[at].position.x, 0);
      EXPECT_FLOAT_EQ(items[at].position.y, items[at - 1].position.y + 3) << "3 above the item before";
      if (at == items.size() - 1) {
        sawLastPlace = true;
        EXPECT_FLOAT_EQ(finishY(), items[at].position.y + 4) << "the finish is 4 above a last power-up too";
      }
    }
    tw.world().clear();
    SetUp();
  }
  EXPECT_TRUE(sawTen);
  EXPECT_TRUE(sawLastPlace);
  EXPECT_EQ(*places.begin(), 2);
}

TEST_F(LevelBuilderTest, WithEveryStatusNegativeEveryPlaceIsAnObstacle) {
  const auto names = makeObstacles(10, {0, 6, 0, 0});
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    tw.world().random().seed(seed);
    setStatuses(-1, -1, -1);
    auto& lm = buildAndFinish(16, names);  // 20 to 24 items
    const auto items = placed();
    EXPECT_EQ(static_cast<int>(items.size()), lm.m_numberofobstacle);
    for (const Item& i : items) EXPECT_TRUE(isObstacle(i)) << i.name;
    tw.world().clear();
    SetUp();
  }
}

struct KindCase {
  int boost, magnet, shield;
  std::set<std::string> offered;
};

TEST_F(LevelBuilderTest, OnlyKindsWithAStatusOfZeroOrMoreAreOffered) {
  const auto names = makeObstacles(10, {0, 6, 0, 0});
  const KindCase cases[] = {{0, -1, -1, {"Boost"}},
                            {-1, 3, -1, {"Magnet"}},
                            {-1, -1, 5, {"Shield"}},
                            {2, -1, 0, {"Boost", "Shield"}},
                            {0, 0, 0, {"Boost", "Magnet", "Shield"}}};
  for (const KindCase& c : cases) {
    std::set<std::string> seen;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      tw.world().random().seed(seed);
      setStatuses(c.boost, c.magnet, c.shield);
      buildAndFinish(16, names);
      for (const Item& i : placed())
        if (!isObstacle(i)) seen.insert(i.name);
      tw.world().clear();
      SetUp();
    }
    EXPECT_EQ(seen, c.offered) << c.boost << " " << c.magnet << " " << c.shield;
  }
}

TEST_F(LevelBuilderTest, IdOneStandsAtTheRightEdgeIdTwoAtTheLeftEqualBoundsAtThatXAndOtherIdsStay) {
  struct Case {
    Placement placement;
    float x;
  };
  const Case cases[] = {{{1, 6, -1, 1}, kHalfWidth}, {{2, 6, -1, 1}, -kHalfWidth}, {{0, 6, 2, 2}, 2},
                        {{0, 6, -2, -2}, -2}, {{7, 6, -1, 1}, 0}};
  for (const Case& c : cases) {
    const auto names = makeObstacles(3, c.placement);
    buildAndFinish(2, names);
    for (const Item& i : placed()) {
      EXPECT_FLOAT_EQ(i.position.x, c.x) << "id " << c.placement.id;
      if (c.placement.id == 7) {
        EXPECT_FLOAT_EQ(i.position.y, 1500) << "left where it was spawned";
      }
    }
    tw.world().clear();
    SetUp();
  }
}

TEST_F(LevelBuilderTest, FreeObstaclesTakeWholeNumbersFromTheirRangeUpperBoundExcluded) {
  const auto names = makeObstacles(3, {0, 6, -1, 1});
  std::set<float> xs;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    tw.world().random().seed(seed);
    buildAndFinish(5, names);
    for (const Item& i : placed()) xs.insert(i.position.x);
    tw.world().clear();
    SetUp();
  }
  EXPECT_EQ(xs, (std::set<float>{-1, 0}));
}

TEST_F(LevelBuilderTest, PlacedObstaclesAreCountedForTheRunStatistics) {
  const auto names = makeObstacles(3, {0, 6, 0, 0});
  setStatuses(-1, -1, -1);
  auto& lm = buildAndFinish(7, names);
  EXPECT_EQ(game::RunStats::obstaclesPlaced, lm.m_numberofobstacle);
}

TEST_F(LevelBuilderTest, KeyLSavesTheBuildersLevelNumberOnlyWithDeveloperKeys) {
  const auto names = makeObstacles(3, {0, 6, 0, 0});
  auto& lm = buildAndFinish(4, names);
  const size_t items = placed().size();
  lm.m_levelnumber = 9;
  tw.engine().injectKey("L");
  tw.step(2);
  EXPECT_EQ(tw.prefs().read(game::VariableNames::m_levelnumber), 4) << "developer keys are off";
  tw.input().setDevKeysEnabled(true);
  tw.engine().injectKey("L");
  tw.step(2);
  EXPECT_EQ(tw.prefs().read(game::VariableNames::m_levelnumber), 9);
  EXPECT_EQ(placed().size(), items) << "the course is not rebuilt";
}

TEST_F(LevelBuilderTest, PowerUpAvailabilityIsLoggedAndCached) {
  const auto names = makeObstacles(3);
  auto& lm = build(2, names);
  struct Case {
    int boost, magnet, shield;
    bool available;
  };
  for (const Case& c : {Case{-1, -1, -1, false}, Case{-1, 0, -1, true}, Case{4, -1, -1, true}}) {
    setStatuses(c.boost, c.magnet, c.shield);
    engine::log::startCapture();
    EXPECT_EQ(lm._CheckIfPowerupAvailable(), c.available);
    EXPECT_TRUE(engine::log::contains(c.available ? "poweup available" : "poweup Not available"));
    engine::log::stopCapture();
    EXPECT_EQ(lm.m_boostcount, c.boost);
    EXPECT_EQ(lm.m_magnetcount, c.magnet);
    EXPECT_EQ(lm.m_sheldcount, c.shield);
  }
}

}  // namespace

namespace {

// Bad set-ups are reported when the builder is created, naming the field and the file, and the
// course is still built: draws stay inside a short list, and a template without placement data
// is placed with the class's own defaults (room 6, x from -1 to 0).
TEST_F(LevelBuilderTest, AShortListOrATemplateWithoutPlacementDataIsReportedAndACourseStillBuilt) {
  const auto names = makeObstacles(2, {0, 4, 0, 0});
  std::string err;
  ASSERT_TRUE(tw.world().templates().make("t_bare", json{{"name", "T9"}}, &err)) << err;
  tw.prefs().write(game::VariableNames::m_levelnumber, 80);  // a level that draws from the whole list
  setStatuses(-1, -1, -1);
  engine::log::startCapture();
  adopt(json::array({{{"name", "Builder"},
                      {"components",
                       {{{"type", "Levelmanager"}, {"m_Obstacles", {names[0], names[1], "t_bare"}},
                         {"m_powerups", {"pu_boost"}}}}}}}));
  EXPECT_TRUE(engine::log::contains("template `t_bare`: no Obstacle component on its root (Levelmanager.m_Obstacles[2]): "
                                    "placed with the default placement data"));
  EXPECT_TRUE(engine::log::contains(
      "Levelmanager.m_Obstacles: 3 templates, fewer than the 34 the largest pool draws from: draws stay inside the list"));
  EXPECT_TRUE(engine::log::contains("Levelmanager.m_powerups: 1 templates, expected 3 (boost, coin magnet, shield): "
                                    "power-ups beyond the list are not placed"));
  engine::log::stopCapture();
  auto* lm = tw.world().findObject("Builder")->find<game::Levelmanager>();
  tw.step(lm->m_numberofobstacle + 2);
  const auto items = placed();
  EXPECT_EQ(static_cast<int>(items.size()), lm->m_numberofobstacle);
  std::set<float> bareXs;
  for (const course_test::Item& i : items) {
    EXPECT_LE(templateIndex(i), 9);
    if (i.name == "T9") bareXs.insert(i.position.x);
  }
  for (float x : bareXs) EXPECT_TRUE(x == -1 || x == 0) << x;
}

}  // namespace
