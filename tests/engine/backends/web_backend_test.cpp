// The browser backend's own rules, without a browser: frame pacing on the display's refreshes,
// touches, mouse and keys as engine events, the mixer's voices, the draw list as the page
// reads it, and saved progress in a store of named texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/backends/headless/headless_platform.h"
#include "engine/input/keys.h"
#include "engine/backends/web/draw_encoding.h"
#include "engine/backends/web/frame_pacer.h"
#include "engine/backends/web/storage_prefs.h"
#include "engine/backends/web/web_audio.h"
#include "engine/backends/web/web_input.h"
#include "engine/save/prefs.h"

namespace engine {
namespace {

// ---- frame pacing ----

// Frames run in `seconds` of display refreshes every `refresh` seconds (each up to `jitter`
// early or late, in a fixed pattern), for a game asking `target` frames a second.
int framesRun(double refresh, int target, double seconds, double jitter = 0) {
  FramePacer pacer;
  int frames = 0;
  const int refreshes = static_cast<int>(std::lround(seconds / refresh));
  for (int i = 0; i < refreshes; ++i) {
    const double late = jitter * (((i * 7) % 5) / 2.0 - 1);
    if (pacer.due(10 + i * refresh + late, target)) ++frames;
  }
  return frames;
}

TEST(FramePacerTest, HoldsTheGamesRateOnEveryDisplay) {
  struct Case {
    const char* name;
    double refresh;
    int target;
    double jitter;
    int expected;  // frames in 10 s
  };
  const Case cases[] = {
      {"60 Hz, play at 30", 1.0 / 60, 30, 0, 300},
      {"60 Hz, menus at 60", 1.0 / 60, 60, 0, 600},
      {"120 Hz, play at 30", 1.0 / 120, 30, 0, 300},
      {"144 Hz, menus at 60", 1.0 / 144, 60, 0, 600},
      {"90 Hz, play at 30", 1.0 / 90, 30, 0, 300},
      {"60 Hz with 3 ms of jitter, play at 30", 1.0 / 60, 30, 0.003, 300},
      {"60 Hz with 1.5 ms of jitter, menus at 60", 1.0 / 60, 60, 0.0015, 600},
      {"a slow phone at 24 Hz, play at 30: every refresh", 1.0 / 24, 30, 0, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(framesRun(c.refresh, c.target, 10, c.jitter), c.expected, 2);
  }
}

TEST(FramePacerTest, ARefreshAHairEarlyStillRunsTheFrameDueThen) {
  // Refresh times jitter by a millisecond or two either way: at the display's own rate every
  // refresh must run a frame, or the menus would stutter down to 30.
  EXPECT_EQ(framesRun(1.0 / 60, 60, 10, 0.0015), 600);
  EXPECT_EQ(framesRun(1.0 / 30, 30, 10, 0.002), 300);
}

TEST(FramePacerTest, At30On60HzEveryOtherRefreshRuns) {
  FramePacer pacer;
  std::vector<bool> ran;
  for (int i = 0; i < 8; ++i) ran.push_back(pacer.due(i / 60.0, 30));
  EXPECT_EQ(ran, (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

TEST(FramePacerTest, FramesBetweenTicksAreDrawnPartWayToTheNext) {
  struct Case {
    const char* name;
    double refresh;
    int target;
    std::vector<double> phases;  // at the first refreshes
  };
  const Case cases[] = {
      {"30 on 60 Hz", 1.0 / 60, 30, {0, 0.5, 0, 0.5, 0, 0.5}},
      {"30 on 120 Hz", 1.0 / 120, 30, {0, 0.25, 0.5, 0.75, 0, 0.25}},
      {"60 on 60 Hz", 1.0 / 60, 60, {0, 0, 0, 0, 0, 0}},
      // Refreshes off the ticks' schedule: the phase counts from when the tick was due, not
      // from the refresh that ran it (one a little early draws at 0).
      {"30 on 50 Hz", 1.0 / 50, 30, {0, 0.6, 0.2, 0, 0.4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramePacer pacer;
    for (size_t i = 0; i < c.phases.size(); ++i) {
      const double now = 3 + static_cast<double>(i) * c.refresh;
      pacer.due(now, c.target);
      EXPECT_NEAR(pacer.phase(now, c.target), c.phases[i], 1e-6) << "refresh " << i;
    }
  }
}

TEST(FramePacerTest, AfterAHiddenPageTheScheduleStartsAgainInsteadOfCatchingUp) {
  FramePacer pacer;
  for (int i = 0; i < 60; ++i) pacer.due(i / 60.0, 30);
  // Hidden for five seconds: no refreshes. The first one back runs, and then every other one,
  // not a burst of the 150 frames missed.
  int frames = 0;
  for (int i = 0; i < 60; ++i)
    if (pacer.due(6 + i / 60.0, 30)) ++frames;
  EXPECT_EQ(frames, 30);
  EXPECT_NEAR(pacer.refreshInterval(), 1.0 / 60, 1e-3) << "the gap is no refresh interval";
}

// A browser ticks and draws on its own schedule: a tick of exactly the given time, drawn
// only when asked, as often as asked.
TEST(EngineRunTickTest, TicksWithoutDrawingAndDrawsOnlyWhenAsked) {
  auto p = std::make_unique<HeadlessPlatform>(Vec2{540, 960});
  HeadlessPlatform& platform = *p;
  platform.setDrawsFrames(true);
  Engine eng(std::move(p), EngineOptions{false, false});
  for (double dt : {1.0 / 30, 1.0 / 60}) {
    SCOPED_TRACE(dt);
    const double before = eng.world().clock().realTime();
    const int renders = platform.renderCount();
    eng.runTick(dt);
    EXPECT_NEAR(eng.world().clock().realTime() - before, dt, 1e-9);
    EXPECT_EQ(platform.renderCount(), renders);
    eng.drawFrame(0.5f);
    eng.drawFrame(1);
    EXPECT_EQ(platform.renderCount(), renders + 2);
  }
  EXPECT_EQ(eng.stats().frames, 2u);
  EXPECT_EQ(eng.stats().draws, 4u);
}

// ---- input ----

std::vector<InputEvent> drain(WebInput& in) {
  std::vector<InputEvent> out;
  InputEvent e;
  while (in.poll(e)) out.push_back(e);
  return out;
}

using Kind = InputEvent::Kind;

TEST(WebInputTest, FingersTakeTheLowestFreeIdAndEndWhereTheyWere) {
  WebInput in;
  in.touchStart(1000, {10, 20}, 0);
  in.touchStart(2000, {30, 40}, 1);
  in.touchEnd(1000, {11, 21}, 2);
  in.touchStart(3000, {50, 60}, 3);  // takes the id the first finger left
  in.touchMove(2000, {31, 41}, 4);
  in.touchCancel(2000, 5);           // the system took it: it ends where it last was
  in.touchEnd(9999, {0, 0}, 6);      // never started: nothing
  const std::vector<InputEvent> events = drain(in);
  struct Want {
    Kind kind;
    int id;
    Vec2 at;
  };
  const Want want[] = {{Kind::TouchDown, 1, {10, 20}}, {Kind::TouchDown, 2, {30, 40}}, {Kind::TouchUp, 1, {11, 21}},
                       {Kind::TouchDown, 1, {50, 60}}, {Kind::TouchMove, 2, {31, 41}}, {Kind::TouchUp, 2, {31, 41}}};
  ASSERT_EQ(events.size(), std::size(want));
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].kind, want[i].kind);
    EXPECT_EQ(events[i].touchId, want[i].id);
    EXPECT_EQ(events[i].position.x, want[i].at.x);
    EXPECT_EQ(events[i].position.y, want[i].at.y);
  }
}

TEST(WebInputTest, TheMouseIsTouchZeroButTheMouseABrowserMakesOfATouchIsDropped) {
  struct Case {
    const char* name;
    double mouseAtMs;  // the mouse press, after a finger that was down from 0 to 100 ms
    bool counted;
  };
  const Case cases[] = {
      {"right after the finger left", 101, false},
      {"just inside the window", 100 + WebInput::kEmulatedMouseMs - 1, false},
      {"a real mouse, later", 100 + WebInput::kEmulatedMouseMs + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebInput in;
    in.touchStart(7, {5, 5}, 0);
    in.mouseDown(0, {5, 5}, 50);  // while the finger is down: always the browser's
    in.touchEnd(7, {5, 5}, 100);
    in.mouseDown(0, {8, 9}, c.mouseAtMs);
    in.mouseMove({9, 9}, c.mouseAtMs + 1);
    in.mouseUp(0, {9, 9}, c.mouseAtMs + 2);
    const std::vector<InputEvent> events = drain(in);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].touchId, 1);
    EXPECT_EQ(events[1].kind, Kind::TouchUp);
    if (!c.counted) {
      EXPECT_EQ(events.size(), 2u);
      continue;
    }
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[2].kind, Kind::TouchDown);
    EXPECT_EQ(events[2].touchId, WebInput::kMouseTouchId);
    EXPECT_EQ(events[3].kind, Kind::TouchMove);
    EXPECT_EQ(events[4].kind, Kind::TouchUp);
    EXPECT_EQ(events[4].position.x, 9);
  }
}

TEST(WebInputTest, OnlyTheMainButtonPressesAndAMoveWithoutAPressIsNothing) {
  WebInput in;
  in.mouseMove({1, 1}, 5000);
  in.mouseDown(2, {1, 1}, 5000);
  in.mouseUp(2, {1, 1}, 5001);
  in.mouseUp(0, {1, 1}, 5002);
  EXPECT_TRUE(drain(in).empty());
}

TEST(WebInputTest, KeysByTheirEngineNamesWithoutRepeats) {
  const std::pair<const char*, std::string_view> names[] = {
      {"ArrowLeft", keys::kLeft}, {"ArrowRight", keys::kRight}, {"ArrowUp", keys::kUp},
      {"ArrowDown", keys::kDown}, {" ", keys::kSpace},          {"Enter", keys::kEnter},
      {"Escape", keys::kEscape},  {"Tab", keys::kTab},          {"Backspace", keys::kBackspace},
      {"Delete", keys::kDelete},  {"a", "A"},                    {"Q", "Q"},
      {"7", "7"},                 {"Shift", ""},                 {"F5", ""},
      {"é", ""},                  {"", ""},
  };
  for (const auto& [browser, engineName] : names) EXPECT_EQ(WebInput::keyName(browser), engineName) << browser;

  WebInput in;
  in.key(true, "ArrowLeft", false);
  in.key(true, "ArrowLeft", true);  // held: the browser repeats it
  in.key(false, "ArrowLeft", false);
  in.key(true, "Shift", false);
  const std::vector<InputEvent> events = drain(in);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, Kind::KeyDown);
  EXPECT_EQ(events[0].key, keys::kLeft);
  EXPECT_EQ(events[1].kind, Kind::KeyUp);
}

TEST(WebInputTest, APageHiddenAndShownIsAFocusLossAndGainOnceEach) {
  WebInput in;
  EXPECT_FALSE(in.visibility(true));  // visible from the start: nothing
  EXPECT_TRUE(in.visibility(false));
  EXPECT_FALSE(in.visibility(false));  // visibilitychange, then pagehide
  EXPECT_TRUE(in.visibility(true));
  in.resized({720, 1280});
  const std::vector<InputEvent> events = drain(in);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, Kind::FocusLost);
  EXPECT_EQ(events[1].kind, Kind::FocusGained);
  EXPECT_EQ(events[2].kind, Kind::Resized);
  EXPECT_EQ(events[2].position.x, 720);
}

// ---- audio ----

class FakeOutput : public AudioOutput {
 public:
  bool available() const override { return present; }
  bool start(int voice, const std::string& clip, float gain, bool loop) override {
    log.push_back("start " + std::to_string(voice) + " " + clip + (loop ? " loop" : ""));
    gains[voice] = gain;
    return loop || unlocked;
  }
  void stop(int voice) override { log.push_back("stop " + std::to_string(voice)); }
  void setGain(int voice, float gain) override { gains[voice] = gain; }

