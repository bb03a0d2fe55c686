#pragma once
// The frame loop. One Engine runs the game (or a test): it owns the platform backend, the
// world and everything the world's objects reach through it (clock, random draws, input,
// tweens, physics, saved progress, audio), and nothing of it outlives the Engine.
//
// The rules run in ticks at the game's target frame rate (the clock's frame time is one tick:
// a throw's strength depends on it); frames are drawn at the display's rate, in between. Each
// tick:
//   1. the clock advances; FrameStart hooks run (scripted input); the backend's events (mapped
//      from window pixels into the play area) and injected ones (already in the play area's
//      pixels) pass the input filters, in the order they were added (a shown advert card
//      takes them), into the input, which gets its phases; the UI presses and clicks its
//      buttons; AfterInput hooks run (advert hand-offs); on a focus change scripts hear
//      onFocus, and after a loss the saved progress is written;
//   2. physics: fixed steps of scaled time, contact-begin dispatch;
//   3. onStart of new scripts, then onFrame of every running script;
//   4. sequences waiting for a frame or a time resume; tweens advance (scaled time);
//   5. onLateFrame; the world's drawn things are captured (DrawCollector), the UI and the
//      overlays (advert cards) collected on top; after a scene load, the scene's pictures are
//      prepared at the sizes they will be drawn;
//   6. end-of-frame sequences resume; destroyed objects go; a requested scene load happens.
// A drawn frame shows the world between the last two captures, interpolated by how far real
// time has gone towards the next tick, with the UI of the last tick.
//
// The play area: with `playAreaAspect` set, the game sees a screen of that shape (a phone's),
// as large as fits, centred in the window; the bands beside it show the scene's background, and
// a touch on a band counts at the nearest edge of the play area (its half of the screen).
//
// A fixed frame time (1 / target frame rate, no pacing) makes headless runs and tests exact:
// there each runFrame is one tick followed by one drawn frame of it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/motion/tween.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/render/draw_collect.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_system.h"

