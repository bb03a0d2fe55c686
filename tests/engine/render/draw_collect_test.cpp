// What a frame draws: world sprites through the main camera, then the UI canvases, with the
// panels' alpha and the images' fill passed on to the backend.

#include "engine/render/draw_collect.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/core/assets.h"
#include "engine/render/camera.h"
#include "engine/engine_components.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_draw.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

using testing_support::TestWorld;

const ImageDraw& imageAt(const DrawList& list, size_t i) {
  static const ImageDraw none;
  if (i >= list.commands.size() || !std::holds_alternative<ImageDraw>(list.commands[i])) {
    ADD_FAILURE() << "command " << i << " is not an image";
    return none;
  }
  return std::get<ImageDraw>(list.commands[i]);
}

void expectRect(Rect expected, Rect actual) {
  EXPECT_NEAR(expected.x, actual.x, 0.01f);
  EXPECT_NEAR(expected.y, actual.y, 0.01f);
  EXPECT_NEAR(expected.w, actual.w, 0.01f);
  EXPECT_NEAR(expected.h, actual.h, 0.01f);
}

class RenderTest : public testing::Test {
 protected:
  Camera* addCamera(Vec3 at) {
    SceneObject* o = tw.world().createObject("Camera");
    o->setLocalPosition(at);
    Camera* c = o->add<Camera>();
    c->primary = true;
    c->orthographicSize = 5;  // 540 x 960: 96 pixels per unit
    c->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    return c;
  }
  Sprite* addSprite(const std::string& name, Vec3 at, int order, SceneObject* parent = nullptr) {
    SceneObject* o = tw.world().createObject(name, parent);
    o->setLocalPosition(at);
    Sprite* s = o->add<Sprite>();
    s->sprite.name = name;
    s->drawOrder = order;
    return s;
  }
  // What the frame loop draws: the world, then the UI.
  DrawList draw() {
    DrawList list;
    DrawCollector().collect(tw.world(), {540, 960}, list);
    ui::UiDrawer().append(tw.world(), {540, 960}, list);
    return list;
  }

  TestWorld tw{{540, 960}};
};

TEST_F(RenderTest, WorldSpritesGoThroughTheCameraInSortingOrder) {
  addCamera({2, 1, -10});
  // A turned, scaled parent: its child sprite inherits position, rotation and scale.
  SceneObject* rig = tw.world().createObject("Rig");
  rig->setLocalPosition({3, 2, 0});
  rig->setLocalRotation(30);
  rig->setLocalScale(2);
  Sprite* body = addSprite("body", {}, 1, rig);
  body->object().setLocalRotation(15);
  body->size = {1, 0.5f};
  body->color = {1, 0.5f, 0.5f, 0.25f};
  addSprite("sky", {2, 1, 0}, -3);
  addSprite("coin", {0, 0, 0}, 1)->flipX = true;  // same order as body, later in the hierarchy
  addSprite("hidden", {0, 0, 0}, 0)->object().setActive(false);
  addSprite("off", {0, 0, 0}, 0)->setEnabled(false);

  const DrawList list = draw();
  EXPECT_EQ((Color{0.2f, 0.4f, 0.6f, 1}), list.clearColor);
  EXPECT_TRUE(list.bandColors.empty()) << "no band colours: the bands show the background";
  ASSERT_EQ(3u, list.commands.size());
  EXPECT_EQ("sky", imageAt(list, 0).sprite);
  expectRect({222, 432, 96, 96}, imageAt(list, 0).dest);  // the camera's centre is the screen's
  const ImageDraw& b = imageAt(list, 1);
  EXPECT_EQ("body", b.sprite);
  // (3, 2) is 1 unit right and 1 up of the camera: 96 px right of and above the centre;
  // 1 x 0.5 units at scale 2.
  expectRect({366 - 96, 384 - 48, 192, 96}, b.dest);
  EXPECT_NEAR(45, b.angleDegrees, 1e-4f);
  EXPECT_EQ(body->color, b.color);
  EXPECT_EQ("coin", imageAt(list, 2).sprite);
  expectRect({30, 528, 96, 96}, imageAt(list, 2).dest);
  EXPECT_TRUE(imageAt(list, 2).flipX);
}

TEST_F(RenderTest, ShapesAreCentredOnTheirObjects) {
  addCamera({0, 0, -10});
  SceneObject* ring = tw.world().createObject("Ring");
  ring->setLocalPosition({1, 0, 0});
  auto* circle = ring->add<Shape>();
  circle->size = {0.5f, 0.5f};
  SceneObject* spark = tw.world().createObject("Spark");
  spark->setLocalRotation(90);
  auto* line = spark->add<Shape>();
  line->kind = Shape::Kind::Line;
  line->size = {2, 0.1f};

  const DrawList list = draw();
  ASSERT_EQ(2u, list.commands.size());
  const auto& c = std::get<ShapeDraw>(list.commands[0]);
  EXPECT_EQ(ShapeKind::Circle, c.kind);
  expectRect({270 + 96 - 24, 480 - 24, 48, 48}, c.dest);
  const auto& l = std::get<ShapeDraw>(list.commands[1]);
  EXPECT_EQ(ShapeKind::Line, l.kind);  // turned upright: from 96 px below the centre to 96 above
  expectRect({270, 480 + 96, 0, -192}, l.dest);
  EXPECT_NEAR(9.6f, l.thickness, 1e-4f);
}