  bool present = true, unlocked = true;
  std::vector<std::string> log;
  std::map<int, float> gains;
};

TEST(WebAudioTest, ANewEffectCutsTheLastWhileLoopsPlayOn) {
  FakeOutput out;
  WebAudio audio(out, {"tap", "coin", "music"});
  const int music = audio.play("music", 0.5f, true);
  const int tap = audio.play("tap", 1, false);
  const int coin = audio.play("coin", 1, false);
  EXPECT_GT(music, 0);
  EXPECT_FALSE(audio.isPlaying(tap));
  EXPECT_TRUE(audio.isPlaying(coin));
  EXPECT_TRUE(audio.isPlaying(music));
  audio.ended(coin);  // played out
  EXPECT_FALSE(audio.isPlaying(coin));
  audio.stop(music);
  audio.stop(music);  // twice: stopped once
  EXPECT_FALSE(audio.isPlaying(music));
  const std::string m = std::to_string(music), t = std::to_string(tap), c = std::to_string(coin);
  EXPECT_EQ(out.log, (std::vector<std::string>{"start " + m + " music loop", "start " + t + " tap", "stop " + t,
                                               "start " + c + " coin", "stop " + m}));
}

// An accent (the hit-stop's impact, a new best) sounds beside the effect it goes with: it
// cuts only the accent before it; the listener volume (the sound switch) mutes it as the rest.
TEST(WebAudioTest, AnAccentPlaysBesideTheEffectAndCutsOnlyTheLastAccent) {
  FakeOutput out;
  WebAudio audio(out, {"die", "hit", "best"});
  const int die = audio.play("die", 1, false);
  const int hit = audio.playAccent("hit", 1);
  EXPECT_TRUE(audio.isPlaying(die));
  EXPECT_TRUE(audio.isPlaying(hit));
  const int best = audio.playAccent("best", 0.5f);
  EXPECT_FALSE(audio.isPlaying(hit));
  EXPECT_TRUE(audio.isPlaying(die));
  audio.setListenerVolume(0);
  EXPECT_FLOAT_EQ(out.gains[best], 0);
  EXPECT_FLOAT_EQ(out.gains[die], 0);
}

TEST(WebAudioTest, GainsAreTheVoiceVolumeTimesTheListenerVolume) {
  FakeOutput out;
  WebAudio audio(out, {"tap", "music"});
  audio.setListenerVolume(0.5f);
  const int music = audio.play("music", 0.8f, true);
  EXPECT_FLOAT_EQ(out.gains[music], 0.4f);
  audio.setVoiceVolume(music, 0.2f);
  EXPECT_FLOAT_EQ(out.gains[music], 0.1f);
  audio.setListenerVolume(0);  // the game's sound switch off: silent, still playing
  EXPECT_FLOAT_EQ(out.gains[music], 0);
  EXPECT_TRUE(audio.isPlaying(music));
  audio.setListenerVolume(2);  // clamped
  EXPECT_FLOAT_EQ(out.gains[music], 0.2f);
}

TEST(WebAudioTest, NothingPlaysWithoutAudioAnUnknownClipOrAnEffectBeforeTheFirstTouch) {
  log::setQuiet(true);
  log::startCapture();
  FakeOutput out;
  WebAudio audio(out, {"tap", "music"});
  EXPECT_EQ(audio.play("missing", 1, false), 0);
  EXPECT_EQ(audio.play("missing", 1, false), 0);
  EXPECT_EQ(log::captured().size(), 1u) << "one line per unknown clip";
  out.unlocked = false;  // before the first touch: an effect is lost, the music waits for it
  EXPECT_EQ(audio.play("tap", 1, false), 0);
  EXPECT_GT(audio.play("music", 1, true), 0);
  out.present = false;
  EXPECT_FALSE(audio.hasDevice());
  EXPECT_EQ(audio.play("music", 1, true), 0);
  log::stopCapture();
  log::setQuiet(false);
}

// ---- the draw list as the page reads it ----

class RecordingSink : public DrawSink {
 public:
  void defineSprite(int id, const std::string& name) override { sprites[id] = name; }
  void defineLabel(int id, const LabelSpec& label) override {
    labels[id] = label;
    ++defined;
  }
  void dropLabel(int id) override { dropped.push_back(id); }

