// What a drawn frame costs a player's machine at its slowest: the real scene Main in a window
// (run it under a display: xvfb-run -s "-screen 0 540x960x24" build/updraft_bench ...) drawn by
// SDL's software renderer at 540x960, mid-run: the course built to a climb of 150 (every
// obstacle of the set may come, their parts spinning, swinging and pulsing), the character
// hovering in the open air there, the view on it.
//
// BM_DrawnFrameOfMainMidRun: the drawing of each frame (Engine::drawFrame: the draw list
// composed and rendered by the backend, presented) for 1,800 frames; `draw_ms_median`,
// `draw_ms_p99` and `draw_ms_worst`, frames the system gave to another process left out
// (bench/frame_timer.h); `median_over_budget` is the median against the 4 ms budget.
// `sprites` is how many of the frame's images are turned.
//
// BM_DrawnMemoryOver200000Frames: the game itself (`updraft --headless --autoplay --screenshot`,
// which draws every frame off-screen on the same software renderer) played by the bot for
// 200,000 frames; its resident memory is read every half second: `rss_mb_peak` (the budget is
// 60), and `rss_mb_growth`, the last reading against the one a tenth of the way in (flat: a
// few MB at most).

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/app_hooks.h"
#include "bench/endless_climb.h"
#include "bench/frame_timer.h"
#include "engine/backends/sdl/sdl_platform.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "game/core/PlayerController.h"
#include "game/level/EndlessManager.h"
#include "game/register_game.h"
#include "game/process_state.h"

extern char** environ;

namespace {

constexpr double kBudgetMs = 4;

// Climbs the endless course to `distance` the way a run would place it, and leaves the
// character hovering in the open air there with the camera on it.
bool climbTo(engine::Engine& eng, float distance) {
  engine::World& w = eng.world();
  for (int i = 0; i < 30; ++i) eng.runFrame();  // the run starts; the builder places its first four
  if (bench::climbEndlessCourse(w, distance, [&] { eng.runFrame(); }) == 0) return false;
  game::PlayerController* player = game::PlayerController::Instance.get();
  for (int i = 0; i < 60; ++i) eng.runFrame();  // the view settles; the pictures are made
  return player->object().isActiveInTree();
}

void BM_DrawnFrameOfMainMidRun(benchmark::State& state) {
  if (!engine::displayAvailable()) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  engine::log::setQuiet(true);
  std::vector<double> draws;
  double turned = 0;
  for (auto _ : state) {
    game::resetProcessState();
    engine::SdlOptions sdl;
    sdl.audio = false;
    sdl.softwareRenderer = true;
    auto platform = engine::createSdlPlatform(sdl);
    if (!platform) {
      state.SkipWithError("no window");
      return;
    }
    engine::EngineOptions options;
    options.fixedFrameTime = true;
    options.pace = false;
    options.playAreaAspect = 9.0f / 16;
    engine::Engine eng(std::move(platform), options);
    eng.world().random().seed(5);
    game::registerGameComponents(eng.world().registry());
    app::AppHooks hooks;
    hooks.noAds = true;
    app::installAppHooks(eng, hooks);
    eng.world().prefs().write("m_instructiondone", 1);
    eng.world().prefs().write("m_gamemode", 1);
    eng.world().prefs().write("m_mainmenustatus", 1);  // the scene starts a run at once
    if (!eng.world().loadSceneNow("Main") || !climbTo(eng, 150)) {
      state.SkipWithError("no run to draw");
      return;
    }
    bench::FrameTimer timer;
    for (int f = 0; f < 1800; ++f) {
      const double drawnBefore = eng.stats().drawMsSum;
      timer.start();
      eng.runFrame();  // the tick and its drawing, of which the drawing is counted
      timer.stop();
      if (!timer.preempted()) draws.push_back(eng.stats().drawMsSum - drawnBefore);
    }
    for (const engine::DrawCommand& c : eng.lastDrawList().commands)
      if (const auto* image = std::get_if<engine::ImageDraw>(&c); image && image->angleDegrees != 0) ++turned;
  }
  engine::log::setQuiet(false);
  game::resetProcessState();
  if (draws.empty()) return;
  std::sort(draws.begin(), draws.end());
  const double median = draws[draws.size() / 2];
  state.counters["draw_ms_median"] = median;
  state.counters["draw_ms_p99"] = draws[draws.size() * 99 / 100];
  state.counters["draw_ms_worst"] = draws.back();
  state.counters["median_over_budget"] = median / kBudgetMs;
  state.counters["sprites_turned"] = turned;
  state.counters["frames_counted"] = static_cast<double>(draws.size());
}
BENCHMARK(BM_DrawnFrameOfMainMidRun)->Iterations(1)->Unit(benchmark::kMillisecond);

// Resident memory of a process, in MB; 0 once it is gone.
double residentMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

void BM_DrawnMemoryOver200000Frames(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string dir = "/tmp/updraft_drawn_memory_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/prefs.json") << R"({"m_instructiondone": 1, "m_gamemode": 1})";
  std::vector<double> readings;
  bool ran = false;
  for (auto _ : state) {
    const std::vector<std::string> args = {UPDRAFT_GAME_EXE, "--headless", "--frames", "200000", "--autoplay",
                                           "--seed", "9", "--prefs", dir + "/prefs.json",
                                           "--screenshot", dir + "/last.png"};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) break;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (const double mb = residentMb(pid); mb > 0) readings.push_back(mb);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::filesystem::remove_all(dir);
  if (!ran || readings.size() < 10) {
    state.SkipWithError("the game did not run its 200,000 frames");
    return;
  }
  state.counters["rss_mb_peak"] = *std::max_element(readings.begin(), readings.end());
  state.counters["rss_mb_growth"] = readings.back() - readings[readings.size() / 10];
  state.counters["rss_mb_last"] = readings.back();
  state.counters["readings"] = static_cast<double>(readings.size());
}
BENCHMARK(BM_DrawnMemoryOver200000Frames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
