// The SDL backend drawn on SDL's software renderer (dummy video driver or an off-screen
// surface): frames are checked by reading back screenshots and probing pixels.

#include "engine/backends/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/backends/sdl/sprite_cache.h"
#include "engine/backends/sdl/svg_fit.h"
#include "engine/backends/sdl/text_renderer.h"

namespace engine {
namespace {

// The clear colour that listOf gives its lists. In bytes it is 26, 51, 77; the three channels
// differ, so swapped channels would show in a probe.
constexpr Color kBackground{0.1f, 0.2f, 0.3f, 1};

// The channels are ints, so the difference of two can go below zero without wrapping. Equality is
// exact and includes alpha.
struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// GoogleTest uses this to print the channels when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

Rgba rgba(Color c) {
  // Clamped first, so a value outside 0 to 1 still gives a byte, then rounded to the nearest: 0.5
  // becomes 127.5 + 0.5 = 128.
  auto b = [](float v) { return static_cast<int>(clamp01(v) * 255 + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// A screenshot read back from disk, as ARGB8888.
class Image {
 public:
  // The file's own pixel format may vary, so the pixels are converted into a surface this object
  // owns and the loaded one is freed. When loading or converting fails, surface_ stays null and
  // ok() says so; SDL_FreeSurface accepts null.
  explicit Image(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded) surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
  }
  ~Image() { SDL_FreeSurface(surface_); }
  // Two copies would free the same surface twice.
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  bool ok() const { return surface_ != nullptr; }
  // The size and the pixels are read without a null check, so ok() has to hold first.
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  Rgba at(int x, int y) const {
    // The pitch is a row's length in bytes, padding included, and a pixel takes 4. With a pitch of
    // 2160, pixel (70, 50) is at index 50 * 2160 / 4 + 70 = 27070. The coordinates are not checked
    // against the size.
    Uint32 p = static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF),
            static_cast<int>(p >> 24)};
  }
  // How many pixels of a region differ from `colour` (by more than rounding).
  int countDifferent(Rect r, Rgba colour) const {
    // The right and bottom edges are left out, and the region must lie inside the image. The three
    // channel differences are added up: 2 + 2 + 2 = 6 still counts as equal, 7 does not. Alpha is
    // ignored.
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
        Rgba c = at(x, y);
        if (std::abs(c.r - colour.r) + std::abs(c.g - colour.g) + std::abs(c.b - colour.b) > 6) ++n;
      }
    return n;
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

// An empty sprite name gives a plain rectangle in the given colour. With a sprite the colour is a
// tint, and the default one leaves the picture's own colours as they are.
ImageDraw image(const std::string& sprite, Rect dest, Color colour = {}) {
  ImageDraw d;
  d.sprite = sprite;
  d.dest = dest;
  d.color = colour;
  return d;
}

TextDraw label(const std::string& text, Rect box, float size, TextAlign align = TextAlign::Center) {
  TextDraw t;
  t.text = text;
  t.box = box;
  t.fontSize = size;
  t.align = align;
  return t;
}

// Shared ground for the drawing, sound and event tests. SetUp changes state of the whole process
// (environment, asset root, log), so it has to run before a platform is created, and TearDown puts
// the root and the log back.
class SdlPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads the driver names when its video and audio start, so they must be set before
    // create().
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Kept so that TearDown can restore it, also after a test that sets a root of its own.
    oldRoot_ = assets::root();
    assets::setRoot(std::string(UPDRAFT_SOURCE_ASSETS) + "/../tests/assets");
    log::setQuiet(true);
    log::startCapture();
    // The process id keeps test processes running side by side from overwriting each other's
    // screenshot.
    shotPath_ = (std::filesystem::temp_directory_path() /
                 ("updraft_sdl_test_" + std::to_string(::getpid()) + ".png")).string();
  }
  void TearDown() override {
    log::stopCapture();
    log::setQuiet(false);
    assets::setRoot(oldRoot_);
    std::filesystem::remove(shotPath_);
  }

  // Without `offscreen` the platform opens a window on the dummy driver. ASSERT_ macros need a
  // function that returns void, so a failure here is just noted and the caller has to check the
  // pointer before using it.
  std::unique_ptr<Platform> create(bool offscreen, bool audio = false) {
    SdlOptions o;
    o.offscreen = offscreen;
    o.audio = audio;
    auto p = createSdlPlatform(o);
    EXPECT_NE(p, nullptr);
    return p;
  }

  // Draws the list twice (the second frame comes from the caches) and reads it back.
  std::unique_ptr<Image> drawAndShoot(Platform& p, const DrawList& list) {
    p.render(list);
    p.render(list);
    EXPECT_TRUE(p.saveScreenshot(shotPath_));
    // The pixels are held in memory from here on, so a later shot may overwrite the file while
    // this one is still being compared.
    auto img = std::make_unique<Image>(shotPath_);
    EXPECT_TRUE(img->ok());
    return img;
  }

  // Commands are drawn in the order given, so a later one covers or blends over an earlier one.
  DrawList listOf(std::vector<DrawCommand> commands) {
    DrawList l;
    l.clearColor = kBackground;
    l.commands = std::move(commands);
    return l;
  }

  std::string oldRoot_;
  std::string shotPath_;
};

// The parameter is the `offscreen` argument of create(): the test runs once for the window and
// once for the off-screen surface.
class SdlPlatformModes : public SdlPlatformTest, public ::testing::WithParamInterface<bool> {};

// The probe sprite is red in its top half and blue in its bottom half.
TEST_P(SdlPlatformModes, DrawsEveryKindOfCommandWhereItBelongs) {
  auto p = create(GetParam());
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->drawsFrames());
  EXPECT_EQ(p->screenSize(), Vec2(540, 960));

