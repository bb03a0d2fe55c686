// The endless course builder: the four start-up obstacles half a second of real time after the
// scene starts, template pools by climbed distance on both sides of each step, the spacing
// before and after the first draw, power-ups that come with an obstacle, the edge mapping
// (opposite to the level builder's), testing mode, and the marker that asks for the next item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "course_fixture.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_system.h"
#include "game/core/PlayerController.h"
#include "game/level/EndlessManager.h"

namespace {

using course_test::Item;
using course_test::json;
using course_test::kHalfWidth;
using course_test::Placement;

class EndlessBuilderTest : public course_test::CourseTest {
 protected:
  game::EndlessManager& build(const std::vector<std::string>& obstacles, float start = 0, bool testing = false,
                              const std::string& testingTemplate = "") {
    json builder = {{"type", "EndlessManager"}, {"m_obstacleprefabs", obstacles}, {"m_powerups", powerupNames()},
                    {"m_safedistance", start}, {"m_testingmode", testing}};
    if (!testingTemplate.empty()) builder["m_testingprefab"] = testingTemplate;
    adopt(json::array({{{"name", "Builder"}, {"components", {builder}}}}));
    auto* em = tw.world().findObject("Builder")->find<game::EndlessManager>();
    EXPECT_NE(em, nullptr);
    EXPECT_EQ(game::EndlessManager::Instance.get(), em);
    return *em;
  }
  // Past the start-up: the four first obstacles are placed.
  game::EndlessManager& buildAndStart(const std::vector<std::string>& obstacles, float start = 0) {
    auto& em = build(obstacles, start);
    tw.stepSeconds(0.6);
    return em;
  }
};

TEST_F(EndlessBuilderTest, FourObstaclesFromTheFirstFiveHalfASecondOfRealTimeAfterTheStartEvenPaused) {
  const auto names = makeObstacles(30, {}, {{0, 4, 0, 0}, {0, 5, 0, 0}, {0, 6, 0, 0}, {0, 7, 0, 0}, {0, 8, 0, 0}});
  const std::map<std::string, float> room{{"T0", 4}, {"T1", 5}, {"T2", 6}, {"T3", 7}, {"T4", 8}};
  for (float timeScale : {1.0f, 0.0f}) {
    const int placedBefore = game::RunStats::obstaclesPlaced;
    tw.clock().setTimeScale(timeScale);
    build(names, 10);
    tw.stepSeconds(0.45);
    EXPECT_TRUE(placed().empty()) << "time scale " << timeScale;
    tw.stepSeconds(0.1);
    const auto items = placed();
    ASSERT_EQ(items.size(), 4u) << "time scale " << timeScale;
    float height = 10;  // the scene's starting height
    for (const Item& i : items) {
      EXPECT_LT(templateIndex(i), 5);
      height += room.at(i.name) + 2;
      EXPECT_FLOAT_EQ(i.position.y, height) << "its own room plus 2 above the one before";
      EXPECT_TRUE(i.active);
    }
    EXPECT_EQ(game::RunStats::obstaclesPlaced, placedBefore + 4);
    tw.world().clear();
    SetUp();
  }
}

struct PoolCase {
  float distance;
  int pool;
};

TEST_F(EndlessBuilderTest, TemplatePoolsFollowTheClimbedDistanceOfTheRequestTruncated) {
  auto& em = build(makeObstacles(36, {0, 1, 0, 0}));
  const PoolCase cases[] = {{0, 5},   {15, 5},  {15.9f, 5}, {16, 8},  {20, 8},  {21, 15}, {40.99f, 15},
                            {41, 17}, {50, 17}, {51, 20},   {60, 20}, {61, 25}, {70, 25}, {71, 27},
                            {80, 27}, {81, 30}, {90, 30},   {91, 36}, {400, 36}};
  for (const PoolCase& c : cases) {
    em._GenrateObstacle(c.distance);  // the request sets the distance the draws use
    EXPECT_EQ(em.m_playerdistance, static_cast<int>(c.distance));
    std::set<int> drawn{em.m_randomnumber};
    for (int draw = 0; draw < 800; ++draw) drawn.insert(em._GetRandomObstacleNumber());
    EXPECT_EQ(*drawn.begin(), 0) << "distance " << c.distance;
    EXPECT_EQ(*drawn.rbegin(), c.pool - 1) << "distance " << c.distance;
  }
}

TEST_F(EndlessBuilderTest, SpacingIsZeroUntilTheFirstDrawThenTwo) {
  const auto names = makeObstacles(5, {0, 3, 0, 0});
  auto& em = build(names, 1);
  EXPECT_FLOAT_EQ(em.m_spacingoffset, 0);
  em._GenrateObstacle(0);
  EXPECT_FLOAT_EQ(em.m_spacingoffset, 2);
  EXPECT_FLOAT_EQ(placed().back().position.y, 1 + 3 + 2);
  em._GenrateObstacle(0);
  EXPECT_FLOAT_EQ(placed().back().position.y, 1 + 3 + 2 + 3 + 2);
}

TEST_F(EndlessBuilderTest, TestingModePlacesOnlyTheTestingTemplateWithoutTheSpacing) {
  makeObstacles(5, {0, 3, 0, 0});
  // The testing template: a different name and room.
  std::string err;
  ASSERT_TRUE(tw.world().templates().make(
      "t_testing", json{{"name", "T99"}, {"components", {{{"type", "Obstacle"}, {"m_mysafedistance", 4}, {"m_minvaluex", 1}, {"m_maxvaluex", 2}}}}},
      &err))
      << err;
  auto& em = build({"t0", "t1", "t2", "t3", "t4"}, 2, true, "t_testing");
  tw.stepSeconds(0.6);
  const auto items = placed();
  ASSERT_EQ(items.size(), 4u);
  float height = 2;
  for (const Item& i : items) {
    EXPECT_EQ(i.name, "T99");
    height += 4;
    EXPECT_FLOAT_EQ(i.position.y, height) << "no spacing offset before any regular draw";
    EXPECT_FLOAT_EQ(i.position.x, 1);
  }
  EXPECT_FLOAT_EQ(em.m_spacingoffset, 0);
}

TEST_F(EndlessBuilderTest, IdTwoStandsAtTheRightEdgeAndIdOneAtTheLeftOppositeToTheLevelBuilder) {
  struct Case {
    Placement placement;
    float x;
  };
  const Case cases[] = {{{2, 6, -1, 1}, kHalfWidth}, {{1, 6, -1, 1}, -kHalfWidth}, {{0, 6, 1, 1}, 1}};
  for (const Case& c : cases) {
    buildAndStart(makeObstacles(5, c.placement));
    const auto items = placed();
    ASSERT_EQ(items.size(), 4u);
    for (const Item& i : items) EXPECT_FLOAT_EQ(i.position.x, c.x) << "id " << c.placement.id;
    tw.world().clear();
    SetUp();
  }
}

TEST_F(EndlessBuilderTest, ARaisedFlagWithOnlyTheShieldAvailablePlacesAShieldThreeAboveWithTheObstacleAndLowersTheFlag) {
  auto& em = buildAndStart(makeObstacles(5, {0, 6, 0, 0}), 0);
  const float top = placed().back().position.y;
  setStatuses(-1, -1, 0);
  em.m_poweruptime = true;
  em._GenrateObstacle(5);
  const auto items = placed();
  ASSERT_EQ(items.size(), 6u);
  const Item& shield = items[4];
  EXPECT_EQ(shield.name, "Shield");
  EXPECT_FLOAT_EQ(shield.position.x, 0);
  EXPECT_FLOAT_EQ(shield.position.y, top + 3);
  EXPECT_TRUE(shield.active);
  EXPECT_TRUE(isObstacle(items.back())) << "the request's obstacle comes with it";
  EXPECT_FLOAT_EQ(items.back().position.y, top + 3 + 6 + 2) << "its own room plus 2 above the shield";
  EXPECT_FALSE(em.m_poweruptime);
  EXPECT_EQ(game::RunStats::obstaclesPlaced, 5);
  em._GenrateObstacle(5);
  EXPECT_EQ(placed().size(), 7u) << "the next request: an obstacle alone";
  EXPECT_TRUE(isObstacle(placed().back()));
}

TEST_F(EndlessBuilderTest, WithTheFlagRaisedAndNoKindAvailableObstaclesComeAndTheFlagStays) {
  auto& em = buildAndStart(makeObstacles(5, {0, 6, 0, 0}), 0);
  setStatuses(-1, -1, -1);
  em.m_poweruptime = true;
  for (int i = 0; i < 3; ++i) em._GenrateObstacle(0);
  for (const Item& i : placed()) EXPECT_TRUE(isObstacle(i));
  EXPECT_TRUE(em.m_poweruptime);
  setStatuses(-1, 0, -1);
  em._GenrateObstacle(0);
  const auto items = placed();
  EXPECT_EQ(items[items.size() - 2].name, "Magnet");
  EXPECT_TRUE(isObstacle(items.back()));
  EXPECT_FALSE(em.m_poweruptime);
}

TEST_F(EndlessBuilderTest, PowerUpKindsAreDrawnOnlyAmongThoseWithCharges) {
  auto& em = buildAndStart(makeObstacles(5, {0, 6, 0, 0}), 0);
  setStatuses(0, -1, 2);
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    em.m_poweruptime = true;
    em._GenrateObstacle(0);
    const auto items = placed();
    seen.insert(items[items.size() - 2].name);  // the power-up, below the request's obstacle
  }
  EXPECT_EQ(seen, (std::set<std::string>{"Boost", "Shield"}));
}

