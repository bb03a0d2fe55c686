// Frames drawn between ticks: the rules tick at the game's frame rate, frames come at the
// display's, and every drawn pose (and the camera) is interpolated between the last two ticks;
// a teleport is drawn where it lands. A scene's pictures are made ready at its load.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/backends/headless/headless_platform.h"
#include "engine/render/camera.h"
#include "engine/render/draw_collect.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "game/register_game.h"

namespace engine {
namespace {

// Keeps every frame it is asked to draw (and what it is asked to prepare).
class RecordingPlatform : public HeadlessPlatform {
 public:
  RecordingPlatform() { setDrawsFrames(true); }
  void render(const DrawList& list) override {
    HeadlessPlatform::render(list);
    frames.push_back(list);
  }
  void prepare(const DrawList& list) override {
    prepared.push_back(list);
    preparedBeforeFrame.push_back(frames.size());
  }
  std::vector<size_t> preparedBeforeFrame;
  std::vector<DrawList> frames;
  std::vector<DrawList> prepared;
};

// Moves its object at a constant speed in scaled time.
struct Mover : Script {
  Vec3 velocity;
  void onFrame() override { object().setPosition(object().position() + velocity * world().clock().frameTime()); }
};

// Centre of the first image of `name` in a frame; nullopt when it is not drawn.
std::optional<Vec2> centreOf(const DrawList& list, const std::string& name) {
  for (const DrawCommand& c : list.commands)
    if (const auto* d = std::get_if<ImageDraw>(&c); d && d->sprite == name)
      return Vec2{d->dest.x + d->dest.w / 2, d->dest.y + d->dest.h / 2};
  return std::nullopt;
}

int countOf(const DrawList& list, const std::string& name) {
  int n = 0;
  for (const DrawCommand& c : list.commands)
    if (const auto* d = std::get_if<ImageDraw>(&c); d && d->sprite == name) ++n;
  return n;
}

class InterpolationTest : public testing::Test {
 public:
  explicit InterpolationTest(bool paced = false) {
    log::setQuiet(true);
    auto p = std::make_unique<RecordingPlatform>();
    platform_ = p.get();
    engine_ = std::make_unique<Engine>(std::move(p), EngineOptions{!paced, paced});
    world().clock().setTargetFrameRate(30);
    SceneObject* cam = world().createObject("Camera");
    camera_ = cam->add<Camera>();
    camera_->primary = true;
    camera_->orthographicSize = 5;  // 540 x 960: 96 pixels per unit
  }
  World& world() { return engine_->world(); }
  void tick() { engine_->runFrame(); }
  SceneObject* spawn(const std::string& name, Vec3 at) { return addSprite(name, at); }
  SceneObject* cameraObject() { return &camera_->object(); }
  void setCamera(Camera* c) { camera_ = c; }
  SceneObject* addSprite(const std::string& name, Vec3 at) {
    SceneObject* o = world().createObject(name);
    o->setPosition(at);
    o->add<Sprite>()->sprite.name = name;
    return o;
  }
  // The frame drawn `alpha` of the way from the tick before to the last one.
  DrawList drawnAt(float alpha) {
    engine_->drawFrame(alpha);
    return platform_->frames.back();
  }