  std::map<int, std::string> sprites;
  std::map<int, LabelSpec> labels;
  std::vector<int> dropped;
  int defined = 0;
};

TEST(DrawEncoderTest, CommandsFollowTheLayoutThePageReads) {
  DrawList list;
  list.clearColor = {0.1f, 0.2f, 0.3f, 1};
  list.viewport = {100, 0, 540, 960};  // a portrait play area in a wider window
  ImageDraw coin;
  coin.sprite = "coin";
  coin.dest = {10, 20, 30, 40};
  coin.angleDegrees = 45;
  coin.color = {1, 0.5f, 0.25f, 0.75f};
  coin.flipX = true;
  coin.fill = FillMode::Radial;
  coin.fillAmount = 0.6f;
  coin.fillStart = 2;
  coin.fillClockwise = false;
  ImageDraw solid;
  solid.dest = {0, 0, 5, 5};
  TextDraw label;
  label.text = "<b>Best</b> 12";
  label.box = {100, 200, 300, 50};
  label.fontSize = 24;
  label.color = {1, 1, 1, 0.5f};
  label.align = TextAlign::Left;
  label.wrap = false;
  ShapeDraw ring;
  ring.kind = ShapeKind::RoundedRect;
  ring.dest = {1, 2, 3, 4};
  ring.color = {0, 1, 0, 1};
  ring.radius = 6;
  ring.thickness = 2;
  list.commands = {coin, solid, label, coin, ring};

  RecordingSink sink;
  DrawEncoder encoder;
  const std::vector<float> out = encoder.encode(list, sink);
  const std::vector<float> want = {
      0, 0.1f, 0.2f, 0.3f, 1, 100, 0, 540, 960,                                // clear, play area
      1, 0, 10, 20, 30, 40, 45, 1, 0.5f, 0.25f, 0.75f, 1, 3, 0.6f, 2, 0,      // coin
      1, -1, 0, 0, 5, 5, 0, 1, 1, 1, 1, 0, 0, 1, 0, 1,                         // solid
      2, 1, 100, 200, 0.5f,                                                    // label 1
      1, 0, 10, 20, 30, 40, 45, 1, 0.5f, 0.25f, 0.75f, 1, 3, 0.6f, 2, 0,      // coin again
      3, 1, 1, 2, 3, 4, 0, 1, 0, 1, 6, 2,                                      // shape
  };
  ASSERT_EQ(out.size(), want.size());
  for (size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], want[i]) << "at " << i;
  EXPECT_EQ(sink.sprites, (std::map<int, std::string>{{0, "coin"}}));
  ASSERT_EQ(sink.labels.count(1), 1u);
  const LabelSpec& spec = sink.labels[1];
  EXPECT_EQ(spec.width, 300);
  EXPECT_EQ(spec.height, 50);
  EXPECT_EQ(spec.align, TextAlign::Left);
  EXPECT_FALSE(spec.wrap);
  ASSERT_EQ(spec.runs.size(), 2u);
  EXPECT_EQ(spec.runs[0].text, "Best");
  EXPECT_TRUE(spec.runs[0].bold);
  EXPECT_EQ(spec.runs[1].text, " 12");
  EXPECT_EQ(spec.runs[1].color.a, 1) << "the label's alpha comes with each draw";
}

