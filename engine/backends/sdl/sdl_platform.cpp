/*
 * Runs the engine on SDL2, with a window or a plain surface as the target. start() has to succeed
 * before anything else is called, because it makes the renderer and the sprite cache, text
 * renderer and audio the other methods use. Input flows from SDL's queue through translate() into
 * pending_, and pollEvent() hands it out one event at a time. Drawing flows from render() through
 * draw(), which sends each command to the image, text or shape code. Positions given to the engine
 * are in renderer pixels, whatever unit SDL reported them in.
 */
#include "engine/backends/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <thread>
#include <variant>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/backends/sdl/sdl_audio.h"
#include "engine/backends/sdl/sdl_draw.h"
#include "engine/backends/sdl/sprite_cache.h"
#include "engine/backends/sdl/text_renderer.h"

namespace engine {
namespace {

// Owns the SDL objects as raw pointers that stay null until they are made, so a start() that
// failed halfway can still be destroyed. Either window_ or surface_ is the target, and a non-null
// surface_ is how the methods recognise off-screen mode.
class SdlPlatform : public Platform {
 public:
  ~SdlPlatform() override;
  bool start(const SdlOptions& options);
  const std::string& problem() const { return problem_; }

  Vec2 screenSize() const override;
  bool pollEvent(InputEvent& out) override;
  void render(const DrawList& list) override;
  void prepare(const DrawList& list) override;
  double displayRate() const override;
  bool presentWaitsForDisplay() const override { return vsync_; }
  bool saveScreenshot(const std::string& path) override;
  AudioBackend& audio() override { return *audio_; }
  double realTime() const override;
  void sleepFor(double seconds) override;
  bool drawsFrames() const override { return true; }

 private:
  bool startWindow(const SdlOptions& options);
  void setWindowIcon();
  bool startOffscreen(const SdlOptions& options);
  void draw(const DrawList& list);
  void translate(const SDL_Event& e);
  void pushTouch(InputEvent::Kind kind, int id, Vec2 position);
  Vec2 windowPointToPixels(int x, int y) const;
  int fingerTouchId(SDL_FingerID finger, bool allocate);

  std::string problem_;  // why start() failed
  std::string iconSvg_;
  // What SDL_InitSubSystem really started, for the destructor to quit; zero until that call has
  // succeeded.
  Uint32 subsystems_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the off-screen target
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SpriteCache> sprites_;
  // Holds bare pointers to renderer_ and sprites_, so it must be set again if either is ever
  // replaced.
  SdlCanvas canvas_;
  std::unique_ptr<TextRenderer> text_;
  std::unique_ptr<SdlAudio> audio_;
  // Drawn again for a screenshot: a window's back buffer is gone after present.
  DrawList lastList_;
  // Events already translated but not yet handed out. SDL events the engine has no use for leave
  // nothing here.
  std::deque<InputEvent> pending_;
  // True between a left press and its release; motion counts as a touch move just during that
  // time.
  bool mouseDown_ = false;
  bool vsync_ = false;
  // Fingers now on the screen and the touch ids they hold, from finger down to finger up.
  std::map<SDL_FingerID, int> fingers_;
  Uint64 startCounter_ = SDL_GetPerformanceCounter();
  double counterPeriod_ = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
};

// The order matters: the sprite cache destroys its textures while their renderer still exists, the
// renderer goes before the window or surface it draws into, and the subsystems are quit last.
SdlPlatform::~SdlPlatform() {
  text_.reset();
  sprites_.reset();
  audio_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

bool SdlPlatform::start(const SdlOptions& options) {
  // Linear filtering keeps rotated sprites smooth. A window presents in step with the display
  // (vsync) when the renderer can; the engine paces its drawing itself otherwise.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Renderer hints are read when a renderer is created, so they have to be set before
  // startOffscreen() or startWindow() runs.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, options.offscreen ? "0" : "1");
  // Keeps SDL from also reporting the mouse as a finger, which would make one click two touches.
  // translate() filters the opposite case.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  iconSvg_ = options.iconSvg;
  bool ok = options.offscreen ? startOffscreen(options) : startWindow(options);
  // Nothing is undone here: the destructor releases whatever was made before the failure, and
  // problem_ says what it was.
  if (!ok) return false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  // Asks the renderer what it got instead of trusting the hint, since a driver may refuse vsync.
  // Off-screen there is no window, so this is false.
  vsync_ = window_ && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  sprites_ = std::make_unique<SpriteCache>(renderer_);
  canvas_ = SdlCanvas{renderer_, sprites_.get()};
  text_ = std::make_unique<TextRenderer>(renderer_);
  audio_ = std::make_unique<SdlAudio>(options.audio);
  return true;
}

// Needs window_ to exist. A missing or unreadable icon is passed over, as the game runs without
// one.
void SdlPlatform::setWindowIcon() {
  if (iconSvg_.empty()) return;
  std::string svg;
  if (!assets::readFile(iconSvg_, svg) || svg.empty()) return;
  // The stream reads straight from svg without copying it, so the string has to outlive the
  // stream.
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, 64, 64) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  // SDL keeps its own copy of the icon, so ours can go.
  SDL_FreeSurface(icon);
}

bool SdlPlatform::startOffscreen(const SdlOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    problem_ = std::string("SDL cannot start its events (") + SDL_GetError() + ")";
    return false;
  }
  subsystems_ = SDL_INIT_EVENTS | SDL_INIT_TIMER;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_ARGB8888);
  // Without a surface renderer_ stays null, so the one check below catches both failures.
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    problem_ = std::string("SDL cannot create the off-screen renderer (") + SDL_GetError() + ")";
    return false;
  }
  return true;
}

