// The obstacle set both course builders draw from (assets/templates/obstacle_NN_*.json, NN the
// order from easiest to hardest): every template in the assets loads; each obstacle carries its
// placement data, a marker, hazards that look like hazards and coins; it fits in its room; and
// it can be passed under every placement the builders give it, from several arrival times,
// with the real character and physics (see course_check.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "course_check.h"
#include "engine/core/assets.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite.h"
#include "game/core/Coin.h"
#include "game/core/EdgeDetactor.h"
#include "game/core/Obstacle.h"
#include "game/level/MovingEffect.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> templateNames(bool courseOnly) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(engine::assets::path("templates"))) {
    const std::string file = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    const std::string name = file.substr(0, file.size() - 5);
    const bool course = name.size() > 12 && name.rfind("obstacle_", 0) == 0 && std::isdigit(name[9]) &&
                        std::isdigit(name[10]) && name[11] == '_';
    if (!courseOnly || course) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> courseSet() { return templateNames(true); }

std::string describe(const course_check::Placement& p) {
  return std::string(p.order == course_check::Builder::Level ? "level" : "endless") + " builder at x " +
         std::to_string(p.x);
}

TEST(ObstacleSet, EveryTemplateInTheAssetsLoadsOrNamesItsFileAndField) {
  testing_support::TestWorld tw;
  const auto names = templateNames(false);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    std::string err;
    EXPECT_TRUE(tw.world().templates().load(name, &err)) << err;
  }
}

TEST(ObstacleSet, HoldsAtLeast34TemplatesNumberedInOrderFromZero) {
  const auto set = courseSet();
  ASSERT_GE(set.size(), 34u) << "the level builder's pool reaches 34 templates";
  for (size_t i = 0; i < set.size(); ++i) {
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "obstacle_%02zu_", i);
    EXPECT_EQ(set[i].rfind(prefix, 0), 0u) << set[i] << ": expected number " << i;
  }
}

// Both builders draw from the whole set, in its order, and place the three power-ups in theirs.
TEST(ObstacleSet, BothScenesBuildersListTheWholeSetInOrderAndThePowerUps) {
  struct Builder {
    const char* scene;
    const char* type;
    const char* list;
  };
  const auto set = courseSet();
  for (const Builder& b : {Builder{"Main", "EndlessManager", "m_obstacleprefabs"},
                           Builder{"Levels", "Levelmanager", "m_Obstacles"}}) {
    SCOPED_TRACE(std::string("assets/scenes/") + b.scene + ".json");
    std::string text;
    ASSERT_TRUE(engine::assets::readFile(engine::assets::path(std::string("scenes/") + b.scene + ".json"), text));
    const nlohmann::json scene = nlohmann::json::parse(text);
    int builders = 0;
    for (const auto& o : scene["objects"])
      for (const auto& c : o.value("components", nlohmann::json::array()))
        if (c.value("type", "") == b.type) {
          ++builders;
          EXPECT_EQ(c.value(b.list, std::vector<std::string>{}), set) << b.list;
          EXPECT_EQ(c.value("m_powerups", std::vector<std::string>{}),
                    (std::vector<std::string>{"powerup_boost", "powerup_magnet", "powerup_shield"}));
        }
    EXPECT_EQ(builders, 1) << b.type;
  }
}

TEST(ObstacleSet, EachObstacleHasPlacementDataAMarkerVisibleHazardsAndCoins) {
  testing_support::TestWorld tw;
  for (const std::string& name : courseSet()) {
    SCOPED_TRACE("assets/templates/" + name + ".json");
    std::string err;
    auto t = tw.world().templates().load(name, &err);
    ASSERT_TRUE(t) << err;
    engine::SceneObject* o = tw.world().spawn(*t, {0, -100, 0}, 0);
    auto* data = o->find<game::Obstacle>();
    ASSERT_NE(data, nullptr) << "no Obstacle placement data on the root";
    EXPECT_TRUE(data->m_obstacleid >= 0 && data->m_obstacleid <= 2) << "m_obstacleid " << data->m_obstacleid;
    EXPECT_GE(data->m_mysafedistance, 3.5f) << "m_mysafedistance";
    if (data->m_obstacleid == 0) {
      EXPECT_LE(data->m_minvaluex, data->m_maxvaluex) << "m_minvaluex, m_maxvaluex";
      EXPECT_GE(data->m_minvaluex, -2) << "m_minvaluex";
      EXPECT_LE(data->m_maxvaluex, 2) << "m_maxvaluex";
    }
    // Parts that find the view's edges themselves are right only on an obstacle at x 0, in both
    // builders (the endless builder enables them before it moves the obstacle).
    bool findsEdges = !o->allBelow<game::EdgeDetactor>(true).empty();
    for (auto* m : o->allBelow<game::MovingEffect>(true)) findsEdges = findsEdges || m->m_cornerobject;
    if (findsEdges) {
      EXPECT_EQ(data->m_obstacleid, 0) << "edge-finding parts need a free obstacle at x 0";
      EXPECT_TRUE(data->m_minvaluex == 0 && data->m_maxvaluex <= 1) << "edge-finding parts need x 0";
    }
    int markers = 0, hazards = 0;
    for (auto* c : o->allBelow<engine::Collider>(true)) {
      engine::SceneObject& part = c->object();
      if (part.hasTag("genrator")) {
        ++markers;
        EXPECT_TRUE(c->isTrigger()) << part.path() << ": a marker is a trigger";
        auto* box = dynamic_cast<engine::BoxCollider*>(c);
        EXPECT_TRUE(box && box->size.x >= 6) << part.path() << ": a marker spans the course";
      } else if (!c->isTrigger()) {
        ++hazards;
        EXPECT_TRUE(part.hasTag("enemy")) << part.path() << ": a solid part that does not kill";
        EXPECT_NE(part.find<engine::Sprite>(), nullptr) << part.path() << ": a hazard must be seen";
      }
    }
    EXPECT_EQ(markers, 1);
    EXPECT_GE(hazards, 1);
    EXPECT_GE(o->allBelow<game::Coin>(true).size(), 1u) << "coins on a good line";
    tw.world().destroy(o);
    tw.step();
  }
}