TEST(DrawEncoderTest, TheSkysBandColoursFollowTheClearTopToBottomWhenThereAreTwoOrMore) {
  DrawList list;
  list.clearColor = {0, 0, 0, 1};
  list.viewport = {100, 0, 540, 960};
  list.bandColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 0.5f, 1}};
  RecordingSink sink;
  DrawEncoder encoder;
  const std::vector<float> banded = encoder.encode(list, sink);
  const std::vector<float> want = {0, 0, 0, 0, 1, 100, 0, 540, 960,  // clear, play area
                                   4, 3, 1, 0, 0, 0, 1, 0, 0, 0, 0.5f};
  ASSERT_EQ(banded.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(banded[i], want[i]) << "at " << i;
  list.bandColors.resize(1);  // one colour is no gradient: the page keeps its own
  EXPECT_EQ(encoder.encode(list, sink).size(), 9u);
}

TEST(DrawEncoderTest, ALabelIsLaidOutOnceWhereverItMovesAndDroppedWhenUnused) {
  RecordingSink sink;
  DrawEncoder encoder;
  auto frameWith = [](std::vector<TextDraw> texts) {
    DrawList l;
    for (const TextDraw& t : texts) l.commands.push_back(t);
    return l;
  };
  TextDraw score;
  score.text = "12";
  score.box = {0, 0, 100, 40};
  TextDraw moved = score;
  moved.box.x = 50;
  moved.color.a = 0.3f;  // fading: the same layout
  TextDraw changed = score;
  changed.text = "13";
  TextDraw hidden = score;
  hidden.color.a = 0;  // not drawn at all

  encoder.encode(frameWith({score, moved, hidden}), sink);
  EXPECT_EQ(sink.defined, 1);
  encoder.encode(frameWith({changed}), sink);
  EXPECT_EQ(sink.defined, 2);
  for (uint64_t i = 0; i < DrawEncoder::kLabelFramesKept; ++i) encoder.encode(frameWith({changed}), sink);
  EXPECT_EQ(sink.dropped, (std::vector<int>{1})) << "\"12\" went unused for too long";
  EXPECT_EQ(encoder.labelCount(), 1u);
}

