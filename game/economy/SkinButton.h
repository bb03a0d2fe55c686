#pragma once
// Marks a skin's picture in the skin shop. It has no behaviour of its own.

#include "engine/scene/object.h"

namespace game {

class SkinButton : public engine::Script {};

}  // namespace game
