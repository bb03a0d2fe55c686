#pragma once
// Shared set-up of the course builder tests: the real engine headless, a camera controller
// that reports a view half-width of 3, small obstacle templates built in the test (each root
// named after its index, "T0", "T1"... so a test can tell which template a placed copy came
// from), three power-up templates, and helpers to load a scene from JSON and to read back
// what the builders placed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "game/core/CameraController.h"
#include "game/core/Obstacle.h"
#include "game/core/RunStats.h"
#include "game/core/VariableNames.h"
#include "tests/support/test_world.h"

namespace course_test {

using nlohmann::json;

constexpr float kHalfWidth = 3;

// Placement data of one test template.
struct Placement {
  int id = 0;
  float room = 6;
  int minX = -1, maxX = 1;
};

// A placed item: its name ("T4", "Boost", ...), position and index in placing order.
struct Item {
  std::string name;
  engine::Vec3 position;
  bool active = false;
};

class CourseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneObject* cam = tw.world().createObject("CameraRig");
    camera = cam->add<game::CameraController>();  // no Camera: it keeps the half-width it is given
    camera->m_screenEdgePoint = kHalfWidth;
    makePowerups();
  }

  // `count` templates "t0".."t<count-1>", all with the same placement unless `each` says.
  std::vector<std::string> makeObstacles(size_t count, Placement all = {},
                                         const std::vector<Placement>& each = {}) {
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
      const Placement p = i < each.size() ? each[i] : all;
      const std::string name = "t" + std::to_string(i);
      json t = {{"name", "T" + std::to_string(i)},
                {"components",
                 {{{"type", "Obstacle"},
                   {"m_obstacleid", p.id},
                   {"m_mysafedistance", p.room},
                   {"m_minvaluex", p.minX},
                   {"m_maxvaluex", p.maxX}}}},
                {"children", {{{"name", "Marker"}, {"tag", "genrator"}}}}};
      std::string err;
      EXPECT_TRUE(tw.world().templates().make(name, t, &err)) << err;
      names.push_back(name);
    }
    return names;
  }

  void makePowerups() {
    for (const char* kind : {"Boost", "Magnet", "Shield"}) {
      std::string tag = kind;
      std::transform(tag.begin(), tag.end(), tag.begin(), ::tolower);
      json t = {{"name", kind}, {"tag", tag}, {"components", {{{"type", "Powerup"}}}}};
      std::string err;
      EXPECT_TRUE(tw.world().templates().make(std::string("pu_") + tag, t, &err)) << err;
    }
  }
  static json powerupNames() { return json::array({"pu_boost", "pu_magnet", "pu_shield"}); }

  void setStatuses(int boost, int magnet, int shield) {
    tw.prefs().write(game::VariableNames::m_boostpowerupstatus, boost);
    tw.prefs().write(game::VariableNames::m_coinmagnetpowerupstatus, magnet);
    tw.prefs().write(game::VariableNames::m_shieldpowerupstatus, shield);
  }

  // Brings a scene given as JSON objects to life in this world (outside a frame).
  void adopt(const json& objects) {
    engine::SceneLoader loader(tw.world());
    auto staged = loader.loadSceneJson(json{{"objects", objects}}, "test scene");
    ASSERT_TRUE(staged) << loader.error();
    tw.world().adopt(std::move(*staged));
  }

  // Root objects the builders placed (obstacles "T..", power-ups), lowest first.
  std::vector<Item> placed() {
    std::vector<Item> out;
    for (engine::SceneObject* r : tw.world().roots()) {
      const std::string& n = r->name();
      const bool obstacle = n.size() > 1 && n[0] == 'T' && std::isdigit(static_cast<unsigned char>(n[1]));
      if (obstacle || n == "Boost" || n == "Magnet" || n == "Shield")
        out.push_back({n, r->position(), r->isActive()});
    }
    std::stable_sort(out.begin(), out.end(), [](const Item& a, const Item& b) { return a.position.y < b.position.y; });
    return out;
  }
  static bool isObstacle(const Item& i) { return i.name[0] == 'T'; }
  static int templateIndex(const Item& i) { return std::stoi(i.name.substr(1)); }

  testing_support::TestWorld tw;
  game::CameraController* camera = nullptr;
};

}  // namespace course_test
