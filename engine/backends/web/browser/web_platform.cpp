/*
 * Joins the engine to the web page in both directions. Calls going out use the updraft_js_*
 * functions; the page's events come in through the exported updraft_web_* functions, which find
 * the platform through one global pointer and drop the event when it is null. To draw, a DrawList
 * is encoded into a flat float array, and the encoder calls back into the platform, as its
 * DrawSink, to define sprites and labels before the array is handed over. Sound takes a similar
 * route: WebAudio drives the page through the AudioOutput overrides.
 */
#include "engine/backends/web/browser/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"

// The page's side, in web_platform.js.
extern "C" {
void updraft_js_init();
void updraft_js_load_sprite(const char* name, const char* path);
void updraft_js_load_sound(const char* name, const char* path);
void updraft_js_start();
void updraft_js_define_sprite(int id, const char* name);
void updraft_js_define_label(int id, const char* json);
void updraft_js_drop_label(int id);
void updraft_js_render(const float* commands, int count);
void updraft_js_prepare(const float* commands, int count);
int updraft_js_audio_available();
int updraft_js_audio_start(int voice, const char* clip, float gain, int loop);
void updraft_js_audio_stop(int voice);
void updraft_js_audio_gain(int voice, float gain);
// The char* results of the storage calls are heap strings that the caller must free; null stands
// for no such entry, for success, or for no names.
char* updraft_js_storage_get(const char* name);
char* updraft_js_storage_set(const char* name, const char* text);
void updraft_js_storage_remove(const char* name);
char* updraft_js_storage_names();
int updraft_js_storage_open_elsewhere();
void updraft_js_vibrate(int milliseconds);
void updraft_js_keep_awake(int on);
int updraft_js_reduced_motion();
}

