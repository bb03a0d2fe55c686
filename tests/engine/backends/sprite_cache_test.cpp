// Sprite textures on SDL's software renderer: a sprite at rest rasterised at its own size, one
// changing size taking size buckets; turned sprites turned by the renderer, with no picture of
// their own, about their centre and with their corners whole; the quick ways of drawing a
// picture (its clear margins left out, a picture of one colour per row filled row by row)
// drawing what a plain copy draws; the kept textures within their budget of pixels.
#include "engine/backends/sdl/sprite_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backends/sdl/sdl_draw.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr SDL_Color kGround{40, 90, 60, 255};

class SpriteCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldRoot_ = assets::root();
    assets::setRoot(std::string(UPDRAFT_SOURCE_ASSETS) + "/../tests/assets");
    log::setQuiet(true);
    target_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(target_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(target_);
    ASSERT_NE(renderer_, nullptr);
  }
  void TearDown() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    log::setQuiet(false);
    assets::setRoot(oldRoot_);
  }
  static ImageDraw image(const std::string& sprite, Rect dest, float angle = 0) {
    ImageDraw d;
    d.sprite = sprite;
    d.dest = dest;
    d.angleDegrees = angle;
    return d;
  }
  void clear() {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, kGround.r, kGround.g, kGround.b, 255);
    SDL_RenderClear(renderer_);
  }
  // The drawn pixels (RGB), once everything queued is drawn.
  std::vector<Uint32> pixels() {
    SDL_RenderFlush(renderer_);
    std::vector<Uint32> out;
    for (int y = 0; y < target_->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target_->pixels) + y * target_->pitch);
      out.insert(out.end(), row, row + target_->w);
    }
    return out;
  }
  Uint32 at(const std::vector<Uint32>& p, int x, int y) const { return p[static_cast<size_t>(y * target_->w + x)] & 0xffffff; }
  static int channelGap(Uint32 a, Uint32 b) {
    int gap = 0;
    for (int shift : {0, 8, 16}) gap = std::max(gap, std::abs(static_cast<int>(a >> shift & 0xff) - static_cast<int>(b >> shift & 0xff)));
    return gap;
  }
  std::string oldRoot_;
  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

TEST_F(SpriteCacheTest, ASpriteAtRestIsRasterisedAtItsSizeAndAChangingOneTakesBuckets) {
  SpriteCache cache(renderer_);
  struct Case {
    int frames;  // frames begun before the request
    int size;
    bool exact;
    size_t textures;  // kept after it
  };
  const Case cases[] = {
      {0, 64, true, 1}, {0, 64, true, 1}, {0, 40, true, 2},  // its first two
      {1, 71, false, 3},  // a new size: a bucket's picture
      {0, 72, false, 3},  // within the same bucket
      {0, 64, true, 3},   // an exact one again
      {1, 90, false, 4},  // a size held for frames running: a bucket at first...
      {1, 90, false, 4},
      {1, 90, true, 5},   // ...then exactly, from the third frame on
      {1, 90, true, 5},
      {2, 110, false, 6},  // asked for every other frame only: never at rest
      {2, 110, false, 6},
      {2, 110, false, 6},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(row++) + ", size " + std::to_string(c.size));
    for (int f = 0; f < c.frames; ++f) cache.beginFrame();
    const SpritePicture* p = cache.picture("probe", c.size, c.size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->exact, c.exact);
    EXPECT_EQ(p->exact, p->width == c.size);
    EXPECT_GE(p->width, c.size);
    EXPECT_EQ(cache.size(), c.textures);
  }
  // A scene's sizes at its load are its sizes at rest.
  cache.prepare({{"probe", 130, 130}});
  const SpritePicture* prepared = cache.picture("probe", 130, 130);
  ASSERT_NE(prepared, nullptr);
  EXPECT_TRUE(prepared->exact);
}

