#include "app/game_app.h"

#include <signal.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/assemble_game.h"
#include "app/script.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/save/prefs_lock.h"
#include "engine/scene/scene_loader.h"
#include "engine/state_digest.h"
#include "engine/backends/headless/headless_platform.h"
#include "engine/backends/sdl/sdl_platform.h"
#include "engine/ui/ui_system.h"
#include "game/core/RunStats.h"

namespace app {
namespace {

// ---- stop signals ----
// SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl-C, a closed terminal or session) end the game
// the way a normal quit does, in every mode: the frame loop sees the request at the next frame,
// the scripts hear onQuit and the progress is saved. A second signal while that runs ends
// the process at once, as the signal would have without us, but not one within a second of
// the first: that is the same request delivered twice (`timeout` signals the game, then its
// whole process group), and ending at once would lose the progress the first is saving.
volatile std::sig_atomic_t g_stopSignal = 0;
std::atomic<int64_t> g_stopSignalAtNs{0};  // CLOCK_MONOTONIC, when the first came
static_assert(std::atomic<int64_t>::is_always_lock_free, "read and written in a signal handler");
constexpr int64_t kRepeatWithinNs = 1'000'000'000;

int64_t monotonicNs() {  // async-signal-safe
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

extern "C" void onStopSignal(int sig) {
  const int64_t now = monotonicNs();
  if (g_stopSignal != 0) {
    if (now - g_stopSignalAtNs.load() < kRepeatWithinNs) return;  // the same request again
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return;
  }
  g_stopSignalAtNs.store(now);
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

// The game's screen: a phone's, in portrait, whatever the window's shape.
constexpr float kPlayAreaAspect = 9.0f / 16.0f;

std::unique_ptr<engine::Platform> makePlatform(const Options& o, std::string& problem) {
  if (o.headless && o.screenshotPath.empty()) return std::make_unique<engine::HeadlessPlatform>();
  engine::SdlOptions sdl;
  sdl.offscreen = o.headless;  // a headless screenshot draws into an off-screen surface
  sdl.audio = !o.headless;
  sdl.iconSvg = engine::assets::path("sprites/player_0.svg");
  return engine::createSdlPlatform(sdl, &problem);
}

// The log goes to a file beside the saved progress; the terminal keeps warnings and errors.
// The file goes beside the progress only when that is a file of ours in a folder of ours;
// else (a --prefs of /dev/null, say) beside the default progress, else nowhere.
void startLog(const Options& o, const std::string& prefsPath) {
  engine::log::setTerminalPrefix("updraft: ");
  engine::log::setVerbose(o.verbose);
  std::string file = engine::log::fileBeside(prefsPath, "updraft.log");
  if (file.empty()) file = engine::log::fileBeside(engine::Prefs::defaultPath(), "updraft.log");
  if (file.empty()) engine::log::warn("log: no folder of ours to keep a log file in; logging to the terminal only");
  else engine::log::openFile(file);
}

// The progress in its file, saved by one copy of the game at a time: a second copy on the same
// file says so and plays on without saving, since its saves would put back what it read at its
// start over the first copy's newer progress.
std::unique_ptr<engine::FilePrefs> openProgress(const std::string& path, const engine::PrefsLock& lock) {
  auto prefs = std::make_unique<engine::FilePrefs>(path);
  if (lock.state() == engine::PrefsLock::State::Taken)
    prefs->refuseSaves("in use by another copy of the game (" + lock.holder() +
                       "); this copy plays on without saving its progress");
  return prefs;
}

// Under a file-size limit (ulimit -f) a write past it sends SIGXFSZ, which ends the game
// before the quit's save. Ignored, the write fails instead: the log and the save say so and
// the game plays on.
void surviveFileSizeLimits() { ::signal(SIGXFSZ, SIG_IGN); }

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

struct EarlyFrames {
  double median = 0, worst = 0;
};

// The first frames' work times: their median and the worst of them.
EarlyFrames earlyFrames(const engine::FrameStats& s) {
  std::vector<double> ms = s.earlyFrameMs;
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

// When this process started, near enough: its statics are made before main runs. On the
// steady clock, as FrameStats' times are.
const double g_processStart =
    std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();

void printStats(engine::Engine& e) {
  const auto& s = e.stats();
  const EarlyFrames early = earlyFrames(s);
  const double firstDrawAt = s.firstDrawAt > 0 ? s.firstDrawAt - g_processStart : 0;
  std::printf(
      "{\"frames\":%llu,\"runs\":%d,\"scene\":\"%s\",\"distance_best\":%d,\"coins_taken\":%d,"
      "\"obstacles_placed\":%d,\"live_objects\":%zu,\"frame_ms_mean\":%.3f,\"frame_ms_max\":%.3f,"
      "\"draws\":%llu,\"first_draw_at\":%.6f,\"started_at\":%.6f,\"early_frame_ms_median\":%.3f,"
      "\"early_frame_ms_max\":%.3f,\"scene_prepare_ms\":%.3f}\n",
      static_cast<unsigned long long>(s.frames), game::RunStats::runs, e.world().activeSceneName().c_str(),
      game::RunStats::distanceBest, game::RunStats::coinsTaken, game::RunStats::obstaclesPlaced,
      e.world().objectCount(), s.meanMs(), s.frameMsMax, static_cast<unsigned long long>(s.draws), firstDrawAt,
      g_processStart, early.median, early.worst, s.prepareMs);
  std::fflush(stdout);
}

// The scene the command line names, when there is one of that name; otherwise says which there are.
bool sceneExists(const std::string& name) {
  const std::vector<std::string> names = engine::sceneNames();
  if (std::find(names.begin(), names.end(), name) != names.end()) return true;
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  std::fprintf(stderr, "updraft: there is no scene \"%s\"; the scenes are %s\n", name.c_str(),
               list.empty() ? "none (the data folder has no scenes)" : list.c_str());
  return false;
}

}  // namespace

int runGame(const Options& o) {
  const std::string prefsPath = o.prefsPath.empty() ? engine::Prefs::defaultPath() : o.prefsPath;
  surviveFileSizeLimits();
  startLog(o, prefsPath);
  if (engine::assets::dataDir().empty()) {
    std::fprintf(stderr, "updraft: the game's data folder (share/updraft) is missing beside %s\n",
                 engine::assets::executablePath().c_str());
    return 2;
  }
  if (!sceneExists(o.scene)) return 2;
  if (!o.headless && !engine::displayAvailable()) {
    std::fprintf(stderr, "updraft: no display to open a window on; run with --headless, or under xvfb-run\n");
    return 1;
  }
  // Before the backend: SDL leaves a signal alone that already has a handler.
  const StopSignals stopSignals;
  const engine::PrefsLock prefsLock(prefsPath);  // held until the engine's last save is done
  std::string problem;
  auto platform = makePlatform(o, problem);
  if (!platform) {
    std::fprintf(stderr, "updraft: %s; run with --headless, or under xvfb-run\n", problem.c_str());
    return 1;
  }
  GameParts parts;
  parts.platform = std::move(platform);
  auto prefs = openProgress(prefsPath, prefsLock);
  prefs->saveInBackground();  // no frame waits for the disk
  parts.prefs = std::move(prefs);
  parts.engine.fixedFrameTime = o.headless;
  parts.engine.pace = !o.headless;
  parts.engine.playAreaAspect = kPlayAreaAspect;
  parts.advertsOnGameClock = o.headless;  // a headless run repeats frame for frame
  std::string error;
  const std::unique_ptr<engine::Engine> assembled = assembleGame(o, std::move(parts), error);
  if (!assembled) {
    std::fprintf(stderr, "updraft: %s\n", error.c_str());
    return 2;
  }
  engine::Engine& eng = *assembled;
  engine::World& world = eng.world();
  StopSignals::watch(eng);

  std::optional<ScriptPlayer> script;
  if (!o.scriptPath.empty()) {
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
      } else if (script->finished() && o.headless && o.frames == 0 && !eng.inputPending()) {
        // A headless run without --frames ends with its script: once the input of its last
        // action has all been applied (a press clicks on its release, a frame after the touch),
        // this frame lets what it did take effect, and the run ends after it.
        eng.requestQuit();
      }
    });
  }

  if (o.digestEvery > 0) {
    eng.addHook(engine::FrameStage::FrameStart, [&o](engine::Engine& e) {
      const uint64_t tick = e.world().clock().frameCount();
      if (tick % o.digestEvery == 0)
        std::printf("digest %llu %016llx\n", static_cast<unsigned long long>(tick),
                    static_cast<unsigned long long>(engine::stateDigest(e)));
    });
  }
  eng.run(o.frames);  // quits normally: onQuit, progress saved
  if (!o.screenshotPath.empty() && !eng.platform().saveScreenshot(o.screenshotPath)) exitCode = exitCode ? exitCode : 1;
  if (o.stats) printStats(eng);
  return exitCode;
}

}  // namespace app
