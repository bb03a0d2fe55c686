#include "game/app_hooks.h"

namespace game {

void installAppHooks(engine::Engine& /*engine*/, const AppHooks& /*hooks*/) {
  // The advert switch and the bot are wired here as their classes land.
}

}  // namespace game
