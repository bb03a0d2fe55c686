#include "app/game_app.h"

#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "app/script.h"
#include "app/app_hooks.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/input/key_taps.h"
#include "engine/input/keys.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/ui/ui_system.h"
#include "game/core/RunStats.h"
#include "game/register_game.h"

namespace app {
namespace {

// ---- stop signals ----
// SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl-C, a closed terminal or session) end the game
// the way a normal quit does, in every mode: the frame loop sees the request at the next frame,
// the scripts hear onQuit and the progress is saved. A second signal while that runs ends
// the process at once, as the signal would have without us.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int sig) {
  if (g_stopSignal != 0) {
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return;
  }
  g_stopSignal = sig;
}

// Installs the handlers for as long as it lives, then puts the earlier ones back.
class StopSignals {
 public:
  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
  StopSignals() {
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous_[i]);
  }
  ~StopSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    g_stopSignal = 0;
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Asks the engine to quit once a stop signal has come; checked at the start of every frame.
  static void watch(engine::Engine& eng) {
    eng.addHook(engine::FrameStage::FrameStart, [](engine::Engine& e) {
      const int sig = g_stopSignal;
      if (sig == 0 || e.quitRequested()) return;
      engine::log::info(std::string("quitting on ") + (sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP") +
                        "; saving progress");
      e.requestQuit();
    });
  }

 private:
  struct sigaction previous_[std::size(kSignals)] {};
};

std::unique_ptr<engine::Platform> makePlatform(const Options& o) {
  if (o.headless && o.screenshotPath.empty()) return std::make_unique<engine::HeadlessPlatform>();
  engine::SdlOptions sdl;
  sdl.offscreen = o.headless;  // a headless screenshot draws into an off-screen surface
  sdl.audio = !o.headless;
  return engine::createSdlPlatform(sdl);
}

std::optional<ScriptPlayer> loadScript(engine::Engine& eng, const std::string& path, std::string& error) {
  auto actions = loadScriptFile(path, error);
  if (!actions) return std::nullopt;
  // Scripted input goes through the engine's input filters, as a finger's or a key's would.
  engine::Engine* e = &eng;
  ScriptPlayer::Hooks hooks;
  hooks.tap = [e](engine::Vec2 p) { e->injectTap(p); };
  hooks.key = [e](const std::string& k) { e->injectKey(k); };
  hooks.press = [e](const std::string& name) {
    const std::optional<engine::Vec2> at = engine::ui::buttonTapPoint(e->world(), name);
    if (at) e->injectTap(*at);
    return at.has_value();
  };
  hooks.quit = [e] { e->requestQuit(); };
  return ScriptPlayer(std::move(*actions), path, std::move(hooks));
}

// The arrow keys play the game from a keyboard: a tap in that half of the screen.
void bindArrowKeys(engine::Engine& eng) {
  auto taps = std::make_shared<engine::KeyTaps>();
  taps->bind(std::string(engine::keys::kLeft), 0.25f);
  taps->bind(std::string(engine::keys::kRight), 0.75f);
  eng.addInputFilter([taps](engine::Engine& e, const engine::InputEvent& event) {
    taps->apply(event, e.world().screenSize(), e.world().input());
    return false;
  });
}

void printStats(engine::Engine& e) {
  const auto& s = e.stats();
  std::printf(
      "{\"frames\":%llu,\"runs\":%d,\"scene\":\"%s\",\"distance_best\":%d,\"coins_taken\":%d,"
      "\"obstacles_placed\":%d,\"live_objects\":%zu,\"frame_ms_mean\":%.3f,\"frame_ms_max\":%.3f}\n",
      static_cast<unsigned long long>(s.frames), game::RunStats::runs, e.world().activeSceneName().c_str(),
      game::RunStats::distanceBest, game::RunStats::coinsTaken, game::RunStats::obstaclesPlaced,
      e.world().objectCount(), s.meanMs(), s.frameMsMax);
  std::fflush(stdout);
}

}  // namespace

int runGame(const Options& o) {
  // Before the backend: SDL leaves a signal alone that already has a handler.
  const StopSignals stopSignals;
  auto platform = makePlatform(o);
  if (!platform) {
    std::fprintf(stderr, "updraft: cannot open a window (try --headless)\n");
    return 1;
  }
  engine::Engine eng(std::move(platform), engine::EngineOptions{o.headless, !o.headless});
  StopSignals::watch(eng);
  engine::World& world = eng.world();
  world.random().seed(o.seed ? *o.seed
                             : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  eng.setPrefs(std::make_unique<engine::FilePrefs>(o.prefsPath.empty() ? engine::Prefs::defaultPath() : o.prefsPath));
  world.input().setDevKeysEnabled(o.devKeys);
  game::registerGameComponents(world.registry());
  bindArrowKeys(eng);
  AppHooks hooks;
  hooks.noAds = o.noAds;
  hooks.autoplay = o.autoplay;
  installAppHooks(eng, hooks);

  if (!eng.world().loadSceneNow(o.scene)) {
    std::fprintf(stderr, "updraft: the scene \"%s\" could not be loaded (see the line above)\n", o.scene.c_str());
    return 2;
  }

  std::optional<ScriptPlayer> script;
  if (!o.scriptPath.empty()) {
    std::string error;
    script = loadScript(eng, o.scriptPath, error);
    if (!script) {
      std::fprintf(stderr, "updraft: %s\n", error.c_str());
      return 2;
    }
  }
  int exitCode = 0;
  if (script) {
    eng.addHook(engine::FrameStage::FrameStart, [&](engine::Engine&) {
      std::string error;
      if (!script->due(world.clock().realTime(), error)) {
        std::fprintf(stderr, "updraft: %s\n", error.c_str());
        exitCode = 2;
        eng.requestQuit();
      } else if (script->finished() && o.headless && o.frames == 0) {
        eng.requestQuit();  // a headless run without --frames ends with its script
      }
    });
  }

  eng.run(o.frames);  // quits normally: onQuit, progress saved
  if (!o.screenshotPath.empty() && !eng.platform().saveScreenshot(o.screenshotPath)) exitCode = exitCode ? exitCode : 1;
  if (o.stats) printStats(eng);
  return exitCode;
}

}  // namespace app