TEST_F(EndlessBuilderTest, ALaterBuilderTakesThePlaceOfAnEarlierOne) {
  const auto names = makeObstacles(5);
  build(names);
  auto* first = game::EndlessManager::Instance.get();
  adopt(json::array({{{"name", "Second"}, {"components", {{{"type", "EndlessManager"}, {"m_obstacleprefabs", names}}}}}}));
  EXPECT_NE(game::EndlessManager::Instance.get(), first);
  EXPECT_EQ(game::EndlessManager::Instance->object().name(), "Second");
}

TEST_F(EndlessBuilderTest, TouchingAMarkerAsksForOneMoreItemWithTheClimbedDistance) {
  const auto names = makeObstacles(30, {0, 6, 0, 0});
  buildAndStart(names);
  // A character of the core tests, touching the first obstacle's marker.
  std::string err;
  auto player = tw.world().templates().make(
      "marker_player",
      json::parse(R"({"name": "Player", "tag": "Player",
        "components": [{"type": "Body", "gravityScale": 0}, {"type": "CircleCollider", "radius": 0.3},
                       {"type": "PlayerController", "m_touchcontrol": true}]})"),
      &err);
  ASSERT_TRUE(player) << err;
  auto* p = tw.world().spawn(*player, {0, 0, 0})->find<game::PlayerController>();
  engine::SceneObject* first = nullptr;
  for (engine::SceneObject* r : tw.world().roots())
    if (r->name() == "T" + std::to_string(course_test::CourseTest::templateIndex(placed()[0]))) first = r;
  ASSERT_NE(first, nullptr);
  engine::SceneObject* marker = first->findChild("Marker");
  auto* trigger = marker->add<engine::BoxCollider>();
  trigger->setTrigger(true);
  p->m_distance = 42.7f;
  p->onTrigger(*trigger);
  EXPECT_EQ(placed().size(), 5u);
  EXPECT_EQ(game::EndlessManager::Instance->m_playerdistance, 42);
}

}  // namespace

