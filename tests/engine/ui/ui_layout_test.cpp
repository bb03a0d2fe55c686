// Canvas scaling and rectangle anchoring, checked in window pixels at a phone's 9:16 and a
// tablet's 3:4 window.

#include <gtest/gtest.h>

#include "engine/ui/ui_components.h"
#include "tests/support/test_world.h"

namespace engine::ui {
namespace {

using testing_support::TestWorld;

UiRect* addRect(SceneObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  auto* r = o->add<UiRect>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->position = pos;
  r->size = size;
  return r;
}

void expectRect(Rect expected, Rect actual) {
  EXPECT_NEAR(expected.x, actual.x, 0.01f);
  EXPECT_NEAR(expected.y, actual.y, 0.01f);
  EXPECT_NEAR(expected.w, actual.w, 0.01f);
  EXPECT_NEAR(expected.h, actual.h, 0.01f);
}

struct ScreenCase {
  Vec2 screen;
  float scale;      // pixels per canvas unit
  Vec2 canvasSize;  // canvas units
};

class CanvasScaling : public testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasScaling, ReferenceAreaFitsAndCornersStayInCorners) {
  const ScreenCase c = GetParam();
  TestWorld tw(c.screen);
  SceneObject* root = tw.world().createObject("Canvas");
  root->add<Canvas>();
  const CanvasSpace space = root->find<Canvas>()->space(c.screen);
  EXPECT_NEAR(c.scale, space.scale, 1e-4f);
  EXPECT_NEAR(c.canvasSize.x, space.size.x, 0.01f);
  EXPECT_NEAR(c.canvasSize.y, space.size.y, 0.01f);

  SceneObject* full = tw.world().createObject("Backdrop", root);
  UiRect* fullRect = addRect(full, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  expectRect({0, 0, c.screen.x, c.screen.y}, fullRect->screenRect());

  // 200 x 100 units, 20 units in from the top-right corner.
  SceneObject* corner = tw.world().createObject("Pause", full);
  UiRect* cornerRect = addRect(corner, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
  const float s = c.scale;
  expectRect({c.screen.x - 220 * s, 20 * s, 200 * s, 100 * s}, cornerRect->screenRect());

  // Bottom strip: stretched across, 150 units tall, pivot at its bottom edge.
  SceneObject* strip = tw.world().createObject("Strip", full);
  UiRect* stripRect = addRect(strip, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 150});
  expectRect({20 * s, c.screen.y - 150 * s, c.screen.x - 40 * s, 150 * s}, stripRect->screenRect());

  // A centred 1080-wide element fits on either screen.
  SceneObject* card = tw.world().createObject("Card", full);
  const Rect cardPx = addRect(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1080, 1920})->screenRect();
  EXPECT_GE(cardPx.x, -0.01f);
  EXPECT_LE(cardPx.x + cardPx.w, c.screen.x + 0.01f);
  EXPECT_GE(cardPx.y, -0.01f);
  EXPECT_LE(cardPx.y + cardPx.h, c.screen.y + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, CanvasScaling,
                         testing::Values(ScreenCase{{540, 960}, 0.5f, {1080, 1920}},
                                         ScreenCase{{768, 1024}, 1024.f / 1920, {1440, 1920}}));

TEST(CanvasScaling, MatchWidthOrHeightBlendsInLogSpace) {
  Canvas c;
  c.scaleMode = Canvas::ScaleMode::BlendWidthHeight;
  c.heightWeight = 0;
  EXPECT_NEAR(768.f / 1080, c.space({768, 1024}).scale, 1e-5f);
  c.heightWeight = 1;
  EXPECT_NEAR(1024.f / 1920, c.space({768, 1024}).scale, 1e-5f);
  c.heightWeight = 0.5f;
  EXPECT_NEAR(std::sqrt(768.f / 1080 * 1024.f / 1920), c.space({768, 1024}).scale, 1e-5f);
}

TEST(UiRectLayout, ParentScaleAndRotationCarryToChildren) {
  TestWorld tw({540, 960});
  SceneObject* root = tw.world().createObject("Canvas");
  root->add<Canvas>();
  // A 400 x 400 pop-up centred on the canvas, at half scale, with a 100 x 100 child in its
  // top-right corner.
  SceneObject* popup = tw.world().createObject("Popup", root);
  addRect(popup, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400});
  popup->setLocalScale(0.5f);
  SceneObject* badge = tw.world().createObject("Badge", popup);
  UiRect* badgeRect = addRect(badge, {1, 1}, {1, 1}, {1, 1}, {}, {100, 100});
  // Pop-up: 200 x 200 units on screen = 100 px, centred at (270, 480); badge: 25 px in its corner.
  expectRect({295, 430, 25, 25}, badgeRect->screenRect());

  popup->setLocalScale(1);
  popup->setLocalRotation(90);  // the top-right corner turns to the top-left
  expectRect({170, 380, 50, 50}, badgeRect->screenRect());

  popup->setLocalScale(0);
  EXPECT_EQ(0, badgeRect->screenRect().w);
}

TEST(UiRectLayout, OutsideACanvasThereIsNoRectangle) {
  TestWorld tw;
  SceneObject* loose = tw.world().createObject("Loose");
  UiRect* r = addRect(loose, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  EXPECT_EQ(Rect{}, r->screenRect());
}

}  // namespace
}  // namespace engine::ui
