#pragma once
// The one place where the engine and the game are put together, for every entry point: the
// desktop's runGame (app/game_app.cpp) and the browser's main (app/web/web_main.cpp). Each
// brings what its platform has (a backend, a saved-progress store, how frames are driven);
// the rest is the same everywhere: the seeded random draws, the developer keys, the game's
// component types, the arrow keys, the adverts and the bot, and the first scene.

#include <memory>
#include <string>

#include "app/options.h"
#include "engine/engine.h"
#include "engine/save/prefs.h"

namespace app {

struct GameParts {
  std::unique_ptr<engine::Platform> platform;
  std::unique_ptr<engine::Prefs> prefs;
  engine::EngineOptions engine;
  // The advert network's events arrive on the main loop, at the start of a frame, instead of
  // from a thread of its own (the browser, which has no threads for us).
  bool advertsOnMainLoop = false;
  // The advert network keeps the game's own real time, which advances with the frames (and
  // delivers on the main loop): a headless run, which must repeat frame for frame.
  bool advertsOnGameClock = false;
};

// Builds the engine on `parts` as `options` ask and loads the first scene: options.scene,
// or, when that scene cannot be loaded (logged, naming the file), the main menu's. Returns
// null with a message for the player in `error` when no scene can be loaded.
std::unique_ptr<engine::Engine> assembleGame(const Options& options, GameParts parts, std::string& error);

// The two halves of assembleGame, for a start done in pieces (the browser's, between which
// the page stays responsive): the engine with everything but a scene, then the first scene
// (false with the message in `error` when no scene can be loaded).
std::unique_ptr<engine::Engine> assembleEngine(const Options& options, GameParts parts);
bool loadFirstScene(engine::Engine& engine, const Options& options, std::string& error);

}  // namespace app