// ---- saved progress in named texts ----

class MapStorage : public TextStorage {
 public:
  std::optional<std::string> get(const std::string& name) override {
    auto it = texts.find(name);
    if (it == texts.end()) return std::nullopt;
    return it->second;
  }
  bool set(const std::string& name, const std::string& text, std::string& error) override {
    size_t used = text.size();
    for (const auto& [n, t] : texts)
      if (n != name) used += t.size();
    if (full || used > quota) {
      error = "the storage is full";
      return false;
    }
    texts[name] = text;
    return true;
  }
  void remove(const std::string& name) override { texts.erase(name); }
  std::vector<std::string> names() override {
    std::vector<std::string> out;
    for (const auto& [n, t] : texts) out.push_back(n);
    return out;
  }
  std::string openElsewhere() override { return elsewhere; }
  std::map<std::string, std::string> texts;
  bool full = false;
  size_t quota = SIZE_MAX;  // bytes of text in all, as a browser's quota
  std::string elsewhere;
};

class StoragePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setQuiet(true);
    log::startCapture();
  }
  void TearDown() override {
    log::stopCapture();
    log::setQuiet(false);
  }
  // A storage that outlives the prefs made on it (as the browser's does a page), and that
  // several stores may share (as tabs share a browser's).
  std::unique_ptr<TextStorage> shared() {
    struct Ref : TextStorage {
      explicit Ref(MapStorage& s) : s(s) {}
      std::optional<std::string> get(const std::string& n) override { return s.get(n); }
      bool set(const std::string& n, const std::string& t, std::string& e) override { return s.set(n, t, e); }
      void remove(const std::string& n) override { s.remove(n); }
      std::vector<std::string> names() override { return s.names(); }
      std::string openElsewhere() override { return s.openElsewhere(); }
      MapStorage& s;
    };
    return std::make_unique<Ref>(storage);
  }
  // The corrupt copies kept, by name.
  std::map<std::string, std::string> copies() const {
    std::map<std::string, std::string> out;
    for (const auto& [name, text] : storage.texts)
      if (name.rfind("updraft/prefs.corrupt-", 0) == 0) out[name] = text;
    return out;
  }
  // Log lines that hold `part`.
  static int saying(const std::string& part) {
    int n = 0;
    for (const std::string& line : log::captured()) n += line.find(part) != std::string::npos;
    return n;
  }
  MapStorage storage;
};