  ImageDraw rect;
  rect.dest = {20, 20, 100, 60};
  rect.color = {0, 1, 0, 1};
  // The box is square, so a quarter turn leaves it covering the same pixels and the probes can
  // stay inside it.
  ImageDraw turned = image("probe", {300, 20, 64, 64});
  turned.angleDegrees = 90;  // counter-clockwise: the red top half ends up on the left
  ShapeDraw circle;
  circle.kind = ShapeKind::Circle;
  circle.dest = {200, 300, 100, 100};
  circle.color = {1, 1, 0, 1};
  ImageDraw turnedWithFill = turned;  // turned with a fill as well
  turnedWithFill.dest.x = 400;
  turnedWithFill.fill = FillMode::Horizontal;
  TextDraw text = label("<b>Hello</b>", {20, 200, 300, 60}, 40);
  auto shot =
      drawAndShoot(*p, listOf({rect, image("probe", {200, 20, 64, 64}), turned, turnedWithFill, text, circle}));
  ASSERT_TRUE(shot->ok());
  ASSERT_EQ(shot->width(), 540);
  ASSERT_EQ(shot->height(), 960);

  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  EXPECT_EQ(shot->at(70, 50), (Rgba{0, 255, 0, 255}));
  // The upright sprite spans y 20 to 84, so its halves meet at 52; the probes at 30 and 74 lie on
  // either side of that.
  EXPECT_EQ(shot->at(232, 30), red);
  EXPECT_EQ(shot->at(232, 74), blue);
  // The turned sprite spans x 300 to 364 and its halves now meet at x 332, between the probes at
  // 310 and 354. The filled copy is 100 further right and must look the same.
  EXPECT_EQ(shot->at(310, 52), red);
  EXPECT_EQ(shot->at(354, 52), blue);
  EXPECT_EQ(shot->at(410, 52), red);
  EXPECT_EQ(shot->at(454, 52), blue);
  EXPECT_EQ(shot->at(250, 350), (Rgba{255, 255, 0, 255}));
  EXPECT_EQ(shot->at(500, 900), rgba(kBackground));
  // The exact glyph pixels depend on the font and its rendering, so the label is checked by its
  // amount of ink.
  EXPECT_GT(shot->countDifferent({20, 200, 300, 60}, rgba(kBackground)), 200);
}

// Bool() supplies false and true; the lambda turns them into readable test names.
INSTANTIATE_TEST_SUITE_P(OffscreenAndWindow, SdlPlatformModes, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Offscreen" : "DummyWindow"; });

TEST_F(SdlPlatformTest, MissingSpriteDrawsAPlaceholderAndIsLoggedOnce) {
  auto p = create(true);
  ASSERT_TRUE(p);
  auto shot = drawAndShoot(*p, listOf({image("no_such_sprite", {10, 10, 40, 40}),
                                       image("no_such_sprite", {100, 10, 80, 80})}));
  EXPECT_EQ(shot->at(30, 30), (Rgba{255, 0, 255, 255}));
  EXPECT_EQ(shot->at(140, 50), (Rgba{255, 0, 255, 255}));
  int lines = 0;
  for (const auto& line : log::captured())
    if (line.find("no_such_sprite") != std::string::npos) ++lines;
  // Two images drawn in two frames make four uses of the missing sprite, at two sizes, and still
  // one line.
  EXPECT_EQ(lines, 1);
}

// A broken install: an empty sprite file, a folder where a file should be, or garbage. Each
// draws the placeholder and is logged once, as a warning; none crashes the game.
TEST_F(SdlPlatformTest, EmptyOrUnreadableSpriteFilesDrawThePlaceholderAndAreLoggedOnce) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("updraft_broken_sprites_" + std::to_string(::getpid()));
  // create_directories makes folder.svg itself a folder, so the path exists but can't be read as a
  // file.
  std::filesystem::create_directories(root / "sprites" / "folder.svg");
  { std::ofstream(root / "sprites" / "empty.svg"); }
  { std::ofstream(root / "sprites" / "garbage.svg") << "not an svg at all"; }
  // TearDown sets the old root again, so the removal of this folder leaves no later test pointing
  // at it.
  assets::setRoot(root.string());
  for (const std::string name : {"empty", "folder", "garbage"}) {
    SCOPED_TRACE(name);
    log::startCapture();
    // Each platform reports the bad file for itself, which gives two lines per name. Within one
    // platform, the two sizes and the two frames share a single line.
    for (bool offscreen : {true, false}) {
      auto p = create(offscreen);
      ASSERT_TRUE(p);
      auto shot = drawAndShoot(*p, listOf({image(name, {10, 10, 40, 40}), image(name, {100, 10, 60, 60})}));
      EXPECT_EQ(shot->at(30, 30), (Rgba{255, 0, 255, 255}));
      EXPECT_EQ(shot->at(130, 40), (Rgba{255, 0, 255, 255}));
    }
    int lines = 0;
    for (const auto& e : log::capturedEntries())
      if (e.text.find(name + ".svg") != std::string::npos) {
        ++lines;
        EXPECT_EQ(e.level, log::Level::Warning) << e.text;
      }
    EXPECT_EQ(lines, 2) << "once for each of the two backends";
  }
  std::filesystem::remove_all(root);
}

TEST_F(SdlPlatformTest, SpriteWithoutAnSvgFallsBackToItsPng) {
  auto p = create(true);
  ASSERT_TRUE(p);
  auto shot = drawAndShoot(*p, listOf({image("flat_green", {10, 10, 40, 40})}));
  EXPECT_EQ(shot->at(30, 30), (Rgba{0, 255, 0, 255}));
  // The sprite ends at x 50, so this probe is beside it.
  EXPECT_EQ(shot->at(60, 30), rgba(kBackground));
  // Using the PNG is a normal case, not a fault: nothing is logged.
  EXPECT_TRUE(log::captured().empty());
}