TEST_F(SpriteCacheTest, ABucketHoldsItsSizeInProportionAndIsOneOfFewSteps) {
  struct Case {
    int width, height;
  };
  const Case cases[] = {{10, 30}, {24, 24}, {25, 25}, {71, 71}, {300, 120}, {45, 90}, {1000, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    int w = c.width, h = c.height;
    SpriteCache::bucketFor(w, h);
    EXPECT_GE(w, c.width);
    EXPECT_GE(h, c.height);
    const int longer = std::max(c.width, c.height), bucket = std::max(w, h);
    EXPECT_LE(bucket, longer <= SpriteCache::kExactSide ? longer : static_cast<int>(longer * 1.1) + 1);
    if (longer > 50 && std::min(c.width, c.height) > 50) {  // the proportion kept to a pixel
      EXPECT_NEAR(static_cast<double>(w) / h, static_cast<double>(c.width) / c.height, 0.02);
    }
  }
  // Every size from 25 to 400 falls into one of a few buckets (eight to a doubling).
  std::vector<int> buckets;
  for (int size = 25; size <= 400; ++size) {
    int w = size, h = size;
    SpriteCache::bucketFor(w, h);
    if (buckets.empty() || buckets.back() != w) buckets.push_back(w);
  }
  EXPECT_LE(buckets.size(), 33u);
}

// A sprite spinning at one size, as an obstacle's part does, makes its picture once: the
// renderer turns it.
TEST_F(SpriteCacheTest, ASpinningSpriteIsTurnedByTheRendererFromOnePicture) {
  SpriteCache cache(renderer_);
  const SdlCanvas canvas{renderer_, &cache};
  for (int degrees = 0; degrees < 360; degrees += 7) {
    cache.beginFrame();
    drawImage(canvas, image("probe", {100, 100, 60, 60}, static_cast<float>(degrees)));
  }
  EXPECT_EQ(cache.size(), 1u);
  // Pulsing while it spins (a part scaled from 1 to 1.7): a few pictures, not one per size.
  for (int frame = 0; frame < 200; ++frame) {
    cache.beginFrame();
    const float scale = 1 + 0.7f * static_cast<float>(frame % 50) / 49;
    drawImage(canvas, image("probe", {100, 100, 60 * scale, 60 * scale}, static_cast<float>(frame * 11)));
  }
  EXPECT_LE(cache.size(), 12u);
}

// The probe is red above and blue below. Turned, its corners reach as far as a square's do,
// its middle stays on the image's centre, and the halves land where the turn puts them.
TEST_F(SpriteCacheTest, ATurnedSpriteKeepsItsCentreAndItsCorners) {
  SpriteCache cache(renderer_);
  const SdlCanvas canvas{renderer_, &cache};
  struct Case {
    float angle;
    bool flip;
    Vec2 redAt, blueAt;  // from the centre, in pixels, y downward
  };
  constexpr float kTip = 64 * 1.4142f;  // a corner's distance from the centre
  const Case cases[] = {
      {45, false, {0, -(kTip - 4)}, {0, kTip - 4}},     // a diamond: tips up (red) and down (blue)
      {45, true, {0, -(kTip - 4)}, {0, kTip - 4}},      // flipped first, which leaves this one as it was
      {-45, false, {0, -(kTip - 4)}, {0, kTip - 4}},
      {90, false, {-40, 0}, {40, 0}},                    // the red top half ends up on the left
      {135, false, {-(kTip - 4), 0}, {kTip - 4, 0}},     // tips: red left and below, blue right and above
      {30, false, {-20, -30}, {20, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("angle " + std::to_string(c.angle) + (c.flip ? " flipped" : ""));
    clear();
    ImageDraw d = image("probe", {270 - 64, 480 - 64, 128, 128}, c.angle);
    d.flipX = c.flip;
    drawImage(canvas, d);
    const std::vector<Uint32> p = pixels();
    auto colourAt = [&](Vec2 offset) { return at(p, 270 + static_cast<int>(offset.x), 480 + static_cast<int>(offset.y)); };
    EXPECT_EQ(colourAt(c.redAt), 0xff0000u);
    EXPECT_EQ(colourAt(c.blueAt), 0x0000ffu);
    // Nothing beyond the corners, and the drawn part centred on the image's centre.
    const float reach = 64 * 1.4143f + 2;
    long sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < target_->h; ++y)
      for (int x = 0; x < target_->w; ++x) {
        if (channelGap(at(p, x, y), 0x285a3c) < 40) continue;
        ASSERT_LE(std::hypot(static_cast<float>(x) + 0.5f - 270, static_cast<float>(y) + 0.5f - 480), reach) << x << "," << y;
        sumX += x, sumY += y, ++count;
      }
    ASSERT_GT(count, 128 * 128 * 9 / 10) << "the whole square is drawn, its corners too";
    EXPECT_NEAR(static_cast<double>(sumX) / count + 0.5, 270, 0.75);
    EXPECT_NEAR(static_cast<double>(sumY) / count + 0.5, 480, 0.75);
  }
}

// Whatever shortcut drawing takes (a picture's clear margins left out, a picture of one colour
// per row filled row by row, what lies outside the view not drawn), the screen shows what a
// plain copy of the whole picture shows.
TEST_F(SpriteCacheTest, QuickWaysOfDrawingShowWhatAPlainCopyShows) {
  struct Case {
    const char* sprite;
    Rect dest;
    float angle;
    bool flip;
    SDL_Color tint;
    bool changing = false;  // its size changing: drawn from a bucket's picture, scaled
  };
  const Case cases[] = {
      {"fade", {40, 100, 160, 320}, 0, false, {255, 255, 255, 255}},   // rows: opaque, graded, clear
      {"fade", {40, 100, 160, 320}, 0, false, {120, 200, 90, 160}},    // ... tinted and translucent
      {"fade", {-30, -200, 600, 1300}, 0, false, {125, 143, 233, 255}},  // larger than the view, as a sky is
      {"speck", {300, 40, 200, 200}, 0, false, {255, 255, 255, 255}},  // mostly clear margin
      {"speck", {300, 40, 200, 200}, 0, true, {255, 200, 200, 200}},   // flipped: its content mirrored
      {"speck", {300, 300, 200, 200}, 30, false, {255, 255, 255, 255}},
      {"speck", {300, 300, 200, 200}, 200, true, {255, 255, 255, 255}},
      {"speck", {-120, 760, 200, 200}, 45, false, {255, 255, 255, 255}},  // its centre out of the view
      {"probe", {-60, 400, 40, 200}, 90, false, {255, 255, 255, 255}},  // upright it lies wholly outside
      {"coin", {100, 600, 96, 96}, 0, false, {255, 255, 255, 255}},
      {"speck", {300.4f, 40.7f, 181, 181}, 0, false, {255, 255, 255, 255}, true},
      {"speck", {300.4f, 40.7f, 181, 181}, 0, true, {255, 255, 255, 255}, true},
      {"speck", {300, 300, 181, 181}, 30, false, {255, 255, 255, 255}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sprite) + " at " + std::to_string(c.dest.x) + "," + std::to_string(c.dest.y) +
                 " turned " + std::to_string(c.angle));
    SpriteCache cache(renderer_);
    const SdlCanvas canvas{renderer_, &cache};
    if (c.changing)  // its first sizes were others
      for (int size : {150, 160}) cache.picture(c.sprite, size, size);
    ImageDraw d = image(c.sprite, c.dest, c.angle);
    d.flipX = c.flip;
    d.color = {c.tint.r / 255.f, c.tint.g / 255.f, c.tint.b / 255.f, c.tint.a / 255.f};
    clear();
    drawImage(canvas, d);
    const std::vector<Uint32> quick = pixels();

    clear();
    const SpritePicture* pic = cache.picture(c.sprite, static_cast<int>(std::lround(c.dest.w)),
                                             static_cast<int>(std::lround(c.dest.h)));
    ASSERT_NE(pic, nullptr);
    ASSERT_EQ(pic->exact, !c.changing);
    SDL_Texture* whole = cache.textureOf(*pic);  // for a picture of rows, made from them
    ASSERT_NE(whole, nullptr);
    SDL_SetTextureColorMod(whole, c.tint.r, c.tint.g, c.tint.b);
    SDL_SetTextureAlphaMod(whole, c.tint.a);
    const SDL_FRect dest{c.dest.x, c.dest.y, c.dest.w, c.dest.h};
    if (c.changing && c.angle == 0 && !c.flip) {
      SDL_RenderCopyF(renderer_, whole, nullptr, &dest);
    } else if (c.angle == 0 && !c.flip) {
      const SDL_Rect pixels{static_cast<int>(std::lround(c.dest.x)), static_cast<int>(std::lround(c.dest.y)), pic->width,
                            pic->height};
      SDL_RenderCopy(renderer_, whole, nullptr, &pixels);
    } else {
      SDL_RenderCopyExF(renderer_, whole, nullptr, &dest, -c.angle, nullptr,
                        c.flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    const std::vector<Uint32> plain = pixels();

    int worst = 0, differing = 0, drawn = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      const int gap = channelGap(quick[i], plain[i]);
      worst = std::max(worst, gap);
      differing += gap > 2;
      drawn += channelGap(plain[i], 0x285a3c) > 2;
    }
    EXPECT_GT(drawn, 200) << "the case draws something";
    // SDL's own copy and its fills round a blend a step apart; turned or scaled copies of a
    // part of the picture resample a hair apart.
    if (c.angle == 0 && !c.changing) {
      EXPECT_LE(worst, 2);
    } else {
      EXPECT_LE(differing, drawn / 50);
    }
  }
}

TEST_F(SpriteCacheTest, KeptTexturesStayWithinTheirBudgetOfPixels) {
  constexpr size_t kBudget = 200 * 200;
  SpriteCache cache(renderer_, kBudget);
  for (int size = 30; size < 400; size += 3) ASSERT_NE(cache.texture("probe", size, size), nullptr);
  EXPECT_LE(cache.pixels(), kBudget + 400 * 400) << "at most the newest beyond the budget";
  EXPECT_GT(cache.size(), 0u);
  // The newest is what is kept: it is still there, the oldest long gone.
  const size_t before = cache.size();
  cache.texture("probe", 397, 397);
  EXPECT_EQ(cache.size(), before);
}

}  // namespace
}  // namespace engine