TEST_F(StoragePrefsTest, ProgressSurvivesANewPageAsTheDesktopsJson) {
  {
    StoragePrefs prefs(shared(), "updraft/prefs");
    prefs.write("m_higestcoins", 120);
    prefs.write("m_levelnumber", 4);
    EXPECT_EQ(storage.texts.count("updraft/prefs"), 0u) << "nothing is kept before save()";
    ASSERT_TRUE(prefs.save());
  }
  StoragePrefs reloaded(shared(), "updraft/prefs");
  EXPECT_EQ(reloaded.read("m_higestcoins"), 120);
  EXPECT_EQ(reloaded.read("m_levelnumber"), 4);

  // The text is the desktop's prefs.json, byte for byte.
  const std::string dir = ::testing::TempDir() + "storage_prefs_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  {
    FilePrefs file(dir + "/prefs.json");
    file.write("m_higestcoins", 120);
    file.write("m_levelnumber", 4);
    ASSERT_TRUE(file.save());
  }
  std::string fileText;
  std::FILE* f = std::fopen((dir + "/prefs.json").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) fileText.append(buf, n);
  std::fclose(f);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(storage.texts["updraft/prefs"], fileText);
}

// A corrupt text is copied aside and the game starts afresh. One copy is kept, the newest:
// copies never pile up in a storage of a few megabytes.
TEST_F(StoragePrefsTest, ACorruptTextIsCopiedAsideTheNewestCopyKeptAndTheGameStartsAfresh) {
  const char* bad[] = {"{not json", "[1, 2]", "{\"m_levelnumber\": \"four\"}", "{\"m_levelnumber\": 4294967296}"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    storage.texts["updraft/prefs"] = text;
    StoragePrefs prefs(shared(), "updraft/prefs");
    EXPECT_FALSE(prefs.has("m_levelnumber"));
    const auto kept = copies();
    ASSERT_EQ(kept.size(), 1u) << "one copy, the newest";
    EXPECT_EQ(kept.begin()->second, text);
    EXPECT_NE(log::captured().back().find("copied aside to " + kept.begin()->first), std::string::npos)
        << log::captured().back();
    prefs.write("m_levelnumber", 2);
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(storage.texts["updraft/prefs"], prefsToJson({{"m_levelnumber", 2}}));
  }
}

