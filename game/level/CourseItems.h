#pragma once
// What the two course builders share: the power-up kinds a course may offer, the placement
// data of a spawned obstacle, and the check of their template lists when a scene starts.

#include <string>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class Obstacle;

namespace course {

// The power-up kinds with charges (a status of 0 or more), in the builders' order:
// 0 boost, 1 coin magnet, 2 shield. Indexes into a builder's power-up templates.
std::vector<int> availablePowerups(int boostStatus, int magnetStatus, int shieldStatus);

// Reads the three saved power-up statuses into the builder's counts and says whether any
// kind has charges ("poweup available" / "poweup Not available" in the log).
bool readPowerupStatuses(engine::World& world, int& magnet, int& boost, int& shield);

// The Obstacle placement data on a spawned obstacle's root; null when the template has none.
Obstacle* placementOf(engine::SceneObject& obstacle);

// Checks a builder's templates once, at its creation, and logs one line per fault, naming the
// builder's field and the template's file: a missing template, one without Obstacle placement
// data on its root (it is placed with the class's defaults), fewer templates than the largest
// fixed pool (draws are then kept inside the list). Returns true when all is well.
bool checkObstacleTemplates(engine::World& world, const std::vector<engine::TemplateRef>& list,
                            size_t largestPool, const std::string& field);
// Checks the power-up templates: exactly boost, coin magnet and shield.
bool checkPowerupTemplates(const std::vector<engine::TemplateRef>& list, const std::string& field);

// A draw from a pool of `pool` templates, kept inside a list of `count` (0 when empty).
int drawTemplateIndex(engine::World& world, int pool, size_t count);

}  // namespace course
}  // namespace game
