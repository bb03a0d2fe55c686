// The play area: a phone-shaped portrait screen centred in any window. The game sees only its
// size; touches beside it count at its nearest edge; the frame is drawn into it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/backends/headless/headless_platform.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

constexpr float kPhone = 9.0f / 16.0f;

struct AreaCase {
  const char* name;
  Vec2 window;
  Rect area;
};

class PlayAreaShape : public testing::TestWithParam<AreaCase> {};

TEST_P(PlayAreaShape, IsThePhoneShapeCentredInTheWindow) {
  const AreaCase& c = GetParam();
  const Rect r = playAreaIn(c.window, kPhone);
  EXPECT_FLOAT_EQ(r.x, c.area.x);
  EXPECT_FLOAT_EQ(r.y, c.area.y);
  EXPECT_FLOAT_EQ(r.w, c.area.w);
  EXPECT_FLOAT_EQ(r.h, c.area.h);
}

INSTANTIATE_TEST_SUITE_P(Windows, PlayAreaShape,
                         testing::Values(AreaCase{"Portrait9by16", {540, 960}, {0, 0, 540, 960}},
                                         AreaCase{"Tablet3by4", {900, 1200}, {112, 0, 675, 1200}},
                                         AreaCase{"Landscape16by9", {1280, 720}, {437, 0, 405, 720}},
                                         AreaCase{"TallerThanAPhone", {500, 1200}, {0, 155, 500, 889}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayAreaTest, NoAspectMeansTheWholeWindow) {
  const Rect r = playAreaIn({1280, 720}, 0);
  EXPECT_FLOAT_EQ(r.w, 1280);
  EXPECT_FLOAT_EQ(r.h, 720);
}

class PlayAreaEngine : public testing::Test {
 protected:
  PlayAreaEngine() {
    log::setQuiet(true);
    auto p = std::make_unique<HeadlessPlatform>(Vec2{1280, 720});
    p->setDrawsFrames(true);
    platform_ = p.get();
    EngineOptions o;
    o.fixedFrameTime = true;
    o.pace = false;
    o.playAreaAspect = kPhone;
    engine_ = std::make_unique<Engine>(std::move(p), o);
  }
  World& world() { return engine_->world(); }
  void touch(InputEvent::Kind kind, Vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    platform_->pushEvent(e);
  }

  HeadlessPlatform* platform_;
  std::unique_ptr<Engine> engine_;
};

// A 16:9 window: the game sees a 405 x 720 screen; a touch inside is moved into it, one on a
// band counts at the edge of its side.
TEST_F(PlayAreaEngine, TouchesAreMappedIntoThePlayAreaAndBandsCountForTheirHalf) {
  EXPECT_EQ(world().screenSize(), Vec2(405, 720));
  struct Case {
    Vec2 window, game;
  };
  for (const Case& c : {Case{{437 + 100, 300}, {100, 300}}, Case{{50, 300}, {0, 300}},
                        Case{{1250, 700}, {404, 700}}, Case{{600, -20}, {163, 0}}}) {
    touch(InputEvent::Kind::TouchDown, c.window);
    engine_->runFrame();
    ASSERT_EQ(world().input().touchCount(), 1);
    EXPECT_EQ(world().input().touch(0).position, c.game) << c.window.x << "," << c.window.y;
    touch(InputEvent::Kind::TouchUp, c.window);
    engine_->runFrame();
    engine_->runFrame();
  }
}

// A resize keeps the framing: the play area keeps its shape, so the camera shows the same part
// of the world, only larger; the frame is drawn into the play area, the bands in the background.
TEST_F(PlayAreaEngine, AResizedWindowKeepsTheFramingAndDrawsIntoThePlayArea) {
  Camera* cam = world().createObject("Camera")->add<Camera>();
  cam->primary = true;
  cam->orthographicSize = 5;
  cam->backgroundColor = {0.5f, 0.7f, 0.9f, 1};
  SceneObject* corner = world().createObject("corner");
  corner->setPosition({-5 * kPhone, 5, 0});  // the view's top-left corner
  corner->add<Sprite>()->sprite.name = "mark";
  engine_->runFrame();
  const Rect before = engine_->playArea();
  EXPECT_EQ(platform_->lastDrawList().viewport.w, 405);
  EXPECT_FLOAT_EQ(platform_->lastDrawList().viewport.x, 437);
  EXPECT_EQ(platform_->lastDrawList().clearColor.b, 0.9f) << "the bands show the scene's background";

  for (Vec2 window : {Vec2{1920, 1080}, Vec2{720, 1600}, Vec2{1000, 1000}}) {
    platform_->setScreenSize(window);
    InputEvent resized;
    resized.kind = InputEvent::Kind::Resized;
    resized.position = window;
    platform_->pushEvent(resized);
    engine_->runFrame();
    const Rect area = engine_->playArea();
    EXPECT_NEAR(area.w / area.h, kPhone, 0.002f);
    EXPECT_EQ(world().screenSize(), Vec2(area.w, area.h));
    const auto& image = std::get<ImageDraw>(platform_->lastDrawList().commands.at(0));
    EXPECT_NEAR(image.dest.x + image.dest.w / 2, 0, 1.0f) << "the corner stays in the corner";
    EXPECT_NEAR(image.dest.y + image.dest.h / 2, 0, 1.0f);
    EXPECT_NEAR(image.dest.w, area.h / 10, 0.01f) << "one unit is a tenth of the height";
  }
  (void)before;
}

}  // namespace
}  // namespace engine