// A corrupt text that cannot be copied (no room for a second copy of it) is the only copy
// there is: it is never saved over, and that is said once, however often the game saves.
// Older copies make room first: they go before the newest is given up.
TEST_F(StoragePrefsTest, ACorruptTextWithNoRoomForItsCopyIsNeverSavedOver) {
  const std::string corrupt = "{\"m_higestcoins\": 41" + std::string(400, ' ');  // cut off, and large
  struct Case {
    const char* name;
    size_t quota;
    bool roomAfterDroppingOlder;
  };
  for (const Case& c : {Case{"no room at all", corrupt.size() + 100, false},
                        Case{"room once an older copy goes", 2 * corrupt.size() + 100, true}}) {
    SCOPED_TRACE(c.name);
    storage.texts.clear();
    log::startCapture();
    storage.texts["updraft/prefs.corrupt-20200101T000000Z"] = std::string(corrupt.size(), 'o');
    storage.texts["updraft/prefs"] = corrupt;
    storage.quota = c.quota;
    StoragePrefs prefs(shared(), "updraft/prefs");
    for (int i = 0; i < 5; ++i) {
      prefs.write("m_higestcoins", i);
      EXPECT_EQ(prefs.save(), c.roomAfterDroppingOlder);
    }
    const auto kept = copies();
    if (c.roomAfterDroppingOlder) {
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(kept.begin()->second, corrupt);
      EXPECT_EQ(storage.texts["updraft/prefs"], prefsToJson({{"m_higestcoins", 4}}));
    } else {
      EXPECT_EQ(storage.texts["updraft/prefs"], corrupt) << "the only copy, saved over";
      EXPECT_EQ(saying("could not be copied aside (the storage is full), so it stays where it is"), 1);
      EXPECT_EQ(saying("not saved"), 1) << "said once, not at every save";
    }
  }
}

