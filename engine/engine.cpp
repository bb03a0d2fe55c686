#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <variant>

#include "engine/engine_components.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_draw.h"

namespace engine {

Engine::Engine(std::unique_ptr<Platform> platform, EngineOptions options)
    : platform_(std::move(platform)),
      options_(options),
      prefs_(std::make_unique<MemoryPrefs>()),
      audio_(platform_->audio()),
      world_(WorldServices{&clock_, &random_, &input_, &tweens_, &physics_, prefs_.get(), &audio_}) {
  world_.addSleepHearer(&tweens_);  // a sleeping course's tweens wait with it
  registerEngineComponents(world_.registry());
  ui::registerUiComponents(world_.registry());
  updatePlayArea();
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

// Sprites below `o`, inactive ones too, at the pixel sizes `view` draws them.
void appendSpritesBelow(const SceneObject& o, const CameraView& view, DrawList& out) {
  for (const auto& c : o.components())
    if (const auto* s = dynamic_cast<const Sprite*>(c.get()); s && !s->sprite.name.empty()) {
      const Vec2 scale = o.worldScale();
      ImageDraw d;
      d.sprite = s->sprite.name;
      d.dest = {0, 0, s->size.x * std::fabs(scale.x) * view.pixelsPerUnit, s->size.y * std::fabs(scale.y) * view.pixelsPerUnit};
      if (d.dest.w >= 1 && d.dest.h >= 1) out.commands.emplace_back(std::move(d));
    }
  for (const SceneObject* child : o.children()) appendSpritesBelow(*child, view, out);
}
}  // namespace

Rect playAreaIn(Vec2 window, float aspect) {
  if (!(aspect > 0) || window.x <= 0 || window.y <= 0) return {0, 0, window.x, window.y};
  float h = window.y, w = std::round(h * aspect);
  if (w > window.x) {
    w = window.x;
    h = std::round(w / aspect);
  }
  return {std::floor((window.x - w) / 2), std::floor((window.y - h) / 2), w, h};
}

void Engine::updatePlayArea() {
  playArea_ = playAreaIn(platform_->screenSize(), options_.playAreaAspect);
  world_.setScreenSize({playArea_.w, playArea_.h});
  world_.setPrefersReducedMotion(platform_->prefersReducedMotion());
}

// Window pixels to the play area's; a touch beside it counts at its nearest edge, so a tap on
// a band counts for that half of the screen.
InputEvent Engine::toPlayArea(InputEvent e) const {
  using Kind = InputEvent::Kind;
  if (e.kind == Kind::Resized) {
    e.position = {playArea_.w, playArea_.h};
  } else if (e.kind == Kind::TouchDown || e.kind == Kind::TouchMove || e.kind == Kind::TouchUp) {
    e.position = {std::clamp(e.position.x - playArea_.x, 0.0f, std::max(0.0f, playArea_.w - 1)),
                  std::clamp(e.position.y - playArea_.y, 0.0f, std::max(0.0f, playArea_.h - 1))};
  }
  return e;
}

void Engine::runFrame() {
  const double wallStart = wallSeconds();
  const double start = platform_->realTime();
  double dt = 1.0 / std::max(1, clock_.targetFrameRate());
  if (!options_.fixedFrameTime && lastFrameStart_ >= 0) dt = start - lastFrameStart_;
  lastFrameStart_ = start;
  tick(dt);
  if (platform_->drawsFrames()) drawFrame(1);
  recordFrame((wallSeconds() - wallStart) * 1000.0);
}

void Engine::runTick(double dt) {
  const double wallStart = wallSeconds();
  tick(dt);
  recordFrame((wallSeconds() - wallStart) * 1000.0);
}

void Engine::recordFrame(double workMs) {
  ++stats_.frames;
  stats_.frameMsSum += workMs;
  stats_.frameMsMax = std::max(stats_.frameMsMax, workMs);
  if (stats_.earlyFrameMs.size() < FrameStats::kEarlyFrames)
    stats_.earlyFrameMs.push_back(std::max(0.0, workMs - prepareMsThisFrame_));
  prepareMsThisFrame_ = 0;
}

void Engine::tick(double dt) {
  // 1. Clock, screen and input.
  clock_.advance(dt);
  updatePlayArea();
  world_.beginFrame();
  runHooks(FrameStage::FrameStart);
  world_.sequences().beginFrame(clock_.frameCount(), clock_.gameTime(), clock_.realTime());
  const std::vector<InputEvent> injected = std::move(injected_);
  injected_.clear();
  std::optional<bool> focus;  // the last focus change of this tick's events
  const auto take = [&](const InputEvent& e) {
    if (e.kind == InputEvent::Kind::FocusLost || e.kind == InputEvent::Kind::FocusGained)
      focus = e.kind == InputEvent::Kind::FocusGained;
    if (!filtered(e)) input_.queue(e);
  };
  for (const InputEvent& e : injected) take(e);
  InputEvent ev;
  while (platform_->pollEvent(ev)) take(toPlayArea(ev));
  input_.beginFrame(clock_.realTime());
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

  // 5. Late frame; what the frames until the next tick draw.
  world_.runLateFrame();
  if (platform_->drawsFrames()) collectDrawing();

  // 6. End of frame.
  world_.endOfFrame();
  dropRemovedHooks();
}

void Engine::collectDrawing() {
  const Vec2 screen = world_.screenSize();
  draws_.capture(world_);
  overDrawing_.clear();
  uiDraws_.append(world_, screen, overDrawing_);
  for (size_t i = 0, n = overlays_.size(); i < n; ++i)
    if (overlays_[i].fn) overlays_[i].fn(*this, overDrawing_, screen);
  if (draws_.cameraIsNew()) prepareScene();
}

// A new scene: every sprite it holds (hidden ones too) and every template it may spawn, at the
// sizes its camera draws them, and the UI's pictures and labels as they stand; so no early
// frame rasterises.
void Engine::prepareScene() {
  const double start = wallSeconds();
  DrawList list;
  const DrawCollector::Capture& c = draws_.last();
  CameraView view;
  view.screen = world_.screenSize();
  view.viewport = viewportPixels(c.viewport, view.screen);
  view.pixelsPerUnit = view.viewport.h / (2 * c.orthographicSize);
  for (const SceneObject* r : world_.roots()) appendSpritesBelow(*r, view, list);
  world_.templates().forEachPrototype([&](const Prototype& p) {  // what every copy will draw
    for (const SceneObject* r : p.roots()) appendSpritesBelow(*r, view, list);
  });
  for (const DrawCommand& cmd : overDrawing_.commands)
    if (!std::holds_alternative<ShapeDraw>(cmd)) list.commands.push_back(cmd);
  platform_->prepare(list);
  const double ms = (wallSeconds() - start) * 1000.0;
  prepareMsThisFrame_ += ms;
  stats_.prepareMs += ms;
}

void Engine::drawFrame(float alpha) {
  const double wallStart = wallSeconds();
  draws_.compose(world_.screenSize(), alpha, drawList_);
  drawList_.viewport = playArea_;
  drawList_.commands.insert(drawList_.commands.end(), overDrawing_.commands.begin(), overDrawing_.commands.end());
  platform_->render(drawList_);
  const double end = wallSeconds();
  ++stats_.draws;
  const double ms = (end - wallStart) * 1000.0;
  stats_.drawMsSum += ms;
  stats_.drawMsMax = std::max(stats_.drawMsMax, ms);
  if (stats_.firstDrawAt == 0) stats_.firstDrawAt = end;
}

void Engine::run(uint64_t maxFrames) {
  const auto more = [&] { return !quitRequested() && (maxFrames == 0 || stats_.frames < maxFrames); };
  if (!options_.pace) {
    while (more()) runFrame();
    shutdown();
    return;
  }
  // Ticks follow real time on a fixed step; whatever real time is owed after them says how far
  // the drawn frame is towards the next tick. Frames come at the display's rate: with vsync the
  // present waits for the display; without, the loop sleeps to the next frame's deadline (the
  // same loop sleeps between ticks when nothing is drawn). After a stall (a dragged window, a
  // debugger) at most kMaxCatchUp seconds are made up, so the game never races through a burst.
  constexpr double kMaxCatchUp = 0.25;
  double last = platform_->realTime();
  double owed = 1.0 / std::max(1, clock_.targetFrameRate());  // the first tick runs at once
  double nextDraw = last;
  while (more()) {
    const double now = platform_->realTime();
    owed = std::min(owed + (now - last), kMaxCatchUp);
    last = now;
    double step = 1.0 / std::max(1, clock_.targetFrameRate());
    // Within a microsecond counts as due: sums of real time never land exactly on a tick.
    while (owed >= step - 1e-6 && more()) {
      const double wallStart = wallSeconds();
      tick(step);
      recordFrame((wallSeconds() - wallStart) * 1000.0);
      owed -= step;
      step = 1.0 / std::max(1, clock_.targetFrameRate());
    }
    if (!more()) break;
    if (!platform_->drawsFrames()) {
      platform_->sleepFor(step - owed);
      continue;
    }
    const double frame = 1.0 / (platform_->displayRate() > 0 ? platform_->displayRate() : 60.0);
    const double drawStart = platform_->realTime();
    drawFrame(static_cast<float>(std::min(1.0, (owed + (drawStart - last)) / step)));
    // The next frame's deadline; a loop that fell behind starts counting again from now.
    nextDraw = std::max(nextDraw + frame, drawStart);
    if (platform_->presentWaitsForDisplay() && platform_->realTime() - drawStart >= frame * 0.5) {
      nextDraw = platform_->realTime();  // the present waited for the display: draw again at once
      continue;
    }
    platform_->sleepFor(nextDraw - platform_->realTime());
  }
  shutdown();
}

void Engine::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  world_.notifyQuit();
  prefs_->save();
  prefs_->waitForSaves();  // a quit ends with the progress on the disk
}

}  // namespace engine