namespace engine {
namespace {

WebPlatform* g_current = nullptr;

// Files under the asset root's `folder` with one of `extensions`, by name without extension.
template <class F>
void eachAsset(const std::string& folder, std::initializer_list<const char*> extensions, F&& f) {
  // Given an error code, a folder that cannot be opened yields an end iterator, so the loop runs
  // zero times instead of throwing.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(assets::path(folder), ec)) {
    const std::filesystem::path& p = entry.path();
    // extension() keeps its dot and the comparison is case-sensitive, so the list must hold
    // ".svg", not "svg".
    for (const char* ext : extensions)
      if (p.extension() == ext) f(p.stem().string(), p.string());
  }
}

class LocalStorage final : public TextStorage {
 public:
  std::optional<std::string> get(const std::string& name) override {
    char* text = updraft_js_storage_get(name.c_str());
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
  }
  bool set(const std::string& name, const std::string& text, std::string& error) override {
    // A null result means the text was stored and leaves `error` as it was; otherwise the result
    // is the message, copied out before it is freed.
    char* problem = updraft_js_storage_set(name.c_str(), text.c_str());
    if (!problem) return true;
    error = problem;
    std::free(problem);
    return false;
  }
  void remove(const std::string& name) override { updraft_js_storage_remove(name.c_str()); }
  std::vector<std::string> names() override {
    std::vector<std::string> out;
    char* joined = updraft_js_storage_names();  // one name a line
    if (!joined) return out;
    std::string rest(joined);
    std::free(joined);
    // With no further newline, find() gives npos, which min() turns into the end of the text. For
    // "a\nbc" the pieces are 0..1 and 2..4, then `at` is 5 and the loop ends; empty lines are
    // skipped.
    for (size_t at = 0; at <= rest.size();) {
      const size_t end = std::min(rest.find('\n', at), rest.size());
      if (end > at) out.push_back(rest.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
  // The page asks the browser's locks before the game starts (web_platform.js).
  std::string openElsewhere() override { return updraft_js_storage_open_elsewhere() ? "another tab" : ""; }
};

}  // namespace

WebPlatform* WebPlatform::current() { return g_current; }

WebPlatform::WebPlatform() {
  // Must come before updraft_js_init(): the size arrives through updraft_web_resize, which does
  // nothing while current() is null, and size_ would stay 540 x 960.
  g_current = this;
  updraft_js_init();  // sizes the canvas: resized() has run when this returns
  eachAsset("sprites", {".svg"}, [](const std::string& name, const std::string& path) {
    updraft_js_load_sprite(name.c_str(), path.c_str());
  });
  // A set, so a clip present as both .ogg and .wav is loaded once.
  std::set<std::string> clips;
  eachAsset("sounds", {".ogg", ".wav"}, [&](const std::string& name, const std::string&) { clips.insert(name); });
  // Each by the desktop's choice of file where a name has both.
  for (const std::string& name : clips) updraft_js_load_sound(name.c_str(), assets::soundPath(name).c_str());
  // Comes after the loading loop because it moves `clips` away. The cast is made here since
  // AudioOutput is a private base, which make_unique could not convert to by itself.
  audio_ = std::make_unique<WebAudio>(static_cast<AudioOutput&>(*this), std::move(clips));
}

WebPlatform::~WebPlatform() {
  // Clears the pointer only if it is still this object's, so a platform created later stays
  // current.
  if (g_current == this) g_current = nullptr;
}

void WebPlatform::start(Callbacks callbacks) {
  // Stored before the page is told to start, since startStep() reads them: an empty startStep
  // answers false, which means the start is over.
  callbacks_ = std::move(callbacks);
  updraft_js_start();
}

void WebPlatform::vibrate(int milliseconds) { updraft_js_vibrate(milliseconds); }

void WebPlatform::keepAwake(bool on) {
  // Only changes reach the page; awake_ begins false, so a first keepAwake(false) makes no call.
  if (on == awake_) return;
  awake_ = on;
  updraft_js_keep_awake(on ? 1 : 0);
}

void WebPlatform::render(const DrawList& list) {
  // The array belongs to the encoder and is overwritten by the next encode(), so the pointer is
  // good only until then.
  const std::vector<float>& commands = encoder_.encode(list, *this);
  updraft_js_render(commands.data(), static_cast<int>(commands.size()));
}

void WebPlatform::prepare(const DrawList& list) {
  // Shares the encoder with render(), so sprites and labels defined here keep their ids for later
  // frames. It also counts as a frame when labels are aged.
  const std::vector<float>& commands = encoder_.encode(list, *this);
  updraft_js_prepare(commands.data(), static_cast<int>(commands.size()));
}

bool WebPlatform::saveScreenshot(const std::string& path) {
  log::info("screenshot " + path + " not written: in the browser the page's canvas is the picture");
  return false;
}

double WebPlatform::realTime() const { return emscripten_get_now() / 1000.0; }

bool WebPlatform::prefersReducedMotion() const { return updraft_js_reduced_motion() != 0; }

void WebPlatform::resized(Vec2 size) {
  // A repeat of the current size is not passed on to the input.
  if (size.x == size_.x && size.y == size_.y) return;
  size_ = size;
  input_.resized(size);
}

void WebPlatform::visibility(bool visible) {
  // Hidden: the browser sends no more animation frames, so the frame that hears of it (the
  // game pauses, progress is saved) runs now.
  if (input_.visibility(visible) && !visible && callbacks_.hidden) callbacks_.hidden();
}

void WebPlatform::turned(bool sideways) {
  // sideways_ begins false, so a page that starts upright causes no callback.
  if (sideways == sideways_) return;
  sideways_ = sideways;
  if (callbacks_.turned) callbacks_.turned(sideways);
}

void WebPlatform::pageHidden(bool persisted) {
  // Runs first, so the hidden callback has its turn before leaving. left_ is never reset, so
  // leaving is called at most once.
  visibility(false);
  if (persisted || left_) return;  // kept for a return (the back button): not gone
  left_ = true;
  if (callbacks_.leaving) callbacks_.leaving();
}

void WebPlatform::refresh(double nowMs) {
  // Milliseconds become seconds, as in realTime(): 1500 becomes 1.5.
  if (callbacks_.refresh) callbacks_.refresh(nowMs / 1000.0);
}

// ---- what the page learns once ----

void WebPlatform::defineSprite(int id, const std::string& name) { updraft_js_define_sprite(id, name.c_str()); }

void WebPlatform::defineLabel(int id, const LabelSpec& label) {
  nlohmann::json runs = nlohmann::json::array();
  // In nlohmann::json, braces holding pairs that start with a string make an object, while the
  // four colour numbers make an array, as in "c":[1,0,0,1].
  for (const TextRun& r : label.runs)
    runs.push_back({{"t", r.text}, {"b", r.bold}, {"s", r.size}, {"c", {r.color.r, r.color.g, r.color.b, r.color.a}}});
  const nlohmann::json spec{{"w", label.width}, {"h", label.height}, {"align", static_cast<int>(label.align)},
                            {"wrap", label.wrap}, {"runs", std::move(runs)}};
  // With the replace handler, invalid UTF-8 in a label becomes U+FFFD; the default handler would
  // throw. The dumped string is a temporary, so its pointer ends with this call.
  updraft_js_define_label(id, spec.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

void WebPlatform::dropLabel(int id) { updraft_js_drop_label(id); }

// ---- sound ----

bool WebPlatform::available() const { return updraft_js_audio_available() != 0; }

// The AudioOutput override, told apart from start(Callbacks) by its arguments; false reports that
// the page did not start the voice.
bool WebPlatform::start(int voice, const std::string& clip, float gain, bool loop) {
  return updraft_js_audio_start(voice, clip.c_str(), gain, loop ? 1 : 0) != 0;
}

void WebPlatform::stop(int voice) { updraft_js_audio_stop(voice); }
void WebPlatform::setGain(int voice, float gain) { updraft_js_audio_gain(voice, gain); }

// LocalStorage holds no state of its own, so separate instances reach the same stored texts.
std::unique_ptr<TextStorage> browserStorage() { return std::make_unique<LocalStorage>(); }

}  // namespace engine

// ---- the page's events ----

namespace {
engine::WebPlatform* web() { return engine::WebPlatform::current(); }
engine::Vec2 at(float x, float y) { return {x, y}; }
}  // namespace

extern "C" {

// phase: 0 start, 1 move, 2 end, 3 cancel.
EMSCRIPTEN_KEEPALIVE void updraft_web_touch(int phase, double identifier, float x, float y, double timeMs) {
  if (!web()) return;
  // The identifier ties the phases of one finger together, so each phase must convert it the same
  // way.
  const long id = static_cast<long>(identifier);
  engine::WebInput& in = web()->input();
  switch (phase) {
    case 0: in.touchStart(id, at(x, y), timeMs); break;
    case 1: in.touchMove(id, at(x, y), timeMs); break;
    case 2: in.touchEnd(id, at(x, y), timeMs); break;
    // Any phase other than 0, 1 or 2 cancels the touch, and its position is ignored.
    default: in.touchCancel(id, timeMs); break;
  }
}

// phase: 0 down, 1 move, 2 up.
EMSCRIPTEN_KEEPALIVE void updraft_web_mouse(int phase, int button, float x, float y, double timeMs) {
  if (!web()) return;
  engine::WebInput& in = web()->input();
  switch (phase) {
    case 0: in.mouseDown(button, at(x, y), timeMs); break;
    case 1: in.mouseMove(at(x, y), timeMs); break;
    // Any phase other than 0 or 1 is taken as a release.
    default: in.mouseUp(button, at(x, y), timeMs); break;
  }
}

EMSCRIPTEN_KEEPALIVE void updraft_web_key(int down, const char* key, int repeat) {
  // A null key name is ignored; the int flags count as true for any nonzero value.
  if (web() && key) web()->input().key(down != 0, key, repeat != 0);
}

EMSCRIPTEN_KEEPALIVE void updraft_web_resize(float width, float height) {
  if (web()) web()->resized({width, height});
}

EMSCRIPTEN_KEEPALIVE void updraft_web_turned(int sideways) {
  if (web()) web()->turned(sideways != 0);
}

EMSCRIPTEN_KEEPALIVE void updraft_web_visibility(int visible) {
  if (web()) web()->visibility(visible != 0);
}

EMSCRIPTEN_KEEPALIVE void updraft_web_pagehide(int persisted) {
  if (web()) web()->pageHidden(persisted != 0);
}

// 1 while the start has more to do, 0 when it is over.
EMSCRIPTEN_KEEPALIVE int updraft_web_start_step() { return web() && web()->startStep() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void updraft_web_refresh(double nowMs) {
  if (web()) web()->refresh(nowMs);
}

EMSCRIPTEN_KEEPALIVE void updraft_web_voice_ended(int voice) {
  // Hands back the voice number that start() gave the page, so WebAudio learns that the clip
  // ended.
  if (web()) web()->voiceEnded(voice);
}

}  // extern "C"
