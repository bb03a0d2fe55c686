/*
 * Helpers for building a course: they read which power-up kinds are on offer, check template lists
 * and draw template indexes. The checks only log and return a verdict, so a builder can carry on
 * with a faulty list; the draw is therefore clamped to the list's real length.
 */
#include "game/level/CourseItems.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/save/prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "game/core/Obstacle.h"
#include "game/core/VariableNames.h"

namespace game::course {

bool readPowerupStatuses(engine::World& world, int& magnet, int& boost, int& shield) {
  engine::Prefs& prefs = world.prefs();
  magnet = prefs.read(VariableNames::m_coinmagnetpowerupstatus);
  boost = prefs.read(VariableNames::m_boostpowerupstatus);
  shield = prefs.read(VariableNames::m_shieldpowerupstatus);
  if (magnet < 0 && boost < 0 && shield < 0) {
    engine::log::info("poweup Not available");
    return false;
  }
  engine::log::info("poweup available");
  return true;
}

// Turns the statuses into a dense list to draw from: boost 2, magnet -1, shield 0 gives {0, 2}.
// Draw a position in the list, then use the value found there as the template index. The arguments
// run boost, magnet, shield, while readPowerupStatuses fills magnet, boost, shield; all are ints,
// so the compiler won't catch a swap.
std::vector<int> availablePowerups(int boostStatus, int magnetStatus, int shieldStatus) {
  std::vector<int> kinds;
  if (boostStatus >= 0) kinds.push_back(0);
  if (magnetStatus >= 0) kinds.push_back(1);
  if (shieldStatus >= 0) kinds.push_back(2);
  return kinds;
}

Obstacle* placementOf(engine::SceneObject& obstacle) { return obstacle.find<Obstacle>(); }

namespace {
// Whether a template's root carries a component of `type`, also through the template it is a
// copy of ({"template": "base", "overrides": ...}).
bool rootHasComponent(engine::World& world, const engine::Template& t, const std::string& type, int depth = 0) {
  const nlohmann::json& j = t.json();
  if (auto it = j.find("components"); it != j.end() && it->is_array())
    for (const auto& c : *it)
      if (c.is_object() && c.value("type", "") == type) return true;
  // Only reached when the template's own components lack the type. The depth limit ends the
  // recursion if templates name each other in a circle; a chain still unresolved at depth 8 counts
  // as not having the component.
  if (depth < 8 && j.contains("template") && j["template"].is_string()) {
    auto base = world.templates().load(j["template"].get<std::string>());
    return base && rootHasComponent(world, *base, type, depth + 1);
  }
  return false;
}
}  // namespace

bool checkObstacleTemplates(engine::World& world, const std::vector<engine::TemplateRef>& list,
                            size_t largestPool, const std::string& field) {
  bool ok = true;
  for (size_t i = 0; i < list.size(); ++i) {
    const engine::TemplateRef& t = list[i];
    const std::string where = field + "[" + std::to_string(i) + "]";
    if (!t) {
      engine::log::warn(where + ": no template: the course builder cannot place it");
      ok = false;
    } else if (!rootHasComponent(world, *t, "Obstacle")) {
      engine::log::warn((*t).file() + ": no Obstacle component on its root (" + where +
                        "): placed with the default placement data");
      ok = false;
    }
  }
  // A short list is a warning, not a stop: with 20 templates and a largest pool of 30,
  // drawTemplateIndex draws from the 20.
  if (list.size() < largestPool) {
    engine::log::warn(field + ": " + std::to_string(list.size()) + " templates, fewer than the " +
                      std::to_string(largestPool) + " the largest pool draws from: draws stay inside the list");
    ok = false;
  }
  return ok;
}

bool checkPowerupTemplates(const std::vector<engine::TemplateRef>& list, const std::string& field) {
  bool ok = list.size() == 3;
  if (!ok)
    engine::log::warn(field + ": " + std::to_string(list.size()) +
                      " templates, expected 3 (boost, coin magnet, shield): power-ups beyond the list are not placed");
  for (size_t i = 0; i < list.size(); ++i)
    if (!list[i]) {
      engine::log::warn(field + "[" + std::to_string(i) + "]: no template");
      ok = false;
    }
  return ok;
}

// The upper bound is the smaller of pool and list: pool 30 with 12 templates draws 0 to 11. An
// empty list still gives range(0, 1), hence index 0, so the caller must check for emptiness before
// indexing.
int drawTemplateIndex(engine::World& world, int pool, size_t count) {
  const int usable = std::min(pool, static_cast<int>(count));
  return world.random().range(0, std::max(usable, 1));
}

}  // namespace game::course
