// The sky that changes with the climb, in the real scenes: its colours by height (and the
// bands beside the play area), the night's stars, the labels over it kept readable, hazards and
// coins standing out against every band, and two cloud layers drifting at their own speeds.
#include <cmath>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "game/feedback/SkyByHeight.h"
#include "tests/game/ui/screens_fixture.h"

namespace screens_test {
namespace {

using game::SkyByHeight;

engine::Color hex(const char* text) {
  auto byte = [text](int i) { return static_cast<float>(std::stoi(std::string(text + 1 + 2 * i, 2), nullptr, 16)) / 255; };
  return {byte(0), byte(1), byte(2), 1};
}

class SkyTest : public ScreensTest {
 protected:
  SkyByHeight& sky() { return *object("CameraController/Sky").find<SkyByHeight>(); }
  engine::Camera& camera() { return *object("CameraController").find<engine::Camera>(); }
};

void expectColour(engine::Color got, engine::Color want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-3f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-3f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-3f) << what;
}

TEST_F(SkyTest, ColoursRunFromMorningToANightWithStarsAsTheViewClimbs) {
  for (const char* scene : {"Main", "Levels"}) {
    SCOPED_TRACE(scene);
    load(scene);
    tw.step(2);
    const SkyByHeight& s = sky();
    ASSERT_GE(s.m_heights.size(), 4u) << "morning, day, evening and night at least";
    const size_t last = s.m_heights.size() - 1;
    const struct {
      float height;
      engine::Color top, bottom;
      float stars;
    } cases[] = {
        {-5, s.m_topcolors[0], s.m_bottomcolors[0], 0},
        {s.m_heights[0], s.m_topcolors[0], s.m_bottomcolors[0], 0},
        {(s.m_heights[1] + s.m_heights[2]) / 2,
         {(s.m_topcolors[1].r + s.m_topcolors[2].r) / 2, (s.m_topcolors[1].g + s.m_topcolors[2].g) / 2,
          (s.m_topcolors[1].b + s.m_topcolors[2].b) / 2, 1},
         {(s.m_bottomcolors[1].r + s.m_bottomcolors[2].r) / 2, (s.m_bottomcolors[1].g + s.m_bottomcolors[2].g) / 2,
          (s.m_bottomcolors[1].b + s.m_bottomcolors[2].b) / 2, 1},
         0},
        {s.m_heights[last] + 400, s.m_topcolors[last], s.m_bottomcolors[last], 1},
    };
    for (const auto& c : cases) {
      const SkyByHeight::Colours got = s._ColoursAt(c.height);
      expectColour(got.top, c.top, "top at " + std::to_string(c.height));
      expectColour(got.bottom, c.bottom, "bottom at " + std::to_string(c.height));
      EXPECT_FLOAT_EQ(got.stars, c.stars) << c.height;
    }
    EXPECT_FLOAT_EQ(s._ColoursAt((s.m_starsfrom + s.m_starsfull) / 2).stars, 0.5f);
    EXPECT_LT(SkyByHeight::_Luminance(s.m_topcolors[last]), 0.05f) << "the last stop is a night";
  }
}

// What is drawn follows the view's height: the sky's two sprites, the stars, the bands beside
// the play area, and the ink of the labels over the sky.
TEST_F(SkyTest, TheDrawnSkyTheBandsAndTheLabelsFollowTheView) {
  load("Main");
  tw.step(2);
  const SkyByHeight& s = sky();
  for (float height : {0.0f, 300.0f, 900.0f}) {
    SCOPED_TRACE(height);
    object("CameraController").setPosition({0, height, -10});
    tw.step();
    const SkyByHeight::Colours want = s._ColoursAt(object("CameraController").position().y);
    expectColour(s.m_fade->color, want.top, "fade");
    expectColour(s.m_base->color, want.bottom, "base");
    EXPECT_FLOAT_EQ(s.m_stars->color.a, want.stars);
    ASSERT_EQ(camera().bandColors.size(), static_cast<size_t>(SkyByHeight::kBandSteps));
    EXPECT_NEAR(camera().bandColors.front().b, want.top.b, 1.0f / 255);
    EXPECT_NEAR(camera().bandColors.back().r, want.bottom.r, 1.0f / 255);
    for (const auto& label : s.m_skylabels)  // large text: 3:1
      EXPECT_GE(SkyByHeight::_Contrast(label->color, want.top), 3.0f) << label->object().path();
  }
}

// Hazards speak in dark metal with hot red-pink points, coins in gold with an amber rim. At
// every height, against the top of the view or its bottom, each keeps one of its colours well
// apart from the sky's; where a band passes from light to dark it is twilight for a short climb
// only, while the other band holds the contrast (the top darkens first, then the bottom).
TEST_F(SkyTest, HazardsAndCoinsStandOutAgainstEveryBand) {
  load("Main");
  tw.step(2);
  const SkyByHeight& s = sky();
  const engine::Color metal = hex("#3b3858"), hot = hex("#ff4d6d"), gold = hex("#ffcf2e"), rim = hex("#e08a00");
  struct Look {
    const char* what;
    engine::Color a, b;
    float least;  // coins: today's sky gives 1.9 at its palest
  };
  const Look looks[] = {{"a hazard", metal, hot, 3.0f}, {"a coin", gold, rim, 1.8f}};
  constexpr float kStep = 5, kTwilight = 45;
  for (const Look& look : looks) {
    float dimTop = 0, dimBottom = 0;  // climb over which that band is below the least
    for (float height = -10; height <= s.m_heights.back() + 50; height += kStep) {
      const SkyByHeight::Colours c = s._ColoursAt(height);
      auto against = [&look](engine::Color band) {
        return std::max(SkyByHeight::_Contrast(look.a, band), SkyByHeight::_Contrast(look.b, band));
      };
      const bool top = against(c.top) >= look.least, bottom = against(c.bottom) >= look.least;
      EXPECT_TRUE(top || bottom) << look.what << " at " << height;
      dimTop += top ? 0 : kStep;
      dimBottom += bottom ? 0 : kStep;
    }
    EXPECT_LE(dimTop, kTwilight) << look.what << " against the top";
    EXPECT_LE(dimBottom, kTwilight) << look.what << " against the bottom";
  }
}

TEST_F(SkyTest, TwoCloudLayersDriftAtTheirOwnSpeedsAndNeverRunOut) {
  load("Main");
  tw.step(2);
  engine::SceneObject& far = object("FarClouds/Wisp1");
  engine::SceneObject& near = object("NearClouds/Cloud1");
  auto onScreen = [this](engine::SceneObject& o) { return o.position().y - object("CameraController").position().y; };
  const float farBefore = onScreen(far), nearBefore = onScreen(near);
  object("CameraController").setPosition(object("CameraController").position() + engine::Vec3{0, 2, 0});
  tw.step();
  const float farMoved = farBefore - onScreen(far), nearMoved = nearBefore - onScreen(near);
  EXPECT_GT(farMoved, 0);
  EXPECT_GT(nearMoved, farMoved * 2) << "the near layer passes faster";
  for (float height = 10; height < 2000; height += 137) {
    object("CameraController").setPosition({0, height, -10});
    tw.step();
    for (engine::SceneObject* layer : {&object("FarClouds"), &object("NearClouds")})
      for (engine::SceneObject* cloud : layer->children()) EXPECT_LE(std::abs(onScreen(*cloud)), 7.01f) << height;
  }
}

}  // namespace
}  // namespace screens_test
