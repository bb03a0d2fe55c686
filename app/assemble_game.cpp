/*
 * Builds a ready-to-run engine from the command-line options and the platform's parts, in two
 * stages: assembly first, then the first scene. The order matters, since component types, saved
 * progress and the advert network have to be in place before a scene loads.
 */
#include "app/assemble_game.h"

#include <chrono>
#include <cstdint>
#include <utility>

#include "app/app_hooks.h"
#include "engine/core/log.h"
#include "game/register_game.h"

namespace app {
namespace {

constexpr const char* kMenuScene = "Main";

// An explicit seed wins, even 0; otherwise the steady clock's tick count, cut to its low 32 bits,
// makes each run differ.
uint32_t seedOf(const Options& o) {
  if (o.seed) return *o.seed;
  return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

std::unique_ptr<engine::Engine> assembleGame(const Options& o, GameParts parts, std::string& error) {
  std::unique_ptr<engine::Engine> eng = assembleEngine(o, std::move(parts));
  // On failure the engine is destroyed here and `error` holds the reason; on success `error` is
  // left untouched.
  if (!loadFirstScene(*eng, o, error)) return nullptr;
  return eng;
}

std::unique_ptr<engine::Engine> assembleEngine(const Options& o, GameParts parts) {
  auto eng = std::make_unique<engine::Engine>(std::move(parts.platform), parts.engine);
  engine::World& world = eng->world();
  // Taken once and shared with the adverts below: without a given seed, a second call would read a
  // later clock.
  const uint32_t seed = seedOf(o);
  world.random().seed(seed);
  if (parts.prefs) eng->setPrefs(std::move(parts.prefs));
  world.input().setDevKeysEnabled(o.devKeys);
  game::registerGameComponents(world.registry());
  bindArrowKeys(*eng);
  AppHooks hooks;
  hooks.noAds = o.noAds;
  hooks.autoplay = o.autoplay;
  hooks.advertsOnMainLoop = parts.advertsOnMainLoop;
  hooks.advertsOnGameClock = parts.advertsOnGameClock;
  hooks.seed = seed;
  installAppHooks(*eng, hooks);
  return eng;
}

bool loadFirstScene(engine::Engine& eng, const Options& o, std::string& error) {
  engine::World& world = eng.world();
  // A scene that is named but cannot be loaded (its file is missing or bad: the loader has
  // said why) leaves the player at the main menu rather than at nothing.
  if (world.loadSceneNow(o.scene)) return true;
  // When the menu itself was the scene that failed, a second try is skipped.
  if (o.scene != kMenuScene) {
    engine::log::warn("the scene \"" + o.scene + "\" could not be loaded; starting at the menu");
    if (world.loadSceneNow(kMenuScene)) return true;
  }
  error = std::string("the scene \"") + kMenuScene + "\" could not be loaded (see the line above)";
  return false;
}

}  // namespace app