bool SdlPlatform::startWindow(const SdlOptions& o) {
  // Checked before SDL is touched, so a machine without a display gets a clear reason.
  if (!displayAvailable()) {
    problem_ = "no display to open a window on";
    return false;
  }
  Uint32 wanted = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
  if (SDL_InitSubSystem(wanted) != 0) {
    problem_ = std::string("SDL cannot start video (") + SDL_GetError() + ")";
    return false;
  }
  // Recorded only now: after a failed init there is nothing to quit.
  subsystems_ = wanted;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                             o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    problem_ = std::string("SDL cannot open a window (") + SDL_GetError() + ")";
    return false;
  }
  setWindowIcon();
  // The dummy driver has no GPU: its software renderer also gives identical images every run.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool dummy = driver && std::strcmp(driver, "dummy") == 0;
  if (!dummy && !o.softwareRenderer)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Reached with no renderer in three cases: the dummy driver, a software renderer asked for, or a
  // GPU renderer that could not be created. The last makes this the fallback as well.
  if (!renderer_) {
    // The software renderer draws into the window's own pixels; without this SDL would show
    // them through a GPU renderer of its own, which on a machine without a GPU is a software
    // one too: the picture would be made twice, the second time the slow way.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    problem_ = std::string("SDL cannot create a renderer (") + SDL_GetError() + ")";
    return false;
  }
  return true;
}

// In pixels of the render target, not window points; on a high-DPI display the two differ.
Vec2 SdlPlatform::screenSize() const {
  if (surface_) return {static_cast<float>(surface_->w), static_cast<float>(surface_->h)};
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Mouse positions come in window points; on a high-DPI display the renderer has more pixels.
Vec2 SdlPlatform::windowPointToPixels(int x, int y) const {
  Vec2 pixels = screenSize();
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  // For a window 540 points wide with 1080 pixels of output, sx is 2 and a click at x = 100 lands
  // on pixel 200. A size of zero gives a factor of 1 instead of a division by zero.
  float sx = w > 0 ? pixels.x / static_cast<float>(w) : 1;
  float sy = h > 0 ? pixels.y / static_cast<float>(h) : 1;
  return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// Returns the id the finger already holds. For an unknown finger it gives a new id when `allocate`
// is set and -1 otherwise, so moves and releases whose press was never seen can be dropped.
int SdlPlatform::fingerTouchId(SDL_FingerID finger, bool allocate) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  int id = kFirstFingerTouchId;
  // The map is ordered by finger, not by id, so one pass is not enough: after a clash the search
  // runs again until a whole pass finds none. With ids 2 and 1 in map order, the first pass moves
  // from 1 to 2, the second from 2 to 3, and the third confirms 3.
  for (bool taken = true; taken;) {
    taken = false;
    for (const auto& [f, used] : fingers_)
      if (used == id) {
        taken = true;
        ++id;
      }
  }
  fingers_[finger] = id;
  return id;
}

void SdlPlatform::pushTouch(InputEvent::Kind kind, int id, Vec2 position) {
  InputEvent ev;
  ev.kind = kind;
  ev.touchId = id;
  ev.position = position;
  pending_.push_back(ev);
}

// Turns one SDL event into at most one engine event at the end of pending_; those of no interest
// add nothing.
void SdlPlatform::translate(const SDL_Event& e) {
  using Kind = InputEvent::Kind;
  switch (e.type) {
    case SDL_QUIT: {
      InputEvent ev;
      ev.kind = Kind::Quit;
      pending_.push_back(ev);
      return;
    }
    case SDL_WINDOWEVENT: {
      InputEvent ev;
      switch (e.window.event) {
        // SDL sends this for size changes by the user and by code alike. The new size travels in
        // `position`, in pixels.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          ev.kind = Kind::Resized;
          ev.position = screenSize();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          ev.kind = Kind::FocusLost;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          ev.kind = Kind::FocusGained;
          break;
        default:
          return;
      }
      pending_.push_back(ev);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches also arrive as synthesised mouse events: those are already counted as fingers.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // A release without a press we reported, such as one begun outside the window, must not end
      // a touch that never started.
      if (!down && !mouseDown_) return;
      mouseDown_ = down;
      pushTouch(down ? Kind::TouchDown : Kind::TouchUp, kMouseTouchId, windowPointToPixels(e.button.x, e.button.y));
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
      pushTouch(Kind::TouchMove, kMouseTouchId, windowPointToPixels(e.motion.x, e.motion.y));
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only a press may claim an id.
      int id = fingerTouchId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) return;
      Vec2 size = screenSize();
      // SDL gives finger positions as fractions of the window: 0.5 across 1080 pixels is 540.
      Vec2 at{e.tfinger.x * size.x, e.tfinger.y * size.y};
      Kind kind = e.type == SDL_FINGERDOWN ? Kind::TouchDown : (e.type == SDL_FINGERUP ? Kind::TouchUp : Kind::TouchMove);
      // Frees the id for the next finger; `id` is a copy, so the release below still carries it.
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      pushTouch(kind, id, at);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key counts as one press, so the system's auto-repeat is ignored.
      if (e.key.repeat) return;
      InputEvent ev;
      ev.kind = e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
      ev.key = keyName(e.key.keysym.sym);
      if (!ev.key.empty()) pending_.push_back(ev);
      return;
    }
    default:
      return;
  }
}

