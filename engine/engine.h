#pragma once
// The frame loop. One Engine runs the game (or a test): it owns the platform backend and the
// World, and runs each frame in this order:
//   1. clocks advance; input gets its phases (events from the backend, injected ones);
//   2. physics: fixed steps of scaled time, contact-begin dispatch;
//   3. start of new scripts, then update of every enabled script;
//   4. sequences waiting for a frame or a time resume; tweens advance (scaled time);
//   5. onLateFrame; the world and the UI are drawn; overlays (advert cards) on top;
//   6. end-of-frame sequences resume; destroyed objects go; a requested scene load happens.
// A fixed frame time (1 / target frame rate, no pacing) makes headless runs and tests exact.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/scene/world.h"

namespace engine {

struct EngineOptions {
  bool fixedFrameTime = false;  // headless: each frame lasts exactly 1 / target frame rate
  bool pace = true;             // sleep to the target frame rate (off for headless runs)
};

struct FrameStats {
  uint64_t frames = 0;
  double frameMsSum = 0;  // work time per frame, without the pacing sleep
  double frameMsMax = 0;
  double meanMs() const { return frames ? frameMsSum / static_cast<double>(frames) : 0; }
};

class Engine {
 public:
  Engine(std::unique_ptr<Platform> platform, EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  World& world() { return world_; }
  Platform& platform() { return *platform_; }
  const FrameStats& stats() const { return stats_; }
  const DrawList& lastDrawList() const { return drawList_; }

  // Runs one whole frame (without pacing).
  void runFrame();
  // Runs frames, paced, until quit is requested or `maxFrames` (0 = no limit) have run;
  // then quits normally (quit hooks run, progress is saved).
  void run(uint64_t maxFrames = 0);
  void requestQuit() { quitRequested_ = true; }
  // Input as if it came from the backend: it passes the input filters (a shown advert card
  // takes it) before the game sees it, at the start of the next frame. Scripted play and the
  // bot use these, so they press what a player's finger would press.
  void injectInput(const InputEvent& event) { injected_.push_back(event); }
  void injectTap(Vec2 pixel, int touchId = 0);
  void injectKey(const std::string& name);  // pressed and released ("Space", "Delete"...)
  bool quitRequested() const;
  // onQuit of every script, then the saved progress is written.
  void shutdown();

  // Hooks for parts that live beside the world: they run on the main thread in frame order.
  // An input filter sees every backend event first and returns true to swallow it (a shown
  // advert card takes all input).
  std::vector<std::function<bool(const InputEvent&)>> inputFilters;
  std::vector<std::function<void()>> beforeFrame;   // first thing in a frame (scripted input)
  std::vector<std::function<void()>> beforeUpdate;  // after input, before physics
  std::vector<std::function<void(DrawList&, Vec2 screen)>> overlays;

 private:
  std::unique_ptr<Platform> platform_;
  EngineOptions options_;
  World world_;
  DrawList drawList_;
  FrameStats stats_;
  std::vector<InputEvent> injected_;
  double lastFrameStart_ = -1;
  bool quitRequested_ = false;
  bool shutDown_ = false;
};

// The running engine, for parts of the game that need the platform (screen size, audio).
Engine* currentEngine();

// A tap as a player's finger would make it: through the running engine's input filters (a
// shown advert card takes it), or straight into the input when no engine runs.
void tapAsPlayer(Vec2 pixel);

}  // namespace engine