namespace engine {

struct EngineOptions {
  bool fixedFrameTime = false;  // headless: each frame lasts exactly 1 / target frame rate
  bool pace = true;             // ticks on real time, frames at the display's rate (off headless)
  // Width / height of the play area (9.0f / 16 for a phone's portrait screen); 0: the window.
  float playAreaAspect = 0;
};

struct FrameStats {
  uint64_t frames = 0;  // ticks
  double frameMsSum = 0;  // work time per tick (with its drawing in runFrame), without pacing
  double frameMsMax = 0;
  double meanMs() const { return frames ? frameMsSum / static_cast<double>(frames) : 0; }
  uint64_t draws = 0;  // frames drawn
  double drawMsSum = 0;
  double drawMsMax = 0;
  // Seconds on the steady clock (std::chrono::steady_clock, shared by every process of the
  // machine) when the first frame had been drawn; 0 before.
  double firstDrawAt = 0;
  // Work time of each of the first kEarlyFrames ticks (with runFrame, the tick and its drawing;
  // paced, the tick alone: the drawn frames are counted in draws), without the preparation of
  // a freshly loaded scene's pictures, which is the load's.
  static constexpr size_t kEarlyFrames = 60;
  std::vector<double> earlyFrameMs;
  double prepareMs = 0;  // spent preparing scenes' pictures, in all
};

// The largest rectangle of `aspect` (width / height) centred in a window of `window` pixels,
// in whole pixels; the whole window when aspect is 0 or less.
Rect playAreaIn(Vec2 window, float aspect);

// Where a hook runs in the frame (see the frame order above).
enum class FrameStage {
  FrameStart,  // before this frame's input is read: scripted input queues its events here
  AfterInput,  // input has its phases and the UI has clicked its buttons; before physics
};

class Engine {
 public:
  // Registers the engine's and the UI's component types in the world's registry; the game
  // registers its own. Saved progress starts in memory until setPrefs.
  Engine(std::unique_ptr<Platform> platform, EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  World& world() { return world_; }
  Platform& platform() { return *platform_; }
  const FrameStats& stats() const { return stats_; }
  const DrawList& lastDrawList() const { return drawList_; }

  // The saved-progress store (start-up or tests; not while another thread uses it).
  void setPrefs(std::unique_ptr<Prefs> prefs);

  // Runs one tick and draws it (when the backend draws), without pacing.
  void runFrame();
  // Runs ticks until quit is requested or `maxFrames` (0 = no limit) ticks have run, then
  // quits normally (quit calls run, progress is saved). Paced: ticks follow real time and
  // frames are drawn in between at the display's rate; else one runFrame after the other.
  void run(uint64_t maxFrames = 0);
  // Draws a frame `alpha` (0..1) of the way from the tick before the last to the last one.
  void drawFrame(float alpha);
  // Runs one tick of `dt` seconds without drawing it, for a backend whose display calls for
  // the frames (the browser's animation frames): it ticks when a tick is due and draws with
  // drawFrame at every refresh.
  void runTick(double dt);

  // Where the game's screen sits in the window (window pixels); its size is the world's
  // screen size. Follows the window's size from tick to tick.
  Rect playArea() const { return playArea_; }
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const;
  // onQuit of every script, then the saved progress is written. Once.
  void shutdown();

  // Input as if it came from the backend, at the play area's pixels (the game's screen
  // pixels): it passes the input filters (a shown advert card takes it) before the game sees
  // it, at the start of the next tick. Scripted play and the bot use these, so they press what
  // a player's finger would press.
  void injectInput(const InputEvent& event) { injected_.push_back(event); }
  void injectTap(Vec2 pixel, int touchId = 0);
  void injectKey(const std::string& name);  // pressed and released (key names: input/keys.h)
  // Input injected or queued that no tick has applied yet.
  bool inputPending() const { return !injected_.empty() || input_.hasQueued(); }

  // Hooks for parts that live beside the world (adverts, scripted play, key bindings). They
  // run on the main thread at their stage, in the order added. An input filter sees every
  // event first and returns true to take it from the game. An overlay draws after the UI.
  // removeHook takes any of their ids; it is safe inside a hook (the hook runs no more).
  using HookId = uint64_t;
  HookId addHook(FrameStage stage, std::function<void(Engine&)> hook);
  HookId addInputFilter(std::function<bool(Engine&, const InputEvent&)> filter);
  HookId addOverlay(std::function<void(Engine&, DrawList&, Vec2 screen)> overlay);
  void removeHook(HookId id);

 private:
  template <class F>
  struct Hook {
    HookId id;
    F fn;  // empty once removed
  };
  template <class F>
  using Hooks = std::vector<Hook<F>>;
  using FrameHook = std::function<void(Engine&)>;

  void tick(double dt);
  void collectDrawing();
  void prepareScene();
  void updatePlayArea();
  InputEvent toPlayArea(InputEvent event) const;
  void recordFrame(double workMs);
  void runHooks(FrameStage stage);
  bool filtered(const InputEvent& event);
  void dropRemovedHooks();

  std::unique_ptr<Platform> platform_;
  EngineOptions options_;
  // What the world's objects reach through it: declared before the world, so they outlive
  // every object (a body's last call goes to the physics, a sound's to the audio).
  Clock clock_;
  Random random_;
  Input input_;
  TweenManager tweens_;
  PhysicsWorld physics_;
  std::unique_ptr<Prefs> prefs_;
  Audio audio_;
  World world_;
  ui::UiInput ui_;
  DrawCollector draws_;
  ui::UiDrawer uiDraws_;
  DrawList drawList_;
  DrawList overDrawing_;  // the UI and the overlays of the last tick
  double prepareMsThisFrame_ = 0;
  Rect playArea_;
  FrameStats stats_;
  std::vector<InputEvent> injected_;
  Hooks<FrameHook> frameStartHooks_, afterInputHooks_;
  Hooks<std::function<bool(Engine&, const InputEvent&)>> inputFilters_;
  Hooks<std::function<void(Engine&, DrawList&, Vec2)>> overlays_;
  HookId nextHookId_ = 1;
  bool hooksRemoved_ = false;
  double lastFrameStart_ = -1;
  bool quitRequested_ = false;
  bool shutDown_ = false;
};

}  // namespace engine
