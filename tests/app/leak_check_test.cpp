// The sanitizer builds' leak suppressions (app/sanitizer_suppressions.h): the leaks of the
// libraries the game runs on are let through, a leak of ours still fails, and a window run of
// the game ends with exit code 0. In other builds there is nothing to check.
#include "app/sanitizer_suppressions.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#ifdef UPDRAFT_LEAK_CHECKED
#include <SDL.h>
#include <SDL_image.h>
#include <sanitizer/lsan_interface.h>

#include "engine/backends/sdl/sprite_cache.h"
#endif

namespace {

#ifdef UPDRAFT_LEAK_CHECKED
// Runs `leak` in a child process, then the leak check there: true when a leak is reported.
bool reportsALeak(const std::function<void()>& leak) {
  const pid_t child = fork();
  if (child == 0) {
    leak();
    _exit(__lsan_do_recoverable_leak_check() != 0 ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

void* volatile g_dropped = nullptr;  // written and then forgotten: the leak of ours
#endif

TEST(LeakSuppressions, TheLibrariesLeaksPassAndOursStillFail) {
#ifndef UPDRAFT_LEAK_CHECKED
  GTEST_SKIP() << "not a LeakSanitizer build";
#else
  EXPECT_TRUE(reportsALeak([] {
    g_dropped = std::malloc(64);
    g_dropped = nullptr;
  })) << "a leak of our own code is reported";
  // SDL_image keeps the picture of an SVG that has no size: through the game's own way in
  // that is let through; the same leak from anywhere else is reported.
  static const std::string kNoSize = "<svg viewBox=\"0,0,0,10\"/>";
  EXPECT_FALSE(reportsALeak([] {
    for (int i = 0; i < 3; ++i)
      if (SDL_Surface* s = engine::svgToSurface(kNoSize, 16, 16)) SDL_FreeSurface(s);
  })) << "SDL_image's own leak through svgToSurface is let through";
  EXPECT_TRUE(reportsALeak([] {
    SDL_RWops* rw = SDL_RWFromConstMem(kNoSize.data(), static_cast<int>(kNoSize.size()));
    if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 16, 16)) SDL_FreeSurface(s);
    SDL_RWclose(rw);
  })) << "the same leak outside svgToSurface is reported";
#endif
}

// The game in a window (on a virtual display), as a player starts it: no leak report, exit 0.
TEST(LeakSuppressions, AWindowRunOfTheGameEndsWithExitCodeZero) {
#ifndef UPDRAFT_LEAK_CHECKED
  GTEST_SKIP() << "not a LeakSanitizer build";
#else
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  std::string dir = ::testing::TempDir() + "window_run_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string command = "env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 540x960x24' " +
                              std::string(UPDRAFT_GAME_EXE) + " --frames 60 --no-ads --prefs " + dir +
                              "/prefs.json >" + dir + "/out.txt 2>&1";
  const int status = std::system(command.c_str());
  std::string out;
  if (FILE* f = std::fopen((dir + "/out.txt").c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
  }
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.substr(0, 3000);
  EXPECT_EQ(out.find("LeakSanitizer"), std::string::npos) << out.substr(0, 3000);
#endif
}

}  // namespace
