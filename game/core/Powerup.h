#pragma once
// Marks a power-up template (boost, magnet or shield pickup); no data and no script.

#include "engine/scene/object.h"

namespace game {

class Powerup : public engine::Script {};

}  // namespace game