TEST_F(RenderTest, TheCamerasBandColoursReachTheList) {
  Camera* cam = addCamera({0, 0, -10});
  cam->bandColors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  EXPECT_EQ(draw().bandColors, cam->bandColors);
  cam->bandColors.clear();
  EXPECT_TRUE(draw().bandColors.empty()) << "a list drawn again does not keep the last ones";
}

TEST_F(RenderTest, WithoutACameraOnlyTheUiIsDrawn) {
  addSprite("coin", {}, 0);
  SceneObject* canvas = tw.world().createObject("Canvas");
  canvas->add<ui::Canvas>();
  canvas->add<ui::Image>()->color = {0, 1, 0, 1};
  const DrawList list = draw();
  EXPECT_EQ(DrawList{}.clearColor, list.clearColor);
  ASSERT_EQ(1u, list.commands.size());
  EXPECT_EQ("", imageAt(list, 0).sprite);
  expectRect({0, 0, 540, 960}, imageAt(list, 0).dest);
}

// A camera whose viewport a UI element gives it (a field below a HUD band a quarter of the
// screen tall): the view is drawn into that part of the screen at its own scale, the camera's
// conversions follow it, and so does a resized screen.
TEST_F(RenderTest, ACameraDrawsItsViewIntoTheViewportAnElementGivesIt) {
  Camera* cam = addCamera({0, 0, -10});
  addSprite("coin", {0, 0, 0}, 0);
  SceneObject* canvas = tw.world().createObject("Canvas");
  canvas->add<ui::Canvas>();
  SceneObject* field = tw.world().createObject("Field", canvas);
  auto* r = field->add<ui::UiRect>();
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->pivot = {0.5f, 0};
  r->size = {0, -480};  // of the canvas's 1920
  field->add<ui::CameraViewport>();
  tw.step();
  expectRect({0, 0, 1, 0.75f}, cam->viewport);
  EXPECT_NEAR(cam->aspect(), 540.0f / 720, 1e-5f);

  const DrawList list = draw();
  ASSERT_EQ(1u, list.commands.size());
  // 720 pixels for the view's 10 units; the camera's centre is the viewport's middle.
  expectRect({270 - 36, 600 - 36, 72, 72}, imageAt(list, 0).dest);
  const Vec3 lowerLeft = cam->viewportToWorld({0, 0, 10});
  EXPECT_NEAR(-3.75f, lowerLeft.x, 1e-4f);
  EXPECT_NEAR(-5, lowerLeft.y, 1e-4f);
  EXPECT_NEAR(240, cam->worldToScreen({0, 5, 0}).y, 1e-3f) << "the view's top is the band's bottom";
  EXPECT_NEAR(0, cam->screenToWorld({270, 600}).y, 1e-4f);

  tw.platform().setScreenSize({1080, 2400});  // a taller canvas: the same band is a fifth
  tw.step();
  expectRect({0, 0, 1, 0.8f}, cam->viewport);
}

class UiDrawTest : public RenderTest {
 protected:
  UiDrawTest() {
    addCamera({});
    addSprite("world", {}, 100);  // world sprites come before the UI whatever their order
    canvas = tw.world().createObject("Canvas");
    canvas->add<ui::Canvas>();
  }
  // Placed by its centre, in units from the parent's bottom-left corner.
  SceneObject* uiObject(const std::string& name, SceneObject* parent, Vec2 centre = {540, 960},
                       Vec2 size = {200, 100}) {
    SceneObject* o = tw.world().createObject(name, parent ? parent : canvas);
    auto* r = o->add<ui::UiRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->position = centre;
    r->size = size;
    return o;
  }
  SceneObject* canvas = nullptr;
};

