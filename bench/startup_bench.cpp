// The game as a player starts it: process start -> first drawn frame, and the first 60 frames,
// with the software renderer (headless with a screenshot draws off-screen on it), from the
// main menu, the bot pressing play and tapping. Each iteration starts the real executable; its --stats line
// carries the steady-clock time of its first drawn frame (the steady clock is the machine's,
// the same in both processes) and its early frames' median and worst. A freshly loaded scene's
// preparation of its pictures is the load's cost: it counts in the first frame's time, and is
// reported apart (prepare_ms); the early frames' figures are the frames' own work.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

double steadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the game to the end; its stdout, or "" when it failed.
std::string runGame(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return text;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const std::string dir = "/tmp/updraft_startup_bench_" + std::to_string(getpid());
  double firstMs = 0, medianMs = 0, worstMs = 0, prepareMs = 0, worstFirst = 0;
  int runs = 0;
  for (auto _ : state) {
    const double start = steadyNow();
    const std::string out = runGame({UPDRAFT_GAME_EXE, "--headless", "--frames", "60", "--autoplay",
                                     "--no-ads", "--seed", "3", "--prefs", dir + "/prefs.json", "--screenshot",
                                     dir + "/shot.png", "--stats"});
    const auto line = out.rfind('{');
    if (line == std::string::npos) {
      state.SkipWithError("the game did not run");
      return;
    }
    const auto stats = nlohmann::json::parse(out.substr(line));
    // first_draw_at counts from the game's own start; started_at puts that on this clock.
    const double first =
        (stats["started_at"].get<double>() + stats["first_draw_at"].get<double>() - start) * 1000;
    firstMs += first;
    worstFirst = std::max(worstFirst, first);
    medianMs += stats["early_frame_ms_median"].get<double>();
    worstMs = std::max(worstMs, stats["early_frame_ms_max"].get<double>());
    prepareMs += stats["scene_prepare_ms"].get<double>();
    ++runs;
  }
  std::filesystem::remove_all(dir);
  state.counters["first_frame_ms"] = firstMs / runs;
  state.counters["first_frame_ms_worst"] = worstFirst;
  state.counters["prepare_ms"] = prepareMs / runs;
  state.counters["early_median_ms"] = medianMs / runs;
  state.counters["early_worst_ms"] = worstMs;
  state.counters["worst_over_median"] = worstMs / (medianMs / runs);
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