namespace {

// The real scene "Main", an endless run started from the menu's play button, and the course
// its builder grows as the character passes the obstacles' markers one after another.
class EndlessCourseInMainTest : public ::testing::Test {
 protected:
  void SetUp() override { game::RunStats::reset(); }
  // Active objects below the roots with `tag` and a collider: the markers, or the pickups.
  std::vector<engine::SceneObject*> tagged(const std::string& tag) {
    std::vector<engine::SceneObject*> out;
    std::vector<engine::SceneObject*> stack(tw.world().roots().begin(), tw.world().roots().end());
    while (!stack.empty()) {
      engine::SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->isActiveInTree()) continue;
      for (auto* c : o->children()) stack.push_back(c);
      if (o->hasTag(tag) && o->find<engine::Collider>()) out.push_back(o);
    }
    return out;
  }
  testing_support::TestWorld tw;
};

// Each power-up comes with the next obstacle, so every marker passed adds one obstacle and the
// course stays four obstacles ahead of the character however many power-ups the run has had.
TEST_F(EndlessCourseInMainTest, TheCourseStaysFourObstaclesAheadThroughARunWithTenPowerUps) {
  tw.prefs().write(game::VariableNames::m_gamemode, 1);
  tw.prefs().write(game::VariableNames::m_instructiondone, 1);
  ASSERT_TRUE(tw.world().loadSceneNow("Main"));
  for (const std::string& key : {game::VariableNames::m_boostpowerupstatus, game::VariableNames::m_coinmagnetpowerupstatus,
                                 game::VariableNames::m_shieldpowerupstatus})
    tw.prefs().write(key, 5);  // every kind held, so each raised flag places one
  tw.step(3);
  const auto play = engine::ui::buttonTapPoint(tw.world(), "PlayButton");
  ASSERT_TRUE(play);
  tw.tap(*play);
  tw.step(2);
  tw.stepSeconds(0.6);
  game::PlayerController* p = game::PlayerController::Instance.get();
  game::EndlessManager* builder = game::EndlessManager::Instance.get();
  ASSERT_TRUE(p && builder);

  std::set<engine::SceneObject*> passed;
  int powerups = 0;
  for (int marker = 0; marker < 14; ++marker) {
    std::vector<engine::SceneObject*> ahead;
    for (engine::SceneObject* m : tagged("genrator"))
      if (!passed.count(m)) ahead.push_back(m);
    ASSERT_EQ(ahead.size(), 4u) << "obstacles ahead after " << marker << " markers and " << powerups << " power-ups";
    engine::SceneObject* next = *std::min_element(ahead.begin(), ahead.end(), [](auto* a, auto* b) {
      return a->position().y < b->position().y;
    });
    // The character climbs to it; on most markers its power-up timer has run out.
    p->m_distance = std::trunc(next->position().y);
    const bool timerRanOut = marker % 7 < 5;
    if (timerRanOut) builder->m_poweruptime = true;
    passed.insert(next);
    p->onTrigger(*next->find<engine::Collider>());
    tw.step();
    if (timerRanOut) ++powerups;
  }
  EXPECT_EQ(powerups, 10);
  EXPECT_EQ(tagged("boost").size() + tagged("magnet").size() + tagged("shield").size(), 10u) << "each one placed";
  EXPECT_EQ(game::RunStats::obstaclesPlaced, 4 + 14) << "one obstacle for every marker";
}

}  // namespace
