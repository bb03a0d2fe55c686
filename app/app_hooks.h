#pragma once
// What the command line asks of the game, installed once before the first scene loads.

#include "engine/engine.h"

namespace app {

struct AppHooks {
  bool noAds = false;     // --no-ads: every advert off
  bool autoplay = false;  // --autoplay: the bot plays and presses the screens' buttons
};

void installAppHooks(engine::Engine& engine, const AppHooks& hooks);

}  // namespace app
