#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "engine/engine_components.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_draw.h"

namespace engine {

Engine::Engine(std::unique_ptr<Platform> platform, EngineOptions options)
    : platform_(std::move(platform)),
      options_(options),
      prefs_(std::make_unique<MemoryPrefs>()),
      audio_(platform_->audio()),
      world_(WorldServices{&clock_, &random_, &input_, &tweens_, &physics_, prefs_.get(), &audio_}) {
  registerEngineComponents(world_.registry());
  ui::registerUiComponents(world_.registry());
  world_.setScreenSize(platform_->screenSize());
}

Engine::~Engine() {
  // Objects first, while everything they reach still exists; tweens may hold their targets.
  world_.clear();
  tweens_.killAll();
}

void Engine::setPrefs(std::unique_ptr<Prefs> prefs) {
  prefs_ = prefs ? std::move(prefs) : std::make_unique<MemoryPrefs>();
  world_.setPrefs(*prefs_);
}

void Engine::injectTap(Vec2 pixel, int touchId) {
  InputEvent e;
  e.touchId = touchId;
  e.position = pixel;
  e.kind = InputEvent::Kind::TouchDown;
  injectInput(e);
  e.kind = InputEvent::Kind::TouchUp;
  injectInput(e);
}

void Engine::injectKey(const std::string& name) {
  InputEvent e;
  e.key = name;
  e.kind = InputEvent::Kind::KeyDown;
  injectInput(e);
  e.kind = InputEvent::Kind::KeyUp;
  injectInput(e);
}

bool Engine::quitRequested() const { return quitRequested_ || input_.quitRequested(); }

// ---- hooks ----

Engine::HookId Engine::addHook(FrameStage stage, std::function<void(Engine&)> hook) {
  auto& list = stage == FrameStage::FrameStart ? frameStartHooks_ : afterInputHooks_;
  list.push_back({nextHookId_, std::move(hook)});
  return nextHookId_++;
}

Engine::HookId Engine::addInputFilter(std::function<bool(Engine&, const InputEvent&)> filter) {
  inputFilters_.push_back({nextHookId_, std::move(filter)});
  return nextHookId_++;
}

Engine::HookId Engine::addOverlay(std::function<void(Engine&, DrawList&, Vec2)> overlay) {
  overlays_.push_back({nextHookId_, std::move(overlay)});
  return nextHookId_++;
}

void Engine::removeHook(HookId id) {
  // Only emptied here: the list may be being walked. Emptied entries go at the end of the frame.
  auto clear = [&](auto& list) {
    for (auto& h : list)
      if (h.id == id && h.fn) {
        h.fn = nullptr;
        hooksRemoved_ = true;
      }
  };
  clear(frameStartHooks_);
  clear(afterInputHooks_);
  clear(inputFilters_);
  clear(overlays_);
}

void Engine::dropRemovedHooks() {
  if (!hooksRemoved_) return;
  hooksRemoved_ = false;
  auto drop = [](auto& list) { std::erase_if(list, [](const auto& h) { return !h.fn; }); };
  drop(frameStartHooks_);
  drop(afterInputHooks_);
  drop(inputFilters_);
  drop(overlays_);
}

void Engine::runHooks(FrameStage stage) {
  auto& list = stage == FrameStage::FrameStart ? frameStartHooks_ : afterInputHooks_;
  // By index: a hook may add another (it runs from the next frame on).
  for (size_t i = 0, n = list.size(); i < n; ++i)
    if (list[i].fn) list[i].fn(*this);
}

bool Engine::filtered(const InputEvent& event) {
  for (size_t i = 0, n = inputFilters_.size(); i < n; ++i)
    if (inputFilters_[i].fn && inputFilters_[i].fn(*this, event)) return true;
  return false;
}

// ---- the frame ----

namespace {
// Frame cost is measured on the wall clock even when the game's clock is fixed (headless).
double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void Engine::runFrame() {
  const double wallStart = wallSeconds();
  const double start = platform_->realTime();
  double dt = 1.0 / std::max(1, clock_.targetFrameRate());
  if (!options_.fixedFrameTime && lastFrameStart_ >= 0) dt = start - lastFrameStart_;
  lastFrameStart_ = start;

  // 1. Clock, screen and input.
  clock_.advance(dt);
  world_.setScreenSize(platform_->screenSize());
  world_.beginFrame();
  runHooks(FrameStage::FrameStart);
  world_.sequences().beginFrame(clock_.frameCount(), clock_.gameTime(), clock_.realTime());
  const std::vector<InputEvent> injected = std::move(injected_);
  injected_.clear();
  std::optional<bool> focus;  // the last focus change of this frame's events
  const auto take = [&](const InputEvent& e) {
    if (e.kind == InputEvent::Kind::FocusLost || e.kind == InputEvent::Kind::FocusGained)
      focus = e.kind == InputEvent::Kind::FocusGained;
    if (!filtered(e)) input_.queue(e);
  };
  for (const InputEvent& e : injected) take(e);
  InputEvent ev;
  while (platform_->pollEvent(ev)) take(ev);
  input_.beginFrame();
  ui_.frame(world_);
  runHooks(FrameStage::AfterInput);
  if (focus) {
    world_.notifyFocus(*focus);
    if (!*focus) prefs_->save();  // a phone's OS may end a game in the background unasked
  }

  // 2. Physics, 3. scripts.
  physics_.step(clock_.frameTime(), world_);
  world_.startAndRunFrame();

  // 4. Timed sequences, tweens.
  world_.sequences().resumeTimed();
  tweens_.update(clock_.frameTime());

  // 5. Late frame and drawing.
  world_.runLateFrame();
  if (platform_->drawsFrames()) {
    const Vec2 screen = platform_->screenSize();
    draws_.collect(world_, screen, drawList_);
    uiDraws_.append(world_, screen, drawList_);
    for (size_t i = 0, n = overlays_.size(); i < n; ++i)
      if (overlays_[i].fn) overlays_[i].fn(*this, drawList_, screen);
    platform_->render(drawList_);
  }

  // 6. End of frame.
  world_.endOfFrame();
  dropRemovedHooks();

  const double workMs = (wallSeconds() - wallStart) * 1000.0;
  ++stats_.frames;
  stats_.frameMsSum += workMs;
  stats_.frameMsMax = std::max(stats_.frameMsMax, workMs);
}

void Engine::run(uint64_t maxFrames) {
  while (!quitRequested() && (maxFrames == 0 || stats_.frames < maxFrames)) {
    const double start = platform_->realTime();
    runFrame();
    if (options_.pace) {
      const double frame = 1.0 / std::max(1, clock_.targetFrameRate());
      const double left = start + frame - platform_->realTime();
      if (left > 0) platform_->sleepFor(left);
    }
  }
  shutdown();
}

void Engine::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  world_.notifyQuit();
  prefs_->save();
}

}  // namespace engine