TEST_F(UiDrawTest, NestedPanelsMultiplyAlphaAndFillsPassThrough) {
  SceneObject* outer = uiObject("Outer", nullptr);
  outer->add<ui::Panel>()->alpha = 0.5f;
  outer->add<ui::Image>()->color = {1, 0, 0, 1};
  SceneObject* inner = uiObject("Inner", outer, {100, 50});  // centred on Outer
  inner->add<ui::Panel>()->alpha = 0.5f;
  auto* timer = inner->add<ui::Image>();
  timer->sprite.name = "ring";
  timer->color = {1, 1, 1, 0.8f};
  timer->fillMode = FillMode::Radial;
  timer->fillAmount = 0.3f;
  timer->fillStart = 2;
  timer->fillClockwise = false;
  SceneObject* caption = uiObject("Caption", inner, {100, 50}, {400, 80});
  auto* label = caption->add<ui::Label>();
  label->setText("Best <size=40>12</size>");
  label->fontSize = 60;
  label->bold = true;
  label->alignment = TextAlign::Left;

  const DrawList list = draw();
  ASSERT_EQ(4u, list.commands.size());
  EXPECT_EQ("world", imageAt(list, 0).sprite);
  EXPECT_NEAR(0.5f, imageAt(list, 1).color.a, 1e-6f);  // parents before children
  const ImageDraw& t = imageAt(list, 2);
  EXPECT_EQ("ring", t.sprite);
  EXPECT_NEAR(0.2f, t.color.a, 1e-6f);
  EXPECT_EQ(FillMode::Radial, t.fill);
  EXPECT_NEAR(0.3f, t.fillAmount, 1e-6f);
  EXPECT_EQ(2, t.fillStart);
  EXPECT_FALSE(t.fillClockwise);
  expectRect({220, 455, 100, 50}, t.dest);
  ASSERT_TRUE(std::holds_alternative<TextDraw>(list.commands[3]));
  const auto& text = std::get<TextDraw>(list.commands[3]);
  EXPECT_EQ("Best <size=40>12</size>", text.text);
  EXPECT_NEAR(0.25f, text.color.a, 1e-6f);
  EXPECT_NEAR(30, text.fontSize, 1e-4f);  // canvas units to pixels at 0.5
  EXPECT_NEAR(0.5f, text.sizeTagScale, 1e-6f);
  EXPECT_TRUE(text.bold);
  EXPECT_EQ(TextAlign::Left, text.align);
  expectRect({170, 460, 200, 40}, text.box);

  outer->find<ui::Panel>()->alpha = 0;
  EXPECT_EQ(1u, draw().commands.size()) << "an invisible panel hides everything inside";
  outer->find<ui::Panel>()->alpha = 1;
  inner->setActive(false);
  EXPECT_EQ(2u, draw().commands.size());
}

// A plain colour over the whole canvas (a panel's shade) is drawn over the whole window; a
// picture, a part of the canvas or a filling one stays in the play area.
TEST_F(UiDrawTest, APlainColourOverTheWholeCanvasCoversTheWindow) {
  struct Case {
    const char* what;
    std::string sprite;
    Vec2 size;
    FillMode fill;
    bool covers;
  };
  const Case cases[] = {
      {"a shade", "", {1080, 1920}, FillMode::None, true},
      {"a shade a little larger", "", {1200, 2000}, FillMode::None, true},
      {"a picture over it all", "sky", {1080, 1920}, FillMode::None, false},
      {"a shade 10 units short", "", {1070, 1920}, FillMode::None, false},
      {"a shade 10 units low", "", {1080, 1910}, FillMode::None, false},
      {"a filling shade", "", {1080, 1920}, FillMode::Vertical, false},
  };
  SceneObject* o = uiObject("Shade", nullptr, {540, 960});
  auto* image = o->add<ui::Image>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    o->find<ui::UiRect>()->size = c.size;
    image->sprite.name = c.sprite;
    image->fillMode = c.fill;
    image->color = {0, 0, 0, 0.6f};
    const DrawList list = draw();
    ASSERT_EQ(2u, list.commands.size());
    EXPECT_EQ(c.covers, imageAt(list, 1).coversWindow);
    EXPECT_FALSE(imageAt(list, 0).coversWindow) << "a world sprite never does";
  }
}

TEST_F(UiDrawTest, CanvasesDrawBySortingOrderAndTheFrameLoopDrawsThem) {
  canvas->find<ui::Canvas>()->drawOrder = 2;
  uiObject("Top", nullptr)->add<ui::Image>()->sprite.name = "top";
  SceneObject* back = tw.world().createObject("BackCanvas");
  back->add<ui::Canvas>()->drawOrder = 1;
  uiObject("Back", back)->add<ui::Image>()->sprite.name = "back";

  tw.platform().setDrawsFrames(true);
  tw.step();
  const DrawList& list = tw.platform().lastDrawList();
  ASSERT_EQ(3u, list.commands.size());
  EXPECT_EQ("world", imageAt(list, 0).sprite);
  EXPECT_EQ("back", imageAt(list, 1).sprite);
  EXPECT_EQ("top", imageAt(list, 2).sprite);
}

TEST(DemoScene, LoadsAndDrawsWorldAndUi) {
  TestWorld tw{{540, 960}};
  const std::string oldRoot = assets::root();
  assets::setRoot(UPDRAFT_SOURCE_ASSETS);
  ASSERT_TRUE(tw.world().loadSceneNow("Demo"));
  assets::setRoot(oldRoot);
  tw.platform().setDrawsFrames(true);
  tw.step();
  const DrawList& list = tw.platform().lastDrawList();
  int images = 0, texts = 0;
  for (const auto& c : list.commands) {
    images += std::holds_alternative<ImageDraw>(c);
    texts += std::holds_alternative<TextDraw>(c);
  }
  EXPECT_GE(images, 3);
  EXPECT_GE(texts, 2);
  EXPECT_NE(nullptr, ui::findButton(tw.world(), "Play"));
}

}  // namespace
}  // namespace engine
