/*
 * Attaches an operation to a scene button, or logs why it cannot.
 */
#include "game/core/ButtonCalls.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"

namespace game {

void ButtonCalls::bind(engine::SceneObject& object, const std::string& where, std::function<void()> call,
                       const std::string& error) {
  auto* button = object.find<engine::ui::Button>();
  // Tested before the Button, so a bad name on an object without one logs only the name's error.
  if (!call) engine::log::warn(where + error);
  else if (!button) engine::log::warn(where + "no Button on the object");
  else button->addListener(std::move(call));
}

}  // namespace game