// Reads from SDL only while nothing is waiting, and keeps reading past events that translate to
// nothing. False therefore means SDL's queue is drained too.
bool SdlPlatform::pollEvent(InputEvent& out) {
  SDL_Event e;
  while (pending_.empty() && SDL_PollEvent(&e)) translate(e);
  if (pending_.empty()) return false;
  out = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

// Draws the list without presenting it, so render() and saveScreenshot() can share it. Commands
// are drawn in list order, later ones over earlier ones.
void SdlPlatform::draw(const DrawList& list) {
  const Color& c = list.clearColor;
  // Rounds to the nearest step after clamping: 0.5 becomes 127.5 + 0.5 = 128.
  auto byte = [](float v) { return static_cast<Uint8>(clamp01(v) * 255 + 0.5f); };
  // The last draw left the play area's viewport and clip in place; the bands lie outside that
  // area.
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The whole window, the bands beside the play area included, in the scene's background.
  SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  SDL_RenderClear(renderer_);
  int windowWidth = 0, windowHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &windowWidth, &windowHeight);
  drawBands(renderer_, list, windowWidth, windowHeight);
  const Rect& v = list.viewport;
  // An empty viewport means there is no separate play area, and commands are drawn over the whole
  // target.
  const bool inArea = v.w > 0 && v.h > 0;
  const SDL_Rect area{static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)),
                      static_cast<int>(std::lround(v.w)), static_cast<int>(std::lround(v.h))};
  const SDL_Rect clip{0, 0, area.w, area.h};  // relative to the viewport
  // Moves the origin to the play area's corner and cuts off what sticks out of it. Called again
  // after anything that left the area.
  const auto enterArea = [&] {
    if (!inArea) return;
    SDL_RenderSetViewport(renderer_, &area);
    SDL_RenderSetClipRect(renderer_, &clip);
  };
  enterArea();
  for (const DrawCommand& cmd : list.commands) {
    if (const auto* image = std::get_if<ImageDraw>(&cmd); image && image->coversWindow && inArea) {
      // A shade over the play area covers the bands beside it too.
      SDL_RenderSetViewport(renderer_, nullptr);
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      // Only the colour of such an image is used; its sprite and rectangle play no part, since the
      // fill takes the whole target.
      const Color& s = image->color;
      SDL_SetRenderDrawColor(renderer_, byte(s.r), byte(s.g), byte(s.b), byte(s.a));
      SDL_RenderFillRect(renderer_, nullptr);
      enterArea();
    } else if (image) {
      drawImage(canvas_, *image);
    } else if (const auto* text = std::get_if<TextDraw>(&cmd)) {
      text_->draw(*text);
    } else if (const auto* shape = std::get_if<ShapeDraw>(&cmd)) {
      drawShape(canvas_, *shape);
    }
  }
}

void SdlPlatform::render(const DrawList& list) {
  lastList_ = list;
  sprites_->beginFrame();
  draw(list);
  SDL_RenderPresent(renderer_);
  text_->endFrame();
}

