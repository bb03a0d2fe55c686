#pragma once
// Easing curves as data fields: written by the curve's own name ("Linear", "OutBack",
// "InOutSine", see easing.h), so a designer reads and tunes them as words. An unknown name or a
// value that is not a string fails the load naming the file, object and field.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/motion/easing.h"
#include "engine/scene/fields.h"

namespace engine {

void readField(const nlohmann::json& j, Ease& v, LoadContext& ctx, const std::string& where);

}  // namespace engine