// A sprite drawn wider than its SVG is rasterised at that shape, so its edges stay one
// pixel soft instead of being stretched blurry.
TEST_F(SdlPlatformTest, StretchedSpriteKeepsSharpEdges) {
  auto p = create(true);
  ASSERT_TRUE(p);
  auto shot = drawAndShoot(*p, listOf({image("dot", {100, 100, 300, 100})}));
  // Counts the pixels along the middle row that are neither background nor solid black. The scan
  // starts and ends ten pixels outside the sprite, so both edges are in it, and a limit of 4
  // leaves about two blended pixels for each. A small picture stretched to 300 wide would smear
  // over more.
  int soft = 0;
  for (int x = 90; x < 410; ++x) {
    Rgba c = shot->at(x, 150);
    if (c != rgba(kBackground) && c != (Rgba{0, 0, 0, 255})) ++soft;
  }
  EXPECT_LE(soft, 4);
  EXPECT_EQ(shot->at(102, 150), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(shot->at(397, 150), (Rgba{0, 0, 0, 255}));
}

TEST(SvgFit, RootIsResizedAndStretchedWithItsViewBoxKept) {
  struct Case {
    const char* svg;
    const char* expected;
  };
  // The first picture has a viewBox, which is kept while the size changes from 64 by 32 to 10 by
  // 20. The second has none, so one is built from its old size, 8 by 4 with the px dropped;
  // without it the new size would not scale the drawing. In both, preserveAspectRatio becomes
  // none, as the default would keep the proportions and leave empty margins.
  const Case cases[] = {
      {"<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\" "
       "viewBox=\"0 0 64 32\"><rect/></svg>",
       "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\" "
       "viewBox=\"0 0 64 32\" preserveAspectRatio=\"none\"><rect/></svg>"},
      {"<svg width='8px' height='4' preserveAspectRatio='xMidYMid'><g/></svg>",
       "<svg width=\"10\" height=\"20\" viewBox=\"0 0 8.000000 4.000000\" preserveAspectRatio=\"none\"><g/></svg>"},
      // Nothing to stretch from, or nothing readable: left as it is.
      {"<svg width=\"100%\" height=\"100%\"><g/></svg>", nullptr},
      {"<svg width=\"8\" height=\"8><g/></svg>", nullptr},
      {"<svgfoo/>", nullptr},
      {"not an svg", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    // A null `expected` means that the text must come back unchanged.
    EXPECT_EQ(stretchSvgTo(c.svg, 10, 20), c.expected ? c.expected : c.svg);
  }
}

TEST_F(SdlPlatformTest, TintAndAlphaBlendOverWhatIsBelow) {
  auto p = create(true);
  ASSERT_TRUE(p);
  ImageDraw white;
  white.dest = {0, 0, 100, 100};
  white.color = {1, 1, 1, 0.5f};
  ImageDraw tinted = image("probe", {200, 0, 64, 64}, {0, 1, 1, 1});  // red * cyan = black
  auto shot = drawAndShoot(*p, listOf({white, tinted}));
  Rgba half = shot->at(50, 50);
  // Half white over the background gives the mean of the two: (255 + 26) / 2 = 140 for red and
  // (255 + 77) / 2 = 166 for blue. The margin of 2 allows for rounding in the blend.
  EXPECT_NEAR(half.r, (255 + 26) / 2, 2);
  EXPECT_NEAR(half.b, (255 + 77) / 2, 2);
  EXPECT_EQ(shot->at(232, 10), (Rgba{0, 0, 0, 255}));
  // The tint multiplies channel by channel, so cyan removes the red half's colour and leaves blue
  // as it was.
  EXPECT_EQ(shot->at(232, 54), (Rgba{0, 0, 255, 255}));
}

// Fills show part of an image: probes inside the shown part see it, the others the background.
TEST_F(SdlPlatformTest, FillAmountsShowTheRightPart) {
  struct Case {
    const char* name;
    FillMode method;
    float amount;
    // Picks the side the fill starts from: 0 is left, bottom or top for horizontal, vertical and
    // radial fills, and 1 is the opposite side in the first two.
    int origin;
    bool clockwise;
    Vec2 shown, hidden;  // probe points in a 100x100 image at (100, 100)
  };
  // The image spans 100 to 200 both ways. A vertical 0.3 from the bottom shows y 170 to 200, so
  // 190 is in and 130 is out. A radial quarter clockwise from the top shows the upper right
  // quadrant, counter-clockwise the upper left; three quarters clockwise leave just the upper left
  // hidden.
  const Case cases[] = {
      {"horizontal from left", FillMode::Horizontal, 0.5f, 0, true, {120, 150}, {180, 150}},
      {"horizontal from right", FillMode::Horizontal, 0.5f, 1, true, {180, 150}, {120, 150}},
      {"vertical from bottom", FillMode::Vertical, 0.3f, 0, true, {150, 190}, {150, 130}},
      {"vertical from top", FillMode::Vertical, 0.3f, 1, true, {150, 110}, {150, 170}},
      {"radial clockwise from top", FillMode::Radial, 0.25f, 0, true, {175, 125}, {125, 125}},
      {"radial counter-clockwise", FillMode::Radial, 0.25f, 0, false, {125, 125}, {175, 125}},
      {"radial three quarters", FillMode::Radial, 0.75f, 0, true, {125, 175}, {125, 125}},
  };
  auto p = create(true);
  ASSERT_TRUE(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool sprite : {false, true}) {
      // Each case runs for a plain rectangle and for a tinted picture, as a fill has to cut both
      // in the same way.
      ImageDraw d = image(sprite ? "probe" : "", {100, 100, 100, 100}, sprite ? Color{0, 1, 1, 1} : Color{0, 1, 0, 1});
      d.fill = c.method;
      d.fillAmount = c.amount;
      d.fillStart = c.origin;
      d.fillClockwise = c.clockwise;
      auto shot = drawAndShoot(*p, listOf({d}));
      // The shown colour depends on which half of the probe sprite lies under the point, so it is
      // enough that it is not the background.
      EXPECT_NE(shot->at(static_cast<int>(c.shown.x), static_cast<int>(c.shown.y)), rgba(kBackground));
      EXPECT_EQ(shot->at(static_cast<int>(c.hidden.x), static_cast<int>(c.hidden.y)), rgba(kBackground));
    }
  }
}

TEST_F(SdlPlatformTest, ShapesCoverTheirArea) {
  auto p = create(true);
  ASSERT_TRUE(p);
  ShapeDraw rounded;
  rounded.kind = ShapeKind::RoundedRect;
  rounded.dest = {100, 100, 200, 100};
  rounded.radius = 40;
  rounded.color = {1, 1, 1, 1};
  ShapeDraw line;
  line.kind = ShapeKind::Line;
  // The line's box has no height, so its thickness alone makes it visible. With 10 pixels, row 500
  // is covered and the probe at 510 is past it.
  line.dest = {50, 500, 400, 0};
  line.thickness = 10;
  line.color = {1, 0, 0, 1};
  // The bar's centre is (400, 710). The probe at (450, 660) is 50 right and 50 up, about 71 along
  // the bar and within its half length of 100. The probes at (350, 660) and (450, 760) lie as far
  // off on the other diagonal, where a bar turned the wrong way would be.
  ImageDraw bar;  // a solid bar turned 45 degrees counter-clockwise: its right end rises
  bar.dest = {300, 700, 200, 20};
  bar.color = {0, 0, 1, 1};
  bar.angleDegrees = 45;
  auto shot = drawAndShoot(*p, listOf({rounded, line, bar}));
  EXPECT_EQ(shot->at(450, 660), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(shot->at(350, 660), rgba(kBackground));
  EXPECT_EQ(shot->at(450, 760), rgba(kBackground));
  const Rgba white{255, 255, 255, 255};
  EXPECT_EQ(shot->at(200, 150), white);
  // The corner's arc has its centre at (140, 140) and a radius of 40. This point is 38 above the
  // centre and so inside; (102, 102) is about 54 away and so outside.
  EXPECT_EQ(shot->at(140, 102), white);      // top edge, just past the corner's arc
  EXPECT_EQ(shot->at(102, 102), rgba(kBackground));  // the corner itself is cut round
  EXPECT_EQ(shot->at(250, 500), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(shot->at(250, 510), rgba(kBackground));
}

// Labels: which part of a box gets ink for each alignment and wrapping mode.
TEST_F(SdlPlatformTest, TextIsAlignedAndWrappedInItsBox) {
  auto p = create(true);
  ASSERT_TRUE(p);
  const Rect box{20, 100, 500, 200};
  const Rgba bg = rgba(kBackground);
  // `inked` must hold some of the text and `blank` none at all, so a label in the wrong place
  // fails on one or the other.
  struct Case {
    TextAlign align;
    Rect inked, blank;
  };
  // The box spans x 20 to 520 and y 100 to 300, with its middle at (270, 200). The centred label's
  // region surrounds that point, the bottom one's ends at y 300, and the two top ones touch the
  // upper corners.
  const Case cases[] = {
      {TextAlign::TopLeft, {20, 100, 120, 60}, {380, 100, 140, 200}},
      {TextAlign::TopRight, {400, 100, 120, 60}, {20, 100, 140, 200}},
      {TextAlign::Center, {230, 170, 80, 60}, {20, 100, 140, 200}},
      {TextAlign::Bottom, {230, 240, 80, 60}, {20, 100, 500, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    auto shot = drawAndShoot(*p, listOf({label("Hi there", box, 36, c.align)}));
    EXPECT_GT(shot->countDifferent(c.inked, bg), 50);
    EXPECT_EQ(shot->countDifferent(c.blank, bg), 0);
  }

  // The text is far wider than the box's 200 pixels, so it must break; the box ends at x 220,
  // where the blank region begins.
  TextDraw wrapped = label("one two three four five six seven eight", {20, 400, 200, 300}, 30, TextAlign::TopLeft);
  auto shot = drawAndShoot(*p, listOf({wrapped}));
  EXPECT_GT(shot->countDifferent({20, 440, 200, 200}, bg), 100);  // lines below the first
  EXPECT_EQ(shot->countDifferent({220, 400, 320, 300}, bg), 0);   // nothing past the box
  // The same label without wrapping: the rows below the first become empty and the ink goes on
  // past x 220.
  wrapped.wrap = false;
  shot = drawAndShoot(*p, listOf({wrapped}));
  EXPECT_EQ(shot->countDifferent({20, 445, 200, 200}, bg), 0);
  EXPECT_GT(shot->countDifferent({220, 400, 320, 40}, bg), 100);  // one long line runs on

  // Two line breaks in a row leave an empty line that keeps its height, so the third line starts
  // below y 470 instead of moving up.
  TextDraw lines = label("top\n\nbottom", {20, 400, 300, 300}, 30, TextAlign::TopLeft);
  shot = drawAndShoot(*p, listOf({lines}));
  EXPECT_GT(shot->countDifferent({20, 400, 300, 35}, bg), 50);
  EXPECT_EQ(shot->countDifferent({20, 440, 300, 30}, bg), 0);  // the empty line
  EXPECT_GT(shot->countDifferent({20, 475, 300, 35}, bg), 50);
}

TEST_F(SdlPlatformTest, RichTextRunsKeepTheirColours) {
  auto p = create(true);
  ASSERT_TRUE(p);
  // The second word has its colour tag inside a bold tag, so the bold run has to take on the inner
  // colour.
  TextDraw t = label("<color=#ff0000>RED</color> <b><color=#00ff00>GREEN</color></b>", {20, 100, 500, 80}, 40,
                     TextAlign::Left);
  auto shot = drawAndShoot(*p, listOf({t}));
  // Counts clearly red or clearly green pixels. The limits leave out the blended pixels at the
  // glyph edges and the background, whose channels are all below 80.
  auto count = [&](Rect r, bool wantRed) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
        Rgba c = shot->at(x, y);
        if (wantRed ? (c.r > 200 && c.g < 80) : (c.g > 200 && c.r < 80)) ++n;
      }
    return n;
  };
  // "RED " is about 100 pixels wide at this size; GREEN follows it.
  EXPECT_GT(count({20, 100, 90, 80}, true), 100);
  // Not one green pixel may be in the first word's region, nor a red one in the second's: a colour
  // must end with its tag.
  EXPECT_EQ(count({20, 100, 90, 80}, false), 0);
  EXPECT_GT(count({130, 100, 200, 80}, false), 100);
  EXPECT_EQ(count({130, 100, 390, 80}, true), 0);
}

// A scene's pictures made at its load: each asked-for size once (a missing sprite logged once),
// after which drawing finds them; they look exactly like the ones made when first drawn.
TEST_F(SdlPlatformTest, PreparedPicturesAreFoundWhenDrawnAndLookTheSame) {
  // The cache needs a renderer but no window, so one is made that draws into a surface in memory.
  // The surface must outlive the renderer, hence the order in which they are freed at the end.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_TRUE(renderer);
  {
    // The inner scope ends the cache before SDL_DestroyRenderer. That call frees the renderer's
    // textures, so a cache still alive after it would be left holding dead ones.
    SpriteCache cache(renderer);
    // Six requests make three pictures: the coin is asked for twice at one size, and the missing
    // sprite gives none. Its two requests differ in size, yet they are logged once.
    cache.prepare({{"coin", 40, 40}, {"dot", 30, 20}, {"coin", 40, 40}, {"flat_green", 8, 8}, {"nothing_here", 10, 10},
                   {"nothing_here", 12, 12}});
    EXPECT_EQ(cache.size(), 3u);
    // The size is part of the lookup, so the same sizes as in prepare are asked for here.
    SDL_Texture* coin = cache.texture("coin", 40, 40);
    SDL_Texture* dot = cache.texture("dot", 30, 20);
    EXPECT_TRUE(coin && dot);
    EXPECT_EQ(cache.size(), 3u) << "found, not made again";
    int lines = 0;
    for (const auto& line : log::captured()) lines += line.find("nothing_here") != std::string::npos;
    EXPECT_EQ(lines, 1);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);

  const DrawList list = listOf({image("coin", {10, 10, 40, 40}), image("character", {60, 10, 70, 90}),
                                image("dot", {140, 10, 30, 20})});
  std::vector<std::unique_ptr<Image>> shots;
  for (bool prepared : {false, true}) {
    auto p = create(true);
    ASSERT_TRUE(p);
    // The only difference between the two runs: the second makes its pictures before the first
    // frame is drawn.
    if (prepared) p->prepare(list);
    shots.push_back(drawAndShoot(*p, list));
  }
  int differing = 0;
  // The compared corner, 200 by 120, contains all three sprites, the lowest of which ends at y
  // 100. A true comparison adds 1, and not one pixel may differ.
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) differing += shots[0]->at(x, y) != shots[1]->at(x, y);
  EXPECT_EQ(differing, 0);
}

TEST_F(SdlPlatformTest, LabelIsRenderedOnceWhileItStaysTheSame) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_TRUE(renderer);
  {
    // Ends with the inner scope, before the renderer it draws with is destroyed.
    TextRenderer text(renderer);
    ASSERT_TRUE(text.ready());
    TextDraw score = label("Score 1", {0, 0, 200, 50}, 24);
    for (int frame = 0; frame < 3; ++frame) {
      // Position and alpha can be applied to a finished picture of the label, so they must not
      // count as a change. Three frames at x 0, 10 and 20, with alpha 1, 0.8 and 0.6, make one
      // render.
      score.box.x = static_cast<float>(frame * 10);  // moving and fading cost no render
      score.color.a = 1 - 0.2f * static_cast<float>(frame);
      text.draw(score);
      text.endFrame();
    }
    EXPECT_EQ(text.renders(), 1);
    // A new text needs a new picture, which brings the count to 2.
    score.text = "Score 2";
    text.draw(score);
    text.endFrame();
    EXPECT_EQ(text.renders(), 2);
    // endFrame is what ages the labels: after 200 frames without a draw both pictures have been
    // dropped. A frame loop that left the call out would let old labels pile up.
    for (int frame = 0; frame < 200; ++frame) text.endFrame();
    EXPECT_EQ(text.cachedLabels(), 0u);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

// A label popping in goes through a font per pixel size; the fonts kept stay few, and one
// closed is opened again when a label needs it.
TEST_F(SdlPlatformTest, AGrowingLabelLeavesFewFontsOpen) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_TRUE(renderer);
  {
    TextRenderer text(renderer);
    ASSERT_TRUE(text.ready());
    size_t most = 0;
    // Eighty sizes, from 10 to 89, one per frame. Without closing fonts the count would climb with
    // them, far past the limit of 20.
    for (int size = 10; size < 90; ++size) {
      text.draw(label("New best!", {0, 0, 300, 200}, static_cast<float>(size)));
      text.endFrame();
      // The highest count over the whole run is kept, as the count after the last frame could hide
      // a peak.
      most = std::max(most, text.fontCount());
    }
    EXPECT_LT(most, 20u);
    // The first size again: its font was closed, and the label still comes out.
    TextDraw first = label("New best!", {0, 0, 300, 200}, 10);
    const TextRenderer::Painted painted = text.paint(first);
    ASSERT_NE(painted.surface, nullptr);
    // paint hands its surface over to the caller, who has to free it.
    SDL_FreeSurface(painted.surface);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

TEST_F(SdlPlatformTest, ResizedWindowReportsItsNewSizeAndDrawsAtIt) {
  SdlOptions o;
  o.audio = false;
  auto p = createSdlPlatform(o);
  ASSERT_TRUE(p);
  // Platform gives no access to its window, so it is looked up by id. SDL counts window ids
  // upwards, so after earlier tests have opened windows this one's id may be above 1.
  SDL_Window* window = SDL_GetWindowFromID(1);
  for (Uint32 id = 1; !window && id < 64; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_TRUE(window);
  SDL_SetWindowSize(window, 600, 400);
  InputEvent e;
  bool resized = false;
  // Each resize event overwrites the result, so the last one decides. Emptying the queue also lets
  // the platform take in the new size before screenSize is read.
  while (p->pollEvent(e))
    if (e.kind == InputEvent::Kind::Resized) resized = e.position == Vec2(600, 400);
  EXPECT_TRUE(resized);
  EXPECT_EQ(p->screenSize(), Vec2(600, 400));
  auto shot = drawAndShoot(*p, listOf({image("probe", {500, 300, 100, 100})}));
  ASSERT_EQ(shot->width(), 600);
  // The sprite spans y 300 to 400, partly below where the content of a smaller picture would end;
  // its halves meet at 350.
  EXPECT_EQ(shot->at(550, 320), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(shot->at(550, 380), (Rgba{0, 0, 255, 255}));
}

// A portrait play area in a landscape window: the list is drawn into it (its origin at the
// area's corner, clipped to it), and the bands beside it show the clear colour.
TEST_F(SdlPlatformTest, AListIsDrawnIntoItsViewportAndTheBandsShowTheBackground) {
  for (bool offscreen : {true, false}) {
    SCOPED_TRACE(offscreen ? "off-screen" : "window");
    SdlOptions o;
    o.offscreen = offscreen;
    o.audio = false;
    o.width = 1280;
    o.height = 720;
    auto p = createSdlPlatform(o);
    ASSERT_TRUE(p);
    // Positions are relative to the area, not the window. The second rectangle starts at 380 and
    // would reach 480, but the area is 405 wide, so just its first 25 columns may show.
    DrawList list = listOf({image("", {0, 0, 40, 40}, {1, 0, 0, 1}), image("", {380, 300, 100, 40}, {0, 0, 1, 1})});
    // A 9:16 area as high as the window: 720 * 9 / 16 = 405 wide. It is centred, (1280 - 405) / 2
    // = 437.5, with the half pixel dropped.
    list.viewport = {437, 0, 405, 720};
    auto shot = drawAndShoot(*p, list);
    ASSERT_EQ(shot->width(), 1280);
    EXPECT_EQ(shot->at(437 + 20, 20), (Rgba{255, 0, 0, 255})) << "the origin is the area's corner";
    EXPECT_EQ(shot->at(20, 20), rgba(kBackground)) << "left band";
    EXPECT_EQ(shot->at(437 + 400, 320), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(shot->at(437 + 410, 320), rgba(kBackground)) << "clipped at the area's right edge";
    EXPECT_EQ(shot->at(1270, 700), rgba(kBackground)) << "right band";
  }
}

// With band colours the bands fade through them from the area's top to its bottom, and the
// ends' colours go on above and below an area shorter than the window.
TEST_F(SdlPlatformTest, BandsFadeThroughTheirColoursBesideTheArea) {
  SdlOptions o;
  o.offscreen = true;
  o.audio = false;
  o.width = 1280;
  o.height = 800;
  auto p = createSdlPlatform(o);
  ASSERT_TRUE(p);
  DrawList list = listOf({});
  // Three stops over an area from y 40 to 760: red at 40, green at 400, blue at 760. Row 220 is a
  // quarter of the way down and so half way from red to green, about (128, 128, 0).
  list.bandColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  list.viewport = {437, 40, 405, 720};
  auto shot = drawAndShoot(*p, list);
  // The blend is rounded, and a row's centre is not exactly on a stop, so a channel may be off by
  // 3.
  auto near = [](Rgba got, Rgba want) {
    return std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 && std::abs(got.b - want.b) <= 3;
  };
  // One column in the left band and one in the right: both must show the same fade.
  for (int x : {20, 1260}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(near(shot->at(x, 40), {255, 0, 0, 255})) << "top of the area: the first colour";
    EXPECT_TRUE(near(shot->at(x, 400), {0, 255, 0, 255})) << "its middle: the middle colour";
    EXPECT_TRUE(near(shot->at(x, 759), {0, 0, 255, 255})) << "its bottom: the last colour";
    EXPECT_TRUE(near(shot->at(x, 220), {128, 128, 0, 255})) << "blended half way between";
    // Above and below the area the fade does not go on; the end colours are held, so these two can
    // be compared exactly.
    EXPECT_EQ(shot->at(x, 10), (Rgba{255, 0, 0, 255})) << "above the area";
    EXPECT_EQ(shot->at(x, 790), (Rgba{0, 0, 255, 255})) << "below it";
  }
  EXPECT_EQ(shot->at(600, 400), rgba(kBackground)) << "the area itself is not banded";
}

// A shade over the whole play area (a pause panel's dimming) darkens the bands beside it too;
// a plain rectangle that does not say so stays inside the area.
TEST_F(SdlPlatformTest, AShadeOverThePlayAreaCoversTheWholeWindow) {
  SdlOptions o;
  o.offscreen = true;
  o.audio = false;
  o.width = 1280;
  o.height = 800;
  auto p = createSdlPlatform(o);
  ASSERT_TRUE(p);
  ImageDraw shade;
  shade.dest = {0, 0, 405, 720};
  shade.color = {0, 0, 0, 0.5f};
  shade.coversWindow = true;
  // Starts as a copy of the shade, so the window flag has to be cleared along with the new colour
  // and size.
  ImageDraw box = shade;
  box.coversWindow = false;
  box.color = {1, 1, 1, 1};
  box.dest = {0, 0, 20, 20};
  // The box comes first, so the shade lies over it: white under half black gives 128, which the
  // probe inside the box expects.
  DrawList list = listOf({box, shade});
  list.viewport = {437, 40, 405, 720};
  auto shot = drawAndShoot(*p, list);
  const Rgba back = rgba(kBackground);
  // Black at alpha 0.5 halves each channel: 26, 51, 77 become 13, 25, 38. The bytes are divided as
  // ints, and the margin of 2 below covers the lost fraction.
  const Rgba halved{back.r / 2, back.g / 2, back.b / 2, 255};
  auto near = [](Rgba got, Rgba want) {
    return std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 && std::abs(got.b - want.b) <= 2;
  };
  // The area spans x 437 to 842 and y 40 to 760. The points are in the left and right bands, above
  // the area, below it and inside it.
  for (auto [x, y] : {std::pair{20, 400}, std::pair{1260, 400}, std::pair{600, 10}, std::pair{600, 790}, std::pair{600, 400}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_TRUE(near(shot->at(x, y), halved)) << "dimmed: the bands, above and below the area, and the area";
  }
  EXPECT_TRUE(near(shot->at(437 + 5, 40 + 5), {128, 128, 128, 255})) << "what was drawn before the shade, dimmed";
  // Five pixels left of the area, in a row the box occupies, so a box that spilled over would
  // brighten it.
  EXPECT_TRUE(near(shot->at(437 - 5, 40 + 5), halved)) << "the box stayed inside the area";
}

TEST(BandColourTest, StopsAreEvenlySpacedAndBlended) {
  const std::vector<Color> three{{0, 0, 0, 1}, {1, 0.5f, 0, 1}, {1, 1, 1, 0}};
  struct Case {
    float t;
    Color want;
  };
  // Three colours put stops at 0, 0.5 and 1. At 0.25 the result is half way between the first two,
  // at 0.75 half way between the last two, with alpha blended as well. Values below 0 or above 1
  // give the nearest end's colour.
  for (const Case& c : {Case{-1, three[0]}, Case{0, three[0]}, Case{0.25f, {0.5f, 0.25f, 0, 1}}, Case{0.5f, three[1]},
                        Case{0.75f, {1, 0.75f, 0.5f, 0.5f}}, Case{1, three[2]}, Case{2, three[2]}}) {
    SCOPED_TRACE(c.t);
    const Color got = bandColorAt(three, c.t);
    EXPECT_NEAR(got.r, c.want.r, 1e-5f);
    EXPECT_NEAR(got.g, c.want.g, 1e-5f);
    EXPECT_NEAR(got.b, c.want.b, 1e-5f);
    EXPECT_NEAR(got.a, c.want.a, 1e-5f);
  }
  // With one colour there is no gap to blend across, so it is returned whatever the position.
  EXPECT_EQ(bandColorAt({{0.3f, 0.3f, 0.3f, 1}}, 0.9f), (Color{0.3f, 0.3f, 0.3f, 1})) << "one stop";
}

// Events pushed into SDL's queue, read back as the engine's input events.
class SdlEventTest : public SdlPlatformTest {
 protected:
  void SetUp() override {
    SdlPlatformTest::SetUp();
    platform_ = create(false);
    ASSERT_TRUE(platform_);
    InputEvent drain;
    // Creating the window may queue events of its own. They are emptied here, so that the tests
    // can count exactly what they push.
    while (platform_->pollEvent(drain)) {
    }
  }
  void TearDown() override {
    // The platform goes first, while the asset root and the log capture it ran with are still in
    // place.
    platform_.reset();
    SdlPlatformTest::TearDown();
  }
  std::vector<InputEvent> poll() {
    std::vector<InputEvent> out;
    InputEvent e;
    while (platform_->pollEvent(e)) out.push_back(e);
    return out;
  }
  void pushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
    // Cleared, so that fields not set here are zero. SDL_PushEvent copies the event, so a local
    // variable is enough.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
  }
  // `which` names the device the event comes from. SDL_TOUCH_MOUSEID marks the mouse events SDL
  // makes up from touches; the default of 0 stands for an ordinary mouse.
  void pushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, and motion and button events lay out their fields differently, so the
    // matching member has to be filled in.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.which = which;
    }
    SDL_PushEvent(&e);
  }
  std::unique_ptr<Platform> platform_;
};

// Keys come as the engine's names, once per press; the backend makes no taps of its own (the
// arrow keys' taps are a binding of the game's, the same on every backend).
TEST_F(SdlEventTest, KeysComeByTheEnginesNamesOncePerPress) {
  using Kind = InputEvent::Kind;
  pushKey(SDL_KEYDOWN, SDLK_LEFT);
  pushKey(SDL_KEYDOWN, SDLK_LEFT, true);  // auto-repeat is not a new press
  pushKey(SDL_KEYUP, SDLK_LEFT);
  pushKey(SDL_KEYDOWN, SDLK_DELETE);
  pushKey(SDL_KEYDOWN, SDLK_a);
  pushKey(SDL_KEYDOWN, SDLK_RETURN);
  pushKey(SDL_KEYDOWN, SDLK_F13);  // no engine name: dropped
  auto events = poll();
  // Seven events went in; the repeated Left and the F13 are dropped, which leaves five in the
  // order they were pushed.
  ASSERT_EQ(events.size(), 5u);
  const std::vector<std::pair<Kind, std::string>> expected = {
      {Kind::KeyDown, "Left"}, {Kind::KeyUp, "Left"}, {Kind::KeyDown, "Delete"}, {Kind::KeyDown, "A"}, {Kind::KeyDown, "Enter"}};
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].kind, expected[i].first);
    EXPECT_EQ(events[i].key, expected[i].second);
  }
}

TEST_F(SdlEventTest, LeftMouseButtonIsTouchZeroAndTouchMiceAreIgnored) {
  using Kind = InputEvent::Kind;
  pushMouse(SDL_MOUSEMOTION, 5, 5);  // hovering is not a touch
  pushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  pushMouse(SDL_MOUSEMOTION, 30, 40);
  pushMouse(SDL_MOUSEBUTTONDOWN, 70, 70, SDL_TOUCH_MOUSEID);  // SDL's copy of a finger
  pushMouse(SDL_MOUSEBUTTONUP, 50, 60);
  pushMouse(SDL_MOUSEMOTION, 55, 65);
  auto events = poll();
  // Of six events three remain. The first motion comes before the button is down, the last one
  // after it is up, and the touch copy would double a finger that arrives as an event of its own.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, Kind::TouchDown);
  EXPECT_EQ(events[0].position, Vec2(10, 20));
  EXPECT_EQ(events[1].kind, Kind::TouchMove);
  EXPECT_EQ(events[1].position, Vec2(30, 40));
  EXPECT_EQ(events[2].kind, Kind::TouchUp);
  EXPECT_EQ(events[2].position, Vec2(50, 60));
  for (const auto& e : events) EXPECT_EQ(e.touchId, kMouseTouchId);
}

TEST_F(SdlEventTest, FingersGetTheirOwnIdsInWindowPixels) {
  using Kind = InputEvent::Kind;
  // SDL gives finger positions as fractions of the window, from 0 to 1, which the platform must
  // turn into pixels: (0.5, 0.25) in a 540 by 960 window is (270, 240).
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  };
  finger(SDL_FINGERDOWN, 777, 0.5f, 0.25f);
  finger(SDL_FINGERDOWN, 12, 0.1f, 0.1f);
  finger(SDL_FINGERMOTION, 777, 0.5f, 0.5f);
  finger(SDL_FINGERUP, 777, 0.5f, 0.5f);
  finger(SDL_FINGERDOWN, 999, 1, 1);  // takes the id the lifted finger freed
  auto events = poll();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, Kind::TouchDown);
  EXPECT_EQ(events[0].position, Vec2(270, 240));
  int first = events[0].touchId, second = events[1].touchId;
  // SDL's finger ids can be large, arbitrary numbers, so the platform gives out its own. They must
  // stay clear of the mouse's id, or a finger and the mouse would be taken for one touch.
  EXPECT_NE(first, kMouseTouchId);
  EXPECT_NE(second, kMouseTouchId);
  EXPECT_NE(first, second);
  EXPECT_EQ(events[2].kind, Kind::TouchMove);
  EXPECT_EQ(events[2].touchId, first);
  EXPECT_EQ(events[3].kind, Kind::TouchUp);
  EXPECT_EQ(events[3].touchId, first);
  // Finger 12 is still down and keeps its id, so the new finger gets the one that 777 gave back.
  EXPECT_EQ(events[4].touchId, first);
  EXPECT_EQ(events[4].position, Vec2(540, 960));
}