TEST_F(StoragePrefsTest, AFullStorageFailsTheSaveKeepsTheValuesAndIsSaidOnce) {
  StoragePrefs prefs(shared(), "updraft/prefs");
  prefs.write("m_volumekey", 1);
  storage.full = true;
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(prefs.save());
  EXPECT_TRUE(prefs.hasUnsavedChanges());
  EXPECT_EQ(prefs.read("m_volumekey"), 1);
  EXPECT_EQ(saying("the storage is full"), 1) << "once, not at every save";
  storage.full = false;
  EXPECT_TRUE(prefs.save());
  EXPECT_FALSE(prefs.hasUnsavedChanges());
  storage.full = true;
  EXPECT_FALSE(prefs.save());
  EXPECT_EQ(saying("the storage is full"), 2) << "full again after a save that worked: news";
}

// Two tabs of the game on one storage. Each would save what it read at its start plus its own
// play; so once one has saved, the other (whose text is no longer the stored one) plays on
// without saving and says so once, and the stored progress is always the newest save's.
TEST_F(StoragePrefsTest, TwoTabsNeverPutOlderProgressOverNewer) {
  storage.texts["updraft/prefs"] = prefsToJson({{"m_higestcoins", 4000}});
  StoragePrefs first(shared(), "updraft/prefs"), second(shared(), "updraft/prefs");
  first.write("m_higestcoins", 4248);
  ASSERT_TRUE(first.save());
  second.write("m_higestcoins", 4196);
  EXPECT_FALSE(second.save());
  EXPECT_FALSE(second.save());
  EXPECT_EQ(storage.texts["updraft/prefs"], prefsToJson({{"m_higestcoins", 4248}}));
  EXPECT_EQ(saying("saved by another tab of the game since this tab read it"), 1);
  first.write("m_higestcoins", 4300);
  EXPECT_TRUE(first.save()) << "the tab that saved goes on saving";
  StoragePrefs reloaded(shared(), "updraft/prefs");  // the second tab, reloaded
  EXPECT_EQ(reloaded.read("m_higestcoins"), 4300);
  reloaded.write("m_higestcoins", 4301);
  EXPECT_TRUE(reloaded.save());
  // A text taken away (the site's data cleared) is no newer progress: the next save puts one back.
  storage.texts.erase("updraft/prefs");
  EXPECT_TRUE(reloaded.save());
  EXPECT_EQ(storage.texts["updraft/prefs"], prefsToJson({{"m_higestcoins", 4301}}));
}

// A browser that can tell another tab has the game open (its locks) stops the second tab from
// saving from the start, and it says so.
TEST_F(StoragePrefsTest, ASecondTabSaysTheGameIsOpenElsewhereAndNeverSaves) {
  storage.texts["updraft/prefs"] = prefsToJson({{"m_higestcoins", 4000}});
  storage.elsewhere = "another tab";
  StoragePrefs second(shared(), "updraft/prefs");
  EXPECT_EQ(second.read("m_higestcoins"), 4000) << "it shows the progress all the same";
  ASSERT_EQ(log::captured().size(), 1u);
  EXPECT_NE(log::captured()[0].find("the game is open in another tab; this tab plays on without saving"),
            std::string::npos)
      << log::captured()[0];
  second.write("m_higestcoins", 1);
  EXPECT_FALSE(second.save());
  EXPECT_EQ(storage.texts["updraft/prefs"], prefsToJson({{"m_higestcoins", 4000}}));
}

}  // namespace
}  // namespace engine