  RecordingPlatform* platform_ = nullptr;
  std::unique_ptr<Engine> engine_;
  Camera* camera_ = nullptr;
};

struct SpeedCase {
  const char* name;
  float timeScale;
  float speed;  // units per second of scaled time
  bool physics;  // moved by a physics body's velocity, else by a script each tick
};

class ConstantSpeed : public InterpolationTest, public testing::WithParamInterface<SpeedCase> {
 protected:
  ConstantSpeed() : InterpolationTest(/*paced=*/true) {}
};

// The paced loop on a manual clock: ticks at 30 a second, frames at the display's 60. Each
// drawn frame moves the body by the same distance: half a tick's.
TEST_P(ConstantSpeed, DrawnAtTwiceTheTickRateLandsEvenlySpaced) {
  const SpeedCase& c = GetParam();
  world().clock().setTimeScale(c.timeScale);
  SceneObject* body = addSprite("ball", {-2, 0, 0});
  if (c.physics) {
    auto* rb = body->add<Body>();
    rb->setGravityScale(0);
    rb->setVelocity({c.speed, c.speed / 2});
  } else {
    body->add<Mover>()->velocity = {c.speed, c.speed / 2, 0};
  }
  // A shape too (a trail's dots are shapes), on a child a little behind.
  SceneObject* dot = world().createObject("dot", body);
  dot->setLocalPosition({-0.5f, 0, 0});
  dot->add<Shape>()->size = {0.2f, 0.2f};
  engine_->run(20);  // ticks
  ASSERT_GE(platform_->frames.size(), 38u) << "two frames a tick";
  EXPECT_EQ(engine_->stats().frames, 20u);
  std::vector<Vec2> at, dotAt;
  for (const DrawList& f : platform_->frames) {
    const auto p = centreOf(f, "ball");
    ASSERT_TRUE(p);
    at.push_back(*p);
    for (const DrawCommand& cmd : f.commands)
      if (const auto* s = std::get_if<ShapeDraw>(&cmd)) dotAt.push_back({s->dest.x + s->dest.w / 2, s->dest.y + s->dest.h / 2});
  }
  ASSERT_EQ(dotAt.size(), at.size());
  const float perFrame = c.speed * c.timeScale / 60 * 96;  // pixels
  // The first two frames show the first tick (nothing to come from yet); then every frame
  // moves on by the same step.
  for (size_t i = 2; i + 1 < at.size(); ++i) {
    EXPECT_NEAR(at[i + 1].x - at[i].x, perFrame, 1e-3) << "frame " << i;
    EXPECT_NEAR(at[i].y - at[i + 1].y, perFrame / 2, 1e-3) << "frame " << i;
    EXPECT_NEAR(dotAt[i + 1].x - dotAt[i].x, perFrame, 1e-3) << "frame " << i;
    EXPECT_NEAR(dotAt[i].x, at[i].x - 48, 1e-3) << "the dot keeps its place behind the ball";
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, ConstantSpeed,
                         testing::Values(SpeedCase{"Play", 1, 3, false}, SpeedCase{"HalfTime", 0.5f, 5, false},
                                         SpeedCase{"Paused", 0, 4, false}, SpeedCase{"PhysicsBody", 1, 6, true},
                                         SpeedCase{"PhysicsBodyPaused", 0, 8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The camera climbs smoothly too: a following camera's view is interpolated like the bodies.
TEST_F(InterpolationTest, TheCameraIsInterpolatedBetweenTicks) {
  addSprite("post", {0, 0, 0});
  camera_->object().add<Mover>()->velocity = {0, 3, 0};
  engine_->runFrame();
  engine_->runFrame();
  const float before = centreOf(drawnAt(0), "post")->y, after = centreOf(drawnAt(1), "post")->y;
  EXPECT_NEAR(after - before, 3.0f / 30 * 96, 1e-3) << "the still post moves down the screen";
  EXPECT_NEAR(centreOf(drawnAt(0.5f), "post")->y, (before + after) / 2, 1e-3);
}

struct TeleportCase {
  const char* name;
  // What happens to the sprite (at (0, 0)) over one or more ticks; it ends at `landing`.
  std::function<void(InterpolationTest&, SceneObject*&)> act;
  Vec3 landing;
  bool drawnOnTheWay;  // false: a teleport
};

class Teleports : public InterpolationTest, public testing::WithParamInterface<TeleportCase> {};

TEST_P(Teleports, AreDrawnWhereTheyLandNeverOnTheWay) {
  const TeleportCase& c = GetParam();
  SceneObject* o = addSprite("thing", {0, 0, 0});
  engine_->runFrame();
  engine_->runFrame();
  c.act(*this, o);
  const Vec2 landing = camera_->view().toScreen(c.landing);
  const Vec2 start = camera_->view().toScreen({0, 0, 0});
  const DrawList half = drawnAt(0.5f);
  ASSERT_EQ(countOf(half, "thing"), 1);
  const Vec2 drawn = *centreOf(half, "thing");
  const Vec2 expected = c.drawnOnTheWay ? (start + landing) * 0.5f : landing;
  EXPECT_NEAR(drawn.x, expected.x, 1e-3);
  EXPECT_NEAR(drawn.y, expected.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, Teleports,
    testing::Values(
        // The control: a short move is drawn on its way.
        TeleportCase{"ShortMove", [](InterpolationTest& t, SceneObject*& o) { o->setPosition({0.5f, 0.25f, 0}); t.tick(); }, {0.5f, 0.25f, 0}, true},
        // A wrap from one side of the course to the other.
        TeleportCase{"JumpAcrossTheView", [](InterpolationTest& t, SceneObject*& o) { o->setPosition({3, 0, 0}); t.tick(); }, {3, 0, 0}, false},
        // A continue: the dead character is hidden, placed, and shown again.
        TeleportCase{"HiddenPlacedShown",
                     [](InterpolationTest& t, SceneObject*& o) {
                       o->setActive(false);
                       t.tick();
                       o->setPosition({0.5f, 0.25f, 0});
                       o->setActive(true);
                       t.tick();
                     },
                     {0.5f, 0.25f, 0}, false},
        // A spawn next to where the old one was destroyed.
        TeleportCase{"DestroyedAndSpawned",
                     [](InterpolationTest& t, SceneObject*& o) {
                       t.world().destroy(o);
                       t.tick();
                       o = t.spawn("thing", {0.5f, 0.25f, 0});
                       t.tick();
                     },
                     {0.5f, 0.25f, 0}, false},
        // A new camera (as a scene load brings): everything is drawn where it now is.
        TeleportCase{"NewCamera",
                     [](InterpolationTest& t, SceneObject*& o) {
                       t.cameraObject()->setActive(false);
                       Camera* fresh = t.world().createObject("Camera2")->add<Camera>();
                       fresh->primary = true;
                       fresh->orthographicSize = 5;
                       t.setCamera(fresh);
                       o->setPosition({0.5f, 0.25f, 0});
                       t.tick();
                     },
                     {0.5f, 0.25f, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A scene load: the first frames of the new scene show it as it is, never a blend with the
// old one (its camera starts elsewhere, its objects are new).
TEST_F(InterpolationTest, AFreshSceneIsDrawnAsItIs) {
  engine_->runFrame();
  ASSERT_TRUE(world().loadSceneNow("Demo"));
  engine_->runFrame();
  // The old scene's camera ends a little aside of where the new one starts.
  Camera* old = Camera::findPrimary(world());
  ASSERT_TRUE(old);
  old->object().setPosition(old->object().position() + Vec3{0.5f, 0.5f, 0});
  engine_->runFrame();
  ASSERT_TRUE(world().loadSceneNow("Demo"));
  engine_->runFrame();
  const DrawList fresh = drawnAt(1), between = drawnAt(0.5f);
  ASSERT_FALSE(fresh.commands.empty());
  ASSERT_EQ(between.commands.size(), fresh.commands.size());
  for (size_t i = 0; i < fresh.commands.size(); ++i) {
    const auto* a = std::get_if<ImageDraw>(&fresh.commands[i]);
    const auto* b = std::get_if<ImageDraw>(&between.commands[i]);
    if (!a || !b) continue;
    EXPECT_FLOAT_EQ(a->dest.x, b->dest.x) << a->sprite;
    EXPECT_FLOAT_EQ(a->dest.y, b->dest.y) << a->sprite;
  }
}

// At a scene load every picture the scene may draw is prepared, before its first frame, at the
// size it will be drawn: its sprites (hidden ones too) and those of every template it may
// spawn (the characters, obstacles, coins), through the camera as it was fitted at the start.
TEST_F(InterpolationTest, ASceneLoadPreparesItsSpritesAndItsTemplatesAtTheirSizes) {
  game::registerGameComponents(world().registry());
  engine_->runFrame();
  ASSERT_TRUE(world().loadSceneNow("Play"));
  const size_t before = platform_->prepared.size();
  engine_->runFrame();
  ASSERT_EQ(platform_->prepared.size(), before + 1);
  EXPECT_EQ(platform_->preparedBeforeFrame.back(), platform_->frames.size() - 1) << "before the first frame";
  const float pixelsPerUnit = 960 / (2 * 3 / (540.0f / 960));  // the camera fits 6 units across
  const auto sizeOf = [&](const std::string& name) -> std::optional<Rect> {
    for (const DrawCommand& c : platform_->prepared.back().commands)
      if (const auto* d = std::get_if<ImageDraw>(&c); d && d->sprite == name) return d->dest;
    return std::nullopt;
  };
  for (const char* name : {"sky", "player_0", "player_5", "coin", "shield_bubble"}) {
    EXPECT_TRUE(sizeOf(name)) << name;
  }
  ASSERT_TRUE(sizeOf("player_0"));
  EXPECT_NEAR(sizeOf("player_0")->w, 0.72f * pixelsPerUnit, 0.01f);
  // Later ticks prepare nothing more; the next load does again.
  engine_->runFrame();
  EXPECT_EQ(platform_->prepared.size(), before + 1);
  ASSERT_TRUE(world().loadSceneNow("Play"));
  engine_->runFrame();
  EXPECT_EQ(platform_->prepared.size(), before + 2);
}

// Turning sprites turn the short way round between ticks; an instant turn is drawn turned.
TEST(DrawnPoseTest, RotationsTakeTheShortWayRound) {
  struct Case {
    float from, to, half;
  };
  for (const Case& c : {Case{350, 10, 360}, Case{10, 350, 0}, Case{-170, 170, -180}, Case{0, 60, 30}}) {
    const DrawnPose p = interpolate({{}, c.from, {1, 1}}, {{}, c.to, {1, 1}}, 0.5f);
    EXPECT_NEAR(p.rotation, c.half, 1e-3) << c.from << " to " << c.to;
  }
}

}  // namespace
}  // namespace engine
