// Updraft in a browser: the same game as the desktop's, on the browser backend. The page
// (app/web/index.html) passes a few of the desktop's options as arguments (--autoplay,
// --no-ads, --seed S, --scene NAME); progress is kept in the browser's local storage, under
// kPrefsName, as the desktop's prefs.json text.
//
// The browser drives the frames: at each display refresh the pacer says whether a tick of the
// game is due (ticks are exactly 1 / target frame rate long, as on the desktop), and a frame
// is drawn part-way from the last tick towards the next; a hidden page runs a tick at once (the
// game pauses and saves); a page that goes away shuts the game down (onQuit, progress saved).
//
// The start is done in pieces, each in a task of its own, so the page answers throughout: the
// engine and the game's parts; each template of assets/templates (parsed and made ready to
// copy); the first scene's file (parsed); the first scene.
// The frames begin once the last piece is done and the page has the sprites ready.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "adnet/ad_network.h"
#include "adnet/ad_overlay.h"
#include "app/assemble_game.h"
#include "app/death_watch.h"
#include "app/options.h"
#include "app/web/play_state.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/backends/web/browser/web_platform.h"
#include "engine/backends/web/frame_pacer.h"
#include "engine/backends/web/storage_prefs.h"
#include "engine/ui/ui_system.h"
#include "game/core/PlayerController.h"
#include "game/core/RunStats.h"

namespace {

constexpr const char* kPrefsName = "updraft/prefs.json";
constexpr int kDeathVibrationMs = 60;  // a short buzz: felt, not a jolt

// Work time of each refresh (its tick, if one was due, and its drawn frame) since the last
// reset (the figures' window), in milliseconds.
struct FrameTimes {
  uint64_t frames = 0;
  double sum = 0, max = 0;
  void add(double ms) {
    ++frames;
    sum += ms;
    if (ms > max) max = ms;
  }
};

struct WebGame {
  engine::WebPlatform* web = nullptr;
  std::unique_ptr<engine::Engine> engine;
  engine::FramePacer pacer;
  FrameTimes times;
  std::string reply;  // the last text handed to the page
  app::TurnPause turnPause;
  app::Options options;
  std::unique_ptr<app::GameParts> parts;     // until the engine is made of them
  std::vector<std::string> templatesToLoad;  // the start's pieces still to do, last first
  bool sceneParsed = false;
  bool started = false;                      // the first scene is loaded

  // The engine, made of the parts; the templates still to load.
  void assemble() {
    engine = app::assembleEngine(options, std::move(*parts));
    parts.reset();
    app::DeathWatch::install(*engine, [this] { web->vibrate(kDeathVibrationMs); });
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(engine::assets::path("templates"), ec))
      if (entry.path().extension() == ".json") templatesToLoad.push_back(entry.path().stem().string());
    std::sort(templatesToLoad.rbegin(), templatesToLoad.rend());  // taken from the back: in name order
  }

  // One piece of the start; false when the start is over (done, or failed and said so).
  bool startStep() {
    if (parts) {
      assemble();
      return true;
    }
    if (!templatesToLoad.empty()) {
      const std::string name = std::move(templatesToLoad.back());
      templatesToLoad.pop_back();
      std::string error;
      if (!engine->world().templates().load(name, &error)) engine::log::warn(error);
      return true;
    }
    if (!sceneParsed) {  // the first scene's file, parsed in a piece of its own
      sceneParsed = true;
      std::string error;
      engine->world().scenes().prototype(options.scene, error);  // a bad one is said by the load
      return true;
    }
    std::string failed;
    started = app::loadFirstScene(*engine, options, failed);
    if (!started) std::fprintf(stderr, "updraft: %s\n", failed.c_str());
    return false;
  }

  double tickLength() const { return 1.0 / std::max(1, engine->world().clock().targetFrameRate()); }

  void refresh(double now) {
    if (!started) return;
    const int rate = engine->world().clock().targetFrameRate();
    if (pacer.due(now, rate)) engine->runTick(tickLength());
    engine->drawFrame(static_cast<float>(pacer.phase(now, rate)));
    web->keepAwake(app::runBeingPlayed(engine->world()));
    times.add((engine->platform().realTime() - now) * 1000);
  }
};