// Does the slow work of a coming scene ahead of time, so its first frame does not stall. Nothing
// is presented here.
void SdlPlatform::prepare(const DrawList& list) {
  std::vector<SpriteCache::Want> wants;
  for (const DrawCommand& cmd : list.commands)
    if (const auto* image = std::get_if<ImageDraw>(&cmd); image && !image->sprite.empty())
      wants.push_back({image->sprite, static_cast<int>(std::lround(image->dest.w)),
                       static_cast<int>(std::lround(image->dest.h))});
  sprites_->prepare(wants);
  // Labels are rendered by drawing them; the next frame clears what they left, unshown.
  for (const DrawCommand& cmd : list.commands)
    if (const auto* text = std::get_if<TextDraw>(&cmd)) text_->draw(*text);
}

// Returns 0 when the rate is unknown: off-screen, when SDL cannot tell the display or its mode, or
// when the mode names no rate.
double SdlPlatform::displayRate() const {
  if (!window_) return 0;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

bool SdlPlatform::saveScreenshot(const std::string& path) {
  draw(lastList_);
  SDL_RenderSetViewport(renderer_, nullptr);  // the read-back takes the whole window
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Off-screen, the surface already is the picture and is saved directly; a window's pixels have
  // to be read back into a new surface.
  SDL_Surface* shot = surface_;
  if (!surface_) {
    Vec2 size = screenSize();
    shot = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y), 32,
                                          SDL_PIXELFORMAT_ARGB8888);
    if (shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
      // Dropped so that a failed read-back is reported as a failure and not saved as a blank
      // picture.
      SDL_FreeSurface(shot);
      shot = nullptr;
    }
  }
  bool ok = shot && IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) log::warn("screenshot " + path + " not written (" + SDL_GetError() + ")");
  // surface_ remains the render target, so only a surface made here is freed.
  if (shot && shot != surface_) SDL_FreeSurface(shot);
  return ok;
}

// Seconds since this object was constructed. The counters are subtracted as integers first, which
// keeps small differences exact however long the machine has been up.
double SdlPlatform::realTime() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - startCounter_) * counterPeriod_;
}

// SDL_Delay sleeps in whole milliseconds and, on a busy machine, wakes a millisecond or two
// late: sleep until ~2.5 ms are left, then spin on the counter (yielding only while more than
// half a millisecond is left, since a yield can cost a whole time slice), so a 30 fps frame
// ends within a fraction of a millisecond of its deadline.
void SdlPlatform::sleepFor(double seconds) {
  // Written this way round so that a NaN returns at once too.
  if (!(seconds > 0)) return;
  double deadline = realTime() + seconds;
  for (;;) {
    // Measured afresh on each round, so a sleep that ends early or late is corrected by the next
    // one.
    double left = deadline - realTime();
    if (left <= 0) return;
    if (left > 0.003) {
      // With 33.3 ms left this asks for 30 ms, as the cast drops the fraction of 30.8. The margin
      // left over absorbs a late wake-up.
      SDL_Delay(static_cast<Uint32>((left - 0.0025) * 1000));
    } else if (left > 0.0005) {
      std::this_thread::yield();
    }
  }
}

}  // namespace

std::string keyName(int k) {
  // Works because SDL numbers the letter keys consecutively, like ASCII: SDLK_c is 2 past SDLK_a
  // and gives "C". Digits work the same way.
  if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('A' + (k - SDLK_a)));
  if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
  switch (k) {
    case SDLK_LEFT: return std::string(keys::kLeft);
    case SDLK_RIGHT: return std::string(keys::kRight);
    case SDLK_UP: return std::string(keys::kUp);
    case SDLK_DOWN: return std::string(keys::kDown);
    case SDLK_SPACE: return std::string(keys::kSpace);
    case SDLK_RETURN:
    // The keypad's Enter and the main one are the same key to the engine.
    case SDLK_KP_ENTER: return std::string(keys::kEnter);
    case SDLK_ESCAPE: return std::string(keys::kEscape);
    case SDLK_TAB: return std::string(keys::kTab);
    case SDLK_BACKSPACE: return std::string(keys::kBackspace);
    case SDLK_DELETE: return std::string(keys::kDelete);
    // translate() drops the event on an empty name.
    default: return {};
  }
}

std::unique_ptr<Platform> createSdlPlatform(const SdlOptions& options, std::string* problem) {
  auto platform = std::make_unique<SdlPlatform>();
  if (!platform->start(options)) {
    // The reason goes to one place only: a caller who passes `problem` must report it. The
    // half-started platform is destroyed on return.
    if (problem) *problem = platform->problem();
    else log::error(platform->problem());
    return nullptr;
  }
  return platform;
}

bool displayAvailable() {
#if defined(__linux__) || defined(__FreeBSD__)
  // A driver asked for by name (the dummy one in tests) needs no display; else X11 or Wayland
  // must say where theirs is. Without, SDL would try every driver and print their complaints.
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return v && v[0] != '\0';
  };
  return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
#else
  return true;
#endif
}

}  // namespace engine
