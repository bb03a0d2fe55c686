// Fitting the view to the screen, the climbing camera, the edges and side pinning.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/render/camera.h"
#include "game/core/Borderdetecor.h"
#include "game/core/CameraController.h"
#include "game/core/EdgeDetactor.h"

using engine::Vec3;

namespace {

class CameraBoundsTest : public core_test::CoreTest {
 protected:
  // A main camera of orthographic size 3 at (0, startY, -10) with the controller, then the edges.
  void makeCamera(float smoothing = 5, Vec3 offset = {0, 1, 0}, float yoffset = 1, float startY = 0) {
    camObject = tw.world().createObject("Camera");
    camObject->setPosition({0, startY, -10});
    cam = camObject->add<engine::Camera>();
    cam->primary = true;
    cam->orthographicSize = 3;
    controller = camObject->add<game::CameraController>();
    controller->smoothing = smoothing;
    controller->m_offset = offset;
    controller->m_yoffset = yoffset;
    left = tw.world().createObject("Left", camObject);
    right = tw.world().createObject("Right", camObject);
    bottom = tw.world().createObject("Bottom", camObject);
    auto* border = camObject->add<game::Borderdetecor>();
    border->m_leftcolider = left;
    border->m_rightcolider = right;
    border->m_bottomcolider = bottom;
  }
  engine::SceneObject* camObject = nullptr;
  engine::Camera* cam = nullptr;
  game::CameraController* controller = nullptr;
  engine::SceneObject *left = nullptr, *right = nullptr, *bottom = nullptr;
};

TEST_F(CameraBoundsTest, EveryScreenSeesTheSameWidthWithTheBottomAtMinusS0) {
  struct Case {
    engine::Vec2 screen;
    float startY;  // where the scene puts the camera: the view's bottom lands at -3 all the same
  };
  for (const Case& c : {Case{{540, 960}, 0}, Case{{768, 1024}, 4}, Case{{1080, 2400}, -2.5f}}) {
    const engine::Vec2 screen = c.screen;
    tw.platform().setScreenSize(screen);
    makeCamera(5, {0, 1, 0}, 1, c.startY);
    tw.step();
    const float halfHeight = cam->orthographicSize;
    EXPECT_NEAR(halfHeight * cam->aspect(), 3, 1e-4f) << screen.x << "x" << screen.y;
    EXPECT_NEAR(camObject->position().y - halfHeight, -3, 1e-4f);
    EXPECT_NEAR(controller->m_screenEdgePoint, 3, 1e-4f);
    EXPECT_NEAR(hub->m_edgepoint, 2.5f, 1e-4f);
    EXPECT_EQ(controller->DefaultWidth, 3);
    EXPECT_NEAR(left->position().x, -3, 1e-4f);
    EXPECT_NEAR(right->position().x, 3, 1e-4f);
    EXPECT_NEAR(bottom->position().y, -3, 1e-4f);
    EXPECT_NEAR(bottom->position().x, 0, 1e-4f) << "the bottom edge spans the view from its middle";
    EXPECT_NEAR(left->position().y, 0, 1e-4f);
    EXPECT_NEAR(right->position().y, 0, 1e-4f);
    tw.world().destroy(camObject);
    tw.step();
  }
}

// The fitting moves the camera only up or down: a camera the scene puts off the middle keeps
// its x, and its depth.
TEST_F(CameraBoundsTest, TheFittingKeepsTheCamerasXAndDepth) {
  makeCamera();
  camObject->setPosition({1.5f, 2, -7});
  tw.step();
  EXPECT_FLOAT_EQ(camObject->position().x, 1.5f);
  EXPECT_FLOAT_EQ(camObject->position().z, -7);
  EXPECT_NEAR(camObject->position().y - cam->orthographicSize, -3, 1e-4f);
}

// The play field below a HUD band (the camera's viewport, the lower nine tenths of the screen)
// sees the same course width; its bottom, the bottom edge and the sides are the field's.
TEST_F(CameraBoundsTest, AFieldBelowAHudBandSeesTheSameWidthWithTheBottomAtMinusS0) {
  tw.platform().setScreenSize({540, 960});
  makeCamera();
  cam->viewport = {0, 0, 1, 0.9f};
  tw.step();
  EXPECT_NEAR(cam->orthographicSize * cam->aspect(), 3, 1e-4f);
  EXPECT_NEAR(camObject->position().y - cam->orthographicSize, -3, 1e-4f);
  EXPECT_NEAR(controller->m_screenEdgePoint, 3, 1e-4f);
  EXPECT_NEAR(left->position().x, -3, 1e-4f);
  EXPECT_NEAR(right->position().x, 3, 1e-4f);
  EXPECT_NEAR(bottom->position().y, -3, 1e-4f);
  const float top = camObject->position().y + cam->orthographicSize;
  EXPECT_NEAR(cam->worldToScreen({0, top, 0}).y, 96, 0.01f) << "the field starts below the band";
  EXPECT_NEAR(cam->worldToScreen({0, -3, 0}).y, 960, 0.01f) << "and ends at the screen's bottom";
}

TEST_F(CameraBoundsTest, CameraClimbsAfterTheCharacterAndNeverDescends) {
  makeCamera();
  auto& p = spawnPlayer();
  const float startY = camObject->position().y;
  p.object().setPosition({1.5f, 9, 0});
  float lastY = startY;
  for (int i = 0; i < 60; ++i) {
    tw.step();
    EXPECT_GE(camObject->position().y, lastY);
    lastY = camObject->position().y;
  }
  EXPECT_NEAR(lastY, 10, 0.05f);  // settles at the character plus the offset
  EXPECT_FLOAT_EQ(camObject->position().x, 0);  // never follows sideways

  p.object().setPosition({0, lastY - 1.2f, 0});  // below c.y - m_yoffset
  tw.step(30);
  EXPECT_FLOAT_EQ(camObject->position().y, lastY);
  p.object().setActive(false);  // a dead character: the camera stays at the death height
  tw.step(10);
  EXPECT_FLOAT_EQ(camObject->position().y, lastY);

  // A character that dies above the view's follow line is still followed up to where it died.
  p.object().setActive(true);
  p.object().setPosition({0, lastY + 4, 0});
  p.object().setActive(false);
  tw.step(60);
  EXPECT_NEAR(camObject->position().y, lastY + 4 + 1, 0.05f);
}

// The camera follows while the character is above its y less m_yoffset, also a little below
// the camera itself; lower than that it stays where it is.
TEST_F(CameraBoundsTest, TheFollowLineLiesMYoffsetBelowTheCamera) {
  makeCamera(5, {0, 1, 0}, 1, 0);
  auto& p = spawnPlayer();
  struct Case {
    float belowCamera;  // the character's height under the camera's
    bool follows;
  };
  for (const Case c : {Case{-2, true}, Case{0.5f, true}, Case{0.9f, true}, Case{1.5f, false}}) {
    const float camY = camObject->position().y;
    p.object().setPosition({0, camY - c.belowCamera, 0});
    tw.step();
    if (c.follows) {
      EXPECT_GT(camObject->position().y, camY) << c.belowCamera << " under the camera: pulled up to it plus the offset";
    } else {
      EXPECT_FLOAT_EQ(camObject->position().y, camY) << c.belowCamera << " under the camera";
    }
  }
}

// A sideways or depth offset is added to the camera's own x and z on every frame it follows,
// so the camera creeps by the offset times the step, and stops creeping when it stops following.
TEST_F(CameraBoundsTest, AnOffsetInXOrZCreepsTheCameraOnEveryFrameItFollows) {
  makeCamera(5, {0.3f, 1, 0.6f});
  auto& p = spawnPlayer();
  const Vec3 start = camObject->position();
  p.object().setPosition({0, 20, 0});
  float x = start.x, z = start.z;
  for (int i = 0; i < 10; ++i) {
    tw.step();
    const float t = engine::clamp01(tw.clock().smoothedFrameTime() * 5);
    x += 0.3f * t;
    z += 0.6f * t;
  }
  EXPECT_GT(x, start.x + 0.1f);
  EXPECT_NEAR(camObject->position().x, x, 1e-4f);
  EXPECT_NEAR(camObject->position().z, z, 1e-4f);

  p.object().setPosition({0, camObject->position().y - 3, 0});  // under the follow line
  const Vec3 stopped = camObject->position();
  tw.step(5);
  EXPECT_FLOAT_EQ(camObject->position().x, stopped.x);
  EXPECT_FLOAT_EQ(camObject->position().z, stopped.z);
}

TEST_F(CameraBoundsTest, EdgePinningSendsXOfZeroToTheLeft) {
  makeCamera();
  tw.step();  // the camera's start measures the field: m_edgepoint 2.5
  struct Case {
    float x, pinned;
  };
  for (const Case c : {Case{0, -2.5f + 0.5f}, Case{0.01f, 2.5f - 0.5f}, Case{-2, -2}, Case{9, 2}}) {
    engine::SceneObject* part = tw.world().createObject("Part");
    part->setPosition({c.x, 4, 2});
    part->setActive(false);
    part->add<game::EdgeDetactor>()->m_safedistance = 0.5f;
    part->setActive(true);
    EXPECT_FLOAT_EQ(part->position().x, c.pinned) << "x " << c.x;
    EXPECT_FLOAT_EQ(part->position().y, 4);
    EXPECT_FLOAT_EQ(part->position().z, 0);
  }
}

}  // namespace
