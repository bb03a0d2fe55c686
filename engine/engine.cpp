#include "engine/engine.h"

#include <algorithm>
#include <chrono>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/save/prefs.h"
#include "engine/render/draw_collect.h"
#include "engine/core/time.h"
#include "engine/motion/tween.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;
}

Engine* currentEngine() { return g_engine; }

Engine::Engine(std::unique_ptr<Platform> platform, EngineOptions options)
    : platform_(std::move(platform)), options_(options) {
  g_engine = this;
  setWorld(&world_);
  Time::reset();
  input().reset();
  tweens().killAll();
  PhysicsWorld::reset();
}

Engine::~Engine() {
  world_.clear();
  tweens().killAll();
  PhysicsWorld::reset();
  if (g_engine == this) g_engine = nullptr;
  setWorld(nullptr);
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

void tapAsPlayer(Vec2 pixel) {
  if (Engine* e = currentEngine())
    e->injectTap(pixel);
  else
    input().injectTap(pixel);
}

bool Engine::quitRequested() const { return quitRequested_ || input().quitRequested(); }

namespace {
// Frame cost is measured on the wall clock even when the game's clock is fixed (headless).
double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void Engine::runFrame() {
  const double wallStart = wallSeconds();
  const double start = platform_->realTime();
  double dt = 1.0 / std::max(1, Time::targetFrameRate());
  if (!options_.fixedFrameTime && lastFrameStart_ >= 0) dt = start - lastFrameStart_;
  lastFrameStart_ = start;

  // 1. Clocks and input.
  Time::advance(dt);
  world_.beginFrame();
  for (auto& h : beforeFrame) h();
  world_.sequences().beginFrame(Time::frameCount(), Time::gameTime(), Time::realTime());
  auto deliver = [this](const InputEvent& e) {
    for (auto& f : inputFilters)
      if (f(e)) return;
    input().queue(e);
  };
  const std::vector<InputEvent> injected = std::move(injected_);
  injected_.clear();
  for (const InputEvent& e : injected) deliver(e);
  InputEvent ev;
  while (platform_->pollEvent(ev)) deliver(ev);
  input().beginFrame();
  for (auto& h : beforeUpdate) h();

  // 2. Physics, 3. update.
  PhysicsWorld::step(Time::frameTime());
  world_.startAndRunFrame();

  // 4. Timed sequences, tweens.
  world_.sequences().resumeTimed();
  tweens().update(Time::frameTime());

  // 5. Late update and drawing.
  world_.runLateFrame();
  if (platform_->drawsFrames()) {
    const Vec2 screen = platform_->screenSize();
    collectDrawList(world_, screen, drawList_);
    for (auto& o : overlays) o(drawList_, screen);
    platform_->render(drawList_);
  }

  // 6. End of frame.
  world_.endOfFrame();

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
      const double frame = 1.0 / std::max(1, Time::targetFrameRate());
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
  prefs().save();
}

}  // namespace engine