TEST_F(SdlEventTest, QuitArrives) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  auto events = poll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Quit);
}

TEST_F(SdlPlatformTest, AudioWithoutADeviceIsSilentAfterOneLogLine) {
  // Replaces the driver named in SetUp, and has to come before create(), where the audio is
  // started.
  setenv("SDL_AUDIODRIVER", "nonexistent", 1);
  auto p = create(true, true);
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->audio().hasDevice());
  // 0 is the id for no voice, so a caller can play sounds without asking first whether there is a
  // device.
  EXPECT_EQ(p->audio().play("blip", 1, false), 0);
  EXPECT_EQ(p->audio().play("blip", 1, true), 0);
  p->audio().setListenerVolume(0.5f);
  EXPECT_FALSE(p->audio().isPlaying(1));
  // The line comes from the failed start; the calls after it add none.
  EXPECT_EQ(log::captured().size(), 1u);
}

TEST_F(SdlPlatformTest, EffectsShareOneVoiceAndLoopsHaveTheirOwn) {
  auto p = create(true, true);
  ASSERT_TRUE(p);
  AudioBackend& audio = p->audio();
  // SDL's dummy audio driver counts as a device, so voices can be tested on a machine without
  // sound.
  ASSERT_TRUE(audio.hasDevice());
  int music = audio.play("blip", 0.5f, true);
  int first = audio.play("blip", 1, false);
  ASSERT_GT(music, 0);
  ASSERT_GT(first, 0);
  EXPECT_TRUE(audio.isPlaying(first));
  int second = audio.play("blip", 1, false);
  // The effect voice is reused, but each play gets a new id, so a caller holding the old one can
  // tell that its sound is over.
  EXPECT_NE(second, first);
  EXPECT_FALSE(audio.isPlaying(first));
  EXPECT_TRUE(audio.isPlaying(second));
  EXPECT_TRUE(audio.isPlaying(music));
  audio.stop(first);  // an old voice id must not stop the effect that replaced it
  EXPECT_TRUE(audio.isPlaying(second));
  audio.stop(music);
  EXPECT_FALSE(audio.isPlaying(music));

  // A missing clip also gives 0, and asking for it again adds no second line.
  EXPECT_EQ(audio.play("no_such_clip", 1, false), 0);
  EXPECT_EQ(audio.play("no_such_clip", 1, false), 0);
  int lines = 0;
  for (const auto& line : log::captured())
    if (line.find("no_such_clip") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace engine