WebGame* g_game = nullptr;  // lives as long as the page

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<app::Options> parsed = app::parseOptions(args, error);
  if (!parsed) engine::log::info("updraft: " + error + "; playing with the defaults");
  const app::Options o = parsed ? *parsed : app::Options{};

  auto* game = new WebGame;
  g_game = game;
  game->options = o;
  auto platform = std::make_unique<engine::WebPlatform>();
  game->web = platform.get();
  game->parts = std::make_unique<app::GameParts>();
  app::GameParts& parts = *game->parts;
  parts.platform = std::move(platform);
  parts.prefs = std::make_unique<engine::StoragePrefs>(engine::browserStorage(), kPrefsName);
  parts.engine.fixedFrameTime = false;
  parts.engine.pace = false;  // paced by the browser's animation frames, on the page's clock
  parts.advertsOnMainLoop = true;  // no threads in the page

  engine::WebPlatform::Callbacks callbacks;
  callbacks.startStep = [game] { return game->startStep(); };
  callbacks.refresh = [game](double now) { game->refresh(now); };
  callbacks.hidden = [game] {
    if (!game->started) return;
    game->engine->runTick(game->tickLength());  // the game pauses
    game->web->keepAwake(app::runBeingPlayed(game->engine->world()));
  };
  callbacks.leaving = [game] {
    if (game->engine) game->engine->shutdown();
  };
  callbacks.turned = [game](bool sideways) {
    if (!game->started) return;
    game->turnPause.turned(game->engine->world(), sideways);
    game->web->keepAwake(app::runBeingPlayed(game->engine->world()));
  };
  game->web->start(std::move(callbacks));
  return 0;  // the page keeps the module running
}

// ---- what the page's tests and figures read ----

extern "C" {

// {"scene", "frames", "screen": [w, h], "targetFrameRate", "timeScale", "runs", "coinsTaken",
//  "distanceBest", "player": {"x", "y", "shown", "input"} or null,
//  "advert": {"showing", "rewarded", "earned", "close": [x, y]} (a full-screen card; close is
//  the middle of its close control in canvas pixels),
//  "work": {"frames", "meanMs", "maxMs"} since the last updraft_web_reset_times}
EMSCRIPTEN_KEEPALIVE const char* updraft_web_probe() {
  if (!g_game || !g_game->started) return "null";
  engine::World& w = g_game->engine->world();
  nlohmann::json j;
  j["scene"] = w.activeSceneName();
  j["frames"] = g_game->engine->stats().frames;
  j["screen"] = {w.screenSize().x, w.screenSize().y};
  j["targetFrameRate"] = w.clock().targetFrameRate();
  j["timeScale"] = w.clock().timeScale();
  j["runs"] = game::RunStats::runs;
  j["coinsTaken"] = game::RunStats::coinsTaken;
  j["distanceBest"] = game::RunStats::distanceBest;
  if (const game::PlayerController* p = game::PlayerController::Instance.get()) {
    const engine::Vec3 at = p->object().position();
    j["player"] = {{"x", at.x}, {"y", at.y}, {"shown", p->object().isActiveInTree()}, {"input", p->m_inputenable}};
  } else {
    j["player"] = nullptr;
  }
  const std::shared_ptr<adnet::AdNetwork> network = adnet::network();
  const adnet::AdOverlay* overlay = network ? network->overlay() : nullptr;
  const bool showing = overlay && overlay->isShowing();
  j["advert"] = {{"showing", showing}, {"rewarded", showing && overlay->isRewardedShowing()},
                 {"earned", showing && overlay->rewardEarned()}};
  if (showing) {
    const engine::Rect close = overlay->closeButtonRect(w.screenSize());
    j["advert"]["close"] = {close.x + close.w / 2, close.y + close.h / 2};
  }
  const FrameTimes& t = g_game->times;
  j["work"] = {{"frames", t.frames}, {"meanMs", t.frames ? t.sum / static_cast<double>(t.frames) : 0}, {"maxMs", t.max}};
  g_game->reply = j.dump();
  return g_game->reply.c_str();
}

EMSCRIPTEN_KEEPALIVE void updraft_web_reset_times() {
  if (g_game) g_game->times = FrameTimes{};
}

// The saved value under `key` as the game reads it (0 when absent).
EMSCRIPTEN_KEEPALIVE int updraft_web_pref(const char* key) {
  return g_game && g_game->started && key ? g_game->engine->world().prefs().read(key) : 0;
}

// Where a finger presses the named button, "x,y" in canvas pixels; "" when it is not on
// screen and usable.
EMSCRIPTEN_KEEPALIVE const char* updraft_web_button(const char* name) {
  if (!g_game || !g_game->started || !name) return "";
  const std::optional<engine::Vec2> at = engine::ui::buttonTapPoint(g_game->engine->world(), name);
  g_game->reply = at ? std::to_string(at->x) + "," + std::to_string(at->y) : "";
  return g_game->reply.c_str();
}

}  // extern "C"