TEST(ObstacleSet, EachObstacleKeepsItsHazardsInsideItsRoom) {
  for (const std::string& name : courseSet()) {
    SCOPED_TRACE("assets/templates/" + name + ".json");
    for (const auto& p : course_check::placementsOf(name)) {
      const course_check::Extent e = course_check::measure(name, p, 8);
      EXPECT_LE(e.top, 0.35f) << describe(p) << ": hazards reach above the root";
      EXPECT_GE(e.bottom, -e.room + 2.5f) << describe(p) << ": hazards reach into the open air below (room "
                                          << e.room << ")";
    }
  }
}

// The proof, one test per obstacle (so they run side by side). Under the sanitizers, which
// check memory and not the course, it takes a sample: each placement from one of the arrival
// times, a different one from placement to placement and from obstacle to obstacle, so every
// time and every placement is still tried across the set. The ordinary build proves them all.
#ifdef UPDRAFT_SANITIZED
constexpr bool kSampleTheProof = true;
#else
constexpr bool kSampleTheProof = false;
#endif
constexpr float kArrivalTimes[] = {0.0f, 0.7f, 1.45f};

class EveryObstacle : public testing::TestWithParam<std::string> {};

TEST_P(EveryObstacle, CanBePassedUnderEachPlacementFromSeveralArrivalTimes) {
  const std::string& name = GetParam();
  const auto set = courseSet();
  const size_t index = static_cast<size_t>(std::find(set.begin(), set.end(), name) - set.begin());
  const auto placements = course_check::placementsOf(name);
  ASSERT_FALSE(placements.empty()) << name;
  std::printf("%-32s %9s %6s %5s %6s %7s\n", "obstacle", "placement", "start", "taps", "room", "margin");
  for (size_t i = 0; i < placements.size(); ++i) {
    const course_check::Placement& p = placements[i];
    for (size_t t = 0; t < std::size(kArrivalTimes); ++t) {
      if (kSampleTheProof && t != (index + i) % std::size(kArrivalTimes)) continue;
      const float start = kArrivalTimes[t];
      const course_check::Attempt a = course_check::prove(name, p, start);
      EXPECT_TRUE(a.passed) << "assets/templates/" << name << ".json: " << describe(p) << ", first tap after " << start
                            << " s: " << a.why;
      std::printf("%-32s %4s%+4.0f %6.2f %5d %6.2f %7.2f\n", name.c_str(),
                  p.order == course_check::Builder::Level ? "lvl" : "end", p.x, start, a.taps, a.clearance, a.margin);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ObstacleSet, EveryObstacle, testing::ValuesIn(courseSet()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(ObstacleSet, DifficultyRisesAlongTheList) {
  if (kSampleTheProof) GTEST_SKIP() << "a measure of the whole set, taken in the ordinary build; the sample above "
                                       "runs the same simulation under the sanitizers";
  // Three measures per obstacle, over its placements: how much of its lanes and moments let a
  // straight climb through (openness), how wide a safety margin still finds a way through
  // (forgiveness), and how much longer than a free climb the quickest way takes (hold-up).
  const auto set = courseSet();
  std::vector<float> difficulty;
  std::printf("%-32s %8s %8s %8s %10s\n", "obstacle", "open", "margin", "slowdown", "difficulty");
  for (const std::string& name : set) {
    float margin = 1, slow = 0, open = 1;
    for (const auto& p : course_check::placementsOf(name)) {
      margin = std::min(margin, course_check::prove(name, p, 0).margin);
      slow = std::max(slow, course_check::slowdown(name, p, 8, 3.2f));
      open = std::min(open, course_check::openness(name, p));
    }
    const float d = 0.5f * (1 - open) + 0.3f * std::clamp((0.6f - margin) / 0.6f, 0.0f, 1.0f) +
                    0.2f * std::clamp(slow - 1, 0.0f, 1.0f);
    difficulty.push_back(d);
    std::printf("%-32s %8.2f %8.2f %8.2f %10.2f\n", name.c_str(), open, margin, slow, d);
  }
  const size_t third = difficulty.size() / 3;
  const auto mean = [&](size_t from, size_t to) {
    float sum = 0;
    for (size_t i = from; i < to; ++i) sum += difficulty[i];
    return sum / static_cast<float>(to - from);
  };
  const float easy = mean(0, third), middle = mean(third, 2 * third), hard = mean(2 * third, difficulty.size());
  EXPECT_LT(easy + 0.05f, middle) << "the first third should be clearly easier than the middle third";
  EXPECT_LT(middle + 0.05f, hard) << "the middle third should be clearly easier than the last third";
  // The first climb of an endless run and the first levels draw from the first five only.
  for (size_t i = 0; i < 5 && i < set.size(); ++i) EXPECT_LT(difficulty[i], 0.2f) << set[i] << ": a first obstacle";
}

}  // namespace
