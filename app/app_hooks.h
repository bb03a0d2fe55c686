#pragma once
// What the command line asks of the game, installed once before the first scene loads.

#include <cstdint>

#include "engine/engine.h"

namespace app {

struct AppHooks {
  bool noAds = false;     // --no-ads: every advert off
  bool autoplay = false;  // --autoplay: the bot plays and presses the screens' buttons
  // The advert network's events arrive on the main loop, at the start of a frame, instead
  // of from a thread of its own (the browser, which has no threads for us).
  bool advertsOnMainLoop = false;
  // The game's seed: the advert network's fill and latency draws start from it too, so a
  // seeded run repeats with its adverts.
  uint32_t seed = 1;
  // The advert network's time is the game's own real time, which advances with its frames,
  // and its events arrive on the main loop: a headless run, so that the same seed, saved
  // progress and input give the same run frame for frame (load delays included).
  bool advertsOnGameClock = false;
};

void installAppHooks(engine::Engine& engine, const AppHooks& hooks);

// The arrow keys play the game from a keyboard: a tap in that half of the screen.
void bindArrowKeys(engine::Engine& engine);

}  // namespace app
