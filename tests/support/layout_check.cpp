/*
 * Renders UI frames in software and reads the pixels back to find labels that leave their box, are
 * covered, sit too near an edge, lack contrast or run into each other or into touch targets.
 * checkScreen and checkPicture turn their input into the same items and touchables, and both first
 * draw the frame without its texts into the main target, because the contrast readings come from
 * there. The mask target is shared scratch space: each single-command drawing replaces the one
 * before, so its pixels must be read before the next. Findings come back as sentences, and an
 * empty list means that no rule was broken.
 */
#include "tests/support/layout_check.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/backends/sdl/sdl_draw.h"
#include "engine/backends/sdl/sprite_cache.h"
#include "engine/backends/sdl/text_renderer.h"
#include "engine/core/assets.h"
#include "engine/render/rich_text.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_walk.h"

namespace layout_check {
namespace {

using engine::Color;
using engine::DrawCommand;
using engine::Rect;
using engine::TextDraw;
using engine::Vec2;

// ---- sizes ----

bool parseSize(const std::string& text, Vec2& out) {
  const size_t x = text.find('x');
  // Text that is not a number becomes 0 in atoi and is refused below with negative sizes.
  // "540x960" gives 540 by 960, and on failure `out` keeps its old value.
  if (x == std::string::npos) return false;
  const int w = std::atoi(text.substr(0, x).c_str()), h = std::atoi(text.substr(x + 1).c_str());
  if (w <= 0 || h <= 0) return false;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return true;
}

// ---- rectangles ----

Rect inflate(Rect r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }
// Strict comparisons: rectangles that only share an edge do not intersect, such as one ending at x
// = 10 and one starting there.
bool intersects(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// `slack` is in the rectangles' own unit and lets `inner` stick out by that much on each side.
bool inside(const Rect& inner, const Rect& outer, float slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
         inner.y + inner.h <= outer.y + outer.h + slack;
}
// The area a command can touch. A line's dest is a start point with a signed extent, so it is put
// upright and widened by half the thickness: from (10, 50) by (0, -40) at thickness 4 it gives x
// 8, y 8, 4 wide, 44 high.
Rect rectOf(const DrawCommand& c) {
  if (const auto* i = std::get_if<engine::ImageDraw>(&c)) return i->dest;
  if (const auto* s = std::get_if<engine::ShapeDraw>(&c)) {
    if (s->kind != engine::ShapeKind::Line) return s->dest;
    const Rect& d = s->dest;
    return inflate({std::min(d.x, d.x + d.w), std::min(d.y, d.y + d.h), std::fabs(d.w), std::fabs(d.h)}, s->thickness / 2);
  }
  return std::get<TextDraw>(c).box;
}
// Pixels go in and reference units come out, so findings read the same at each screen size: 54
// pixels at scale 0.5 print as 108.
std::string describe(const Rect& r, float scale) {
  std::ostringstream s;
  s << "(" << std::lround(r.x / scale) << ", " << std::lround(r.y / scale) << ", " << std::lround(r.w / scale) << " x "
    << std::lround(r.h / scale) << ")";
  return s.str();
}

// ---- colour ----

// Relative luminance of sRGB bytes, by table.
const std::array<double, 256>& linear() {
  // Built once, on the first call; the index is the channel's byte value.
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      t[static_cast<size_t>(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table;
}
// Takes channels from 0 to 255 with fractions, since a blended colour rarely falls on whole bytes
// and so cannot use the table. The curve must stay the same as in linear(), because contrastOf
// compares results of both.
double luminance(double r, double g, double b) {
  auto lin = [](double v) {
    const double c = std::clamp(v, 0.0, 255.0) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
// The order of the arguments does not matter. The result runs from 1 for equal luminance to 21 for
// white on black (1.05 / 0.05).
double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

struct Pixel {
  Uint8 r, g, b, a;
};

// ---- drawing ----

// A software renderer drawing into an ARGB8888 surface of the screen's size.
class Target {
 public:
  // Each step needs the one before it, so a failure leaves the later members null.
  explicit Target(Vec2 size)
      : w_(static_cast<int>(size.x)), h_(static_cast<int>(size.y)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_) sprites_ = std::make_unique<engine::SpriteCache>(renderer_);
  }
  // Taken down in reverse order of creation: the sprite cache was built on the renderer, and the
  // renderer draws into the surface.
  ~Target() {
    sprites_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  // The raw pointers are owned here, so a copy would free them a second time.
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  bool ready() const { return sprites_ != nullptr; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }
  int width() const { return w_; }
  int height() const { return h_; }

  // Fills `region` (the whole target when empty) with `c`, replacing what was there.
  void fill(Color c, const Rect* region = nullptr) {
    // A clip left by clipTo would also limit the fill, so it is lifted first.
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Without blending the colour's alpha is written as it is. With blending, a fill with alpha 0
    // would change nothing and the mask could not be erased.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    if (region) {
      const SDL_Rect r = pixels(*region);
      SDL_RenderFillRect(renderer_, &r);
    } else {
      SDL_RenderFillRect(renderer_, nullptr);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);  // as the game's drawing expects
  }
  // The clip stays in force until finish() or the next fill().
  void clipTo(const Rect& region) {
    const SDL_Rect r = pixels(region);
    SDL_RenderSetClipRect(renderer_, &r);
  }
  // Text commands are passed over here; they go through the text renderer instead.
  void draw(const DrawCommand& cmd) {
    const engine::SdlCanvas canvas{renderer_, sprites_.get()};
    if (const auto* i = std::get_if<engine::ImageDraw>(&cmd)) engine::drawImage(canvas, *i);
    else if (const auto* s = std::get_if<engine::ShapeDraw>(&cmd)) engine::drawShape(canvas, *s);
  }
  void finish() {
    // SDL may hold drawing calls back in a batch. They must reach the surface before at() or a
    // save reads its memory directly.
    SDL_RenderFlush(renderer_);
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  // Points outside the target read as fully transparent, so callers can probe past the edge
  // without checks of their own.
  Pixel at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
    // The pitch is counted in bytes and may exceed width * 4, so the row is found on a byte
    // pointer before the cast to pixels.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
    const Uint32 p = row[x];
    return {static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), static_cast<Uint8>(p >> 24)};
  }

 private:
  static Uint8 byte(float v) { return static_cast<Uint8>(std::lround(engine::clamp01(v) * 255)); }
  // Rounds outwards so that partly touched pixels are included, then cuts to the target: x 10.4
  // with width 5.2 becomes 10 to 16, 6 pixels wide.
  SDL_Rect pixels(const Rect& r) const {
    const int x0 = std::clamp(static_cast<int>(std::floor(r.x)), 0, w_), y0 = std::clamp(static_cast<int>(std::floor(r.y)), 0, h_);
    const int x1 = std::clamp(static_cast<int>(std::ceil(r.x + r.w)), 0, w_);
    const int y1 = std::clamp(static_cast<int>(std::ceil(r.y + r.h)), 0, h_);
    return {x0, y0, x1 - x0, y1 - y0};
  }

  int w_, h_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<engine::SpriteCache> sprites_;
};

// One command of the checked picture and who drew it.
struct Item {
  DrawCommand command;
  std::string who;
  // Null for the items of checkPicture; checkLabel then tells by position whether the label
  // belongs to a target.
  const engine::SceneObject* object = nullptr;
  float scale = 1;  // pixels per reference unit
};

// An area that takes touches, in screen pixels. Labels that are not its own must keep their
// distance from it.
struct Touchable {
  std::string who;
  Rect rect;
  const engine::SceneObject* object = nullptr;
  float scale = 1;
};

// A label's glyphs as drawn: pixels on the screen with their colour and coverage.
struct Ink {
  struct Dot {
    // Screen pixels, which may lie outside the screen when the label does.
    int x, y;
    Pixel colour;
  };
  std::vector<Dot> dots;  // every pixel the glyphs touch
  Rect bounds;            // of the dots with at least a quarter of the strongest coverage
  Uint8 strongest = 0;
  bool empty() const { return dots.empty(); }
  Vec2 centre() const { return {bounds.x + bounds.w / 2, bounds.y + bounds.h / 2}; }
};

// True for the target itself and for anything below it in the tree, so a button's caption counts
// as its own at any depth.
bool belongsTo(const engine::SceneObject* label, const engine::SceneObject* target) {
  for (const engine::SceneObject* o = label; o; o = o->parent())
    if (o == target) return true;
  return false;
}

std::string quoted(const TextDraw& t) { return "\"" + engine::stripRichText(t.text) + "\""; }

}  // namespace

const std::vector<Shape>& referenceShapes() {
  static const std::vector<Shape> shapes = {
      {"9:16", {1080, 1920}}, {"3:4", {1440, 1920}}, {"9:19.5", {1080, 2340}}};
  return shapes;
}

// The variable holds a folder, optionally followed by a colon and sizes: "out:540x960" gives
// "out". Without a colon the whole value is the folder, and unset or empty gives an empty string.
std::string shotsFolder() {
  const char* v = std::getenv("UPDRAFT_LAYOUT_SHOTS");
  if (!v || !*v) return {};
  const std::string s = v;
  return s.substr(0, s.find(':'));
}

// Reads the part after the first colon of the same variable, as in "out:540x960,768x1024". Without
// a colon two default sizes apply, entries that parseSize refuses are dropped, and an unset
// variable gives no shapes.
std::vector<Shape> shotShapes() {
  const char* v = std::getenv("UPDRAFT_LAYOUT_SHOTS");
  if (!v || !*v) return {};
  const std::string s = v;
  const size_t colon = s.find(':');
  std::string sizes = colon == std::string::npos ? "540x960,768x1024" : s.substr(colon + 1);
  std::vector<Shape> out;
  std::istringstream list(sizes);
  for (std::string one; std::getline(list, one, ',');) {
    Vec2 size;
    if (parseSize(one, size)) out.push_back({one, size});
  }
  return out;
}

// ---- where objects come from ----

SourceFiles::SourceFiles(const std::string& scene) : sceneFile_("assets/scenes/" + scene + ".json") {
  std::ifstream in(engine::assets::path("scenes/" + scene + ".json"));
  // Parsing runs without exceptions: a missing or broken file gives a value that is not an object,
  // no parts are recorded, and of() answers with the scene file.
  const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
  if (data.is_object() && data.contains("objects"))
    for (const nlohmann::json& o : data["objects"]) read(sceneFile_, &o, "");
  // Longest path first, so that of() meets the innermost template before those around it:
  // "Menu/Popup" is tried before "Menu".
  std::sort(parts_.begin(), parts_.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

// Walks the JSON tree and records the path at which each template is placed. `node` must point to
// a json value, and `file` is the file in which that node is written.
void SourceFiles::read(const std::string& file, const void* node, const std::string& parentPath) {
  const nlohmann::json& o = *static_cast<const nlohmann::json*>(node);
  if (!o.is_object()) return;
  std::string name = o.value("name", "");
  if (o.contains("template") && o["template"].is_string()) {
    const std::string tmpl = o["template"].get<std::string>();
    std::ifstream in(engine::assets::path("templates/" + tmpl + ".json"));
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    // A name given where the template is placed wins over the one in the template's own root.
    if (name.empty() && root.is_object()) name = root.value("name", "");
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    const std::string tmplFile = "assets/templates/" + tmpl + ".json";
    parts_.emplace_back(path, tmplFile);
    // The children are written in the template's file, so nested nodes are read with that file and
    // under the placed path.
    if (root.is_object() && root.contains("children"))
      for (const nlohmann::json& c : root["children"]) read(tmplFile, &c, path);
    return;
  }
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  if (o.contains("children"))
    for (const nlohmann::json& c : o["children"]) read(file, &c, path);
}

// The file that defines the object, found by the longest recorded path that is the object's own or
// one of its ancestors'.
std::string SourceFiles::of(const engine::SceneObject& object) const {
  const std::string path = object.path();
  for (const auto& [prefix, file] : parts_)
    if (path == prefix || path.rfind(prefix + "/", 0) == 0) return file;
  return sceneFile_;
}

// ---- the check ----

struct Checker::Impl {
  // The text renderer works on the main target's renderer, so `main` has to be declared before
  // `text`: it is then built earlier and destroyed later.
  Impl(Vec2 screenSize, Rules r) : screen(screenSize), rules(r), main(screenSize), mask(screenSize) {
    text = std::make_unique<engine::TextRenderer>(main.renderer());
  }

  Vec2 screen;
  Rules rules;
  Target main;  // the frame without its texts: what is behind every label
  Target mask;  // one command alone, for its shape
  std::unique_ptr<engine::TextRenderer> text;

  // Must run for each frame before check(), since contrastOf reads the label's background from
  // this target.
  void drawBackground(const engine::DrawList& frame) {
    main.fill(frame.clearColor);
    for (const DrawCommand& c : frame.commands) main.draw(c);
    main.finish();
  }

  // `cmd` alone, drawn into `region` of the mask target.
  void drawAlone(const DrawCommand& cmd, const Rect& region) {
    // Cleared to transparent, so that afterwards the alpha tells where the command itself painted.
    // Pixels outside `region` keep what earlier calls left and must not be read.
    mask.fill({0, 0, 0, 0}, &region);
    mask.clipTo(region);
    mask.draw(cmd);
    mask.finish();
  }

  // Paints the text to a surface of its own and collects its pixels at their screen positions.
  // Text without a surface or without a visible pixel gives empty ink, which check() skips.
  Ink inkOf(const TextDraw& t) {
    Ink ink;
    const engine::TextRenderer::Painted painted = text->paint(t);
    if (!painted.surface) return ink;
    SDL_Surface* s = painted.surface;
    // The box corner is rounded to a whole pixel before the painter's offset is added, so each dot
    // lands on exactly one pixel of the targets.
    const int ox = static_cast<int>(std::lround(t.box.x)) + painted.offsetX;
    const int oy = static_cast<int>(std::lround(t.box.y)) + painted.offsetY;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        const Uint32 p = row[x];
        const Pixel px{static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), static_cast<Uint8>(p >> 24)};
        if (px.a == 0) continue;
        ink.dots.push_back({ox + x, oy + y, px});
        ink.strongest = std::max(ink.strongest, px.a);
      }
    }
    SDL_UnlockSurface(s);
    // The painted surface is released here; the dots hold copies of what is needed.
    SDL_FreeSurface(s);
    // A second pass, because the cut-off depends on the strongest coverage of the whole label.
    // With a strongest alpha of 200, dots below 50 do not widen the bounds, so faint edges cause
    // no findings.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Ink::Dot& d : ink.dots) {
      if (d.colour.a * 4 < ink.strongest) continue;
      x0 = std::min(x0, static_cast<float>(d.x));
      y0 = std::min(y0, static_cast<float>(d.y));
      // A pixel reaches from x to x + 1, so the far side is one more than its index.
      x1 = std::max(x1, static_cast<float>(d.x + 1));
      y1 = std::max(y1, static_cast<float>(d.y + 1));
    }
    if (x1 > x0) ink.bounds = {x0, y0, x1 - x0, y1 - y0};
    else ink.dots.clear();
    return ink;
  }

  // Inner glyph pixels, with at least three quarters of the strongest coverage: 150 and up when
  // the strongest is 200. They lie within the ink's bounds, whose limit is only a quarter.
  bool strong(const Ink& ink, const Ink::Dot& d) const { return d.colour.a * 4 >= ink.strongest * 3; }
  // One pixel of slack forgives rounding in the layout of full-screen layers.
  bool coversScreen(const Rect& r) const { return inside({0, 0, screen.x, screen.y}, r, 1); }

  // A frame drawn inside the backdrop (the mask target holds it alone) within `m` pixels of the
  // dot, in one of the four directions: a line of another colour, at most `line` pixels wide,
  // after which the backdrop's colour under the dot comes back. A step that does not come back
  // (a button's shine, its darker lip) is shading, not a frame.
  bool nearFrame(const Ink::Dot& d, int m, int line) const {
    const Pixel base = mask.at(d.x, d.y);
    auto differs = [&base](const Pixel& p, int by) {
      return std::abs(p.r - base.r) > by || std::abs(p.g - base.g) > by || std::abs(p.b - base.b) > by;
    };
    // Each direction stands alone: shading on one side does not stop a frame from being found on
    // another.
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
      for (int step = 1; step <= m; ++step) {
        if (!differs(mask.at(d.x + dx * step, d.y + dy * step), kFrameContrast)) continue;
        // With `line` 3 and the change at step 2, steps 3 to 6 are searched for the backdrop's
        // colour.
        for (int back = step + 1; back <= step + line + 1; ++back) {
          const Pixel p = mask.at(d.x + dx * back, d.y + dy * back);
          // Coming back is judged at half the contrast, 10 instead of 20, and needs a solid pixel.
          // Running off the backdrop's edge is therefore no frame; the caller tests that
          // separately.
          if (p.a >= 128 && !differs(p, kFrameContrast / 2)) return true;
        }
        break;  // shading: look no further this way
      }
    }
    return false;
  }
  static constexpr int kFrameContrast = 20;  // of 255, on any channel

  // The share of the label's strong ink that `cmd` covers (drawn at least half opaque).
  double coveredShare(const Ink& ink, const DrawCommand& cmd) {
    // Commands that cannot touch the ink are turned away by their rectangles, which saves a
    // drawing. Past this line the mask target is overwritten.
    if (!intersects(rectOf(cmd), ink.bounds)) return 0;
    drawAlone(cmd, ink.bounds);
    int all = 0, covered = 0;
    for (const Ink::Dot& d : ink.dots) {
      if (!strong(ink, d)) continue;
      ++all;
      if (mask.at(d.x, d.y).a >= 128) ++covered;
    }
    // 30 of 120 strong dots under the command give 0.25.
    return all ? static_cast<double>(covered) / all : 0;
  }

  // One small run makes the whole label small, so mixed text has to meet the stricter contrast.
  // Bold runs count as large from their own, separate limit.
  bool isLarge(const TextDraw& t, float scale) const {
    for (const engine::TextRun& run : engine::parseRichText(t.text, t.color, t.fontSize, t.bold, t.sizeTagScale)) {
      // 12 pixels at scale 0.5 are 24 reference units.
      const float size = run.size / scale + 0.01f;  // back in reference units, rounding forgiven
      if (!(size >= rules.largeRegular || (run.bold && size >= rules.largeBold))) return false;
    }
    return true;
  }

  // The contrast of the text's colour against what is behind its glyphs: the tenth percentile
  // over the glyphs' inner pixels. The colour is each pixel's run colour at the label's opacity
  // (the strongest coverage stands for a run's own alpha); the soft edges' blend is left out.
  double contrastOf(const Ink& ink, const TextDraw& t) {
    std::vector<double> ratios;
    const auto& lin = linear();
    for (const Ink::Dot& d : ink.dots) {
      if (!strong(ink, d)) continue;
      const Pixel bg = main.at(d.x, d.y);
      const double a = engine::clamp01(t.color.a) * ink.strongest / 255.0;
      // Mixes background and text colour by the opacity: at 0.5, a channel of 200 over 100 becomes
      // 150.
      const double fr = bg.r + (d.colour.r - bg.r) * a, fg = bg.g + (d.colour.g - bg.g) * a,
                   fb = bg.b + (d.colour.b - bg.b) * a;
      const double lb = 0.2126 * lin[bg.r] + 0.7152 * lin[bg.g] + 0.0722 * lin[bg.b];
      ratios.push_back(contrast(luminance(fr, fg, fb), lb));
    }
    // The highest possible contrast, so a label without readings raises no finding.
    if (ratios.empty()) return 21;
    std::sort(ratios.begin(), ratios.end());
    // With 200 readings this is entry 20 from the bottom, so a few poor pixels do not fail a
    // label. Below ten readings it is the lowest one.
    return ratios[ratios.size() / 10];
  }

  // Where the ink leaves `box`, side by side, in reference units; empty when it does not.
  static std::string overflow(const Rect& ink, const Rect& box, float scale) {
    std::ostringstream s;
    auto side = [&](const char* name, float by) {
      // Up to one pixel is let pass as rounding. Ink at x 90 in a box at x 100 is 10 pixels out,
      // which reads "20 at the left" at scale 0.5.
      if (by > 1) s << (s.tellp() > 0 ? ", " : "") << std::lround(by / scale) << " at the " << name;
    };
    side("left", box.x - ink.x);
    side("top", box.y - ink.y);
    side("right", ink.x + ink.w - (box.x + box.w));
    side("bottom", ink.y + ink.h - (box.y + box.h));
    return s.str();
  }

  struct Label {
    // Index into the items. It also gives the label's place in the draw order: higher indices lie
    // over it.
    size_t item;
    Ink ink;
  };

  std::vector<std::string> check(const std::vector<Item>& items, const std::vector<Touchable>& targets,
                                 const std::string& screenName);
  void checkLabel(const std::vector<Item>& items, const std::vector<Touchable>& targets, const Label& label,
                  std::vector<std::string>& out, const std::string& tail);
  void checkTargets(const std::vector<Touchable>& targets, std::vector<std::string>& out, const std::string& tail);
};

// First gathers the labels on show, then checks each alone, then in pairs, then the targets.
// Hidden labels are dropped before all of this, so text below a pop-up's shade neither collides
// nor fails on contrast.
std::vector<std::string> Checker::Impl::check(const std::vector<Item>& items, const std::vector<Touchable>& targets,
                                              const std::string& screenName) {
  std::vector<std::string> out;
  const std::string tail = " [" + screenName + "]";
  std::vector<Label> labels;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto* t = std::get_if<TextDraw>(&items[i].command);
    if (!t) continue;
    Ink ink = inkOf(*t);
    if (ink.empty()) continue;
    // Under a layer over the whole screen drawn later (the page below a pop-up's shade, or
    // below another page): not on show. Anything smaller over it hides it from the player, and
    // is a finding of its own.
    bool hidden = false;
    for (size_t j = i + 1; j < items.size() && !hidden; ++j) {
      if (std::holds_alternative<TextDraw>(items[j].command)) continue;
      // The cheap rectangle test comes first, so only full-screen layers are drawn to the mask.
      // The share then tells whether the layer is really opaque over the text; a half-clear shade
      // leaves the label on show.
      hidden = coversScreen(rectOf(items[j].command)) && coveredShare(ink, items[j].command) > 0.99;
    }
    if (!hidden) labels.push_back({i, std::move(ink)});
  }
  for (const Label& label : labels) checkLabel(items, targets, label, out, tail);
  // Each pair is looked at once and reported under the label drawn first. Bounds are compared, not
  // single glyph pixels.
  for (size_t a = 0; a < labels.size(); ++a)
    for (size_t b = a + 1; b < labels.size(); ++b)
      if (intersects(labels[a].ink.bounds, labels[b].ink.bounds))
        out.push_back(items[labels[a].item].who + ": " + quoted(std::get<TextDraw>(items[labels[a].item].command)) +
                      " runs into " + items[labels[b].item].who + " " +
                      quoted(std::get<TextDraw>(items[labels[b].item].command)) + tail);
  checkTargets(targets, out, tail);
  return out;
}

void Checker::Impl::checkLabel(const std::vector<Item>& items, const std::vector<Touchable>& targets, const Label& label,
                               std::vector<std::string>& out, const std::string& tail) {
  const Item& item = items[label.item];
  const TextDraw& t = std::get<TextDraw>(item.command);
  const Ink& ink = label.ink;
  // The rules are in reference units and the ink is in pixels: a margin of 12 at scale 0.5 is 6
  // pixels.
  const float k = item.scale, margin = rules.margin * k;
  const std::string who = item.who + ": " + quoted(t);

  if (const std::string by = overflow(ink.bounds, t.box, k); !by.empty())
    out.push_back(who + " leaves its box " + describe(t.box, k) + " by " + by + tail);
  const Rect screenRect{0, 0, screen.x, screen.y};
  if (const std::string by = overflow(ink.bounds, screenRect, k); !by.empty())
    out.push_back(who + " leaves the screen by " + by + tail);

  for (size_t j = label.item + 1; j < items.size(); ++j) {
    if (std::holds_alternative<TextDraw>(items[j].command)) continue;
    if (const double share = coveredShare(ink, items[j].command); share > 0) {
      out.push_back(who + (share > 0.99 ? " is hidden by " : " is partly hidden by ") + items[j].who + tail);
      // Only the first thing drawn over the label is named.
      break;
    }
  }

  // The backdrop: the topmost picture drawn before the label that is solid under its middle.
  const float frameLine = rules.frameLine * k;
  // Reaches beyond the ink as far as nearFrame looks: the margin to meet a line, then the line's
  // width and one pixel more to see the backdrop return.
  const Rect region = inflate(ink.bounds, margin + frameLine + 1);
  const Vec2 c = ink.centre();
  const Item* backdrop = nullptr;
  // Counts down from the item just below the label to item 0; testing before the decrement keeps
  // the unsigned index from wrapping.
  for (size_t j = label.item; j-- > 0;) {
    const Item& under = items[j];
    if (std::holds_alternative<TextDraw>(under.command) || !rectOf(under.command).contains(c)) continue;
    drawAlone(under.command, region);
    if (mask.at(static_cast<int>(c.x), static_cast<int>(c.y)).a >= 128) {
      backdrop = &under;
      // Stopping here leaves the backdrop alone in the mask target, where solid() and nearFrame()
      // read it. No other command may be drawn there until the edge check is done.
      break;
    }
  }
  const int m = static_cast<int>(std::lround(margin));
  auto solid = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= static_cast<int>(screen.x) || y >= static_cast<int>(screen.y)) return false;
    // With no backdrop only the screen's edges limit the text, and the mask, which may hold a
    // rejected candidate, is not read.
    return !backdrop || mask.at(x, y).a >= 128;
  };
  int near = 0;
  for (const Ink::Dot& d : ink.dots) {
    if (d.colour.a * 4 < ink.strongest) continue;
    // With a margin of 6 pixels, a dot at (100, 50) needs solid ground at x 94 and 106 and at y 44
    // and 56.
    if (!solid(d.x - m, d.y) || !solid(d.x + m, d.y) || !solid(d.x, d.y - m) || !solid(d.x, d.y + m)) ++near;
    else if (backdrop && nearFrame(d, m, static_cast<int>(std::lround(frameLine)))) ++near;
  }
  // However many dots are too near, the label gets a single finding.
  if (near > 0)
    out.push_back(who + " comes within " + std::to_string(std::lround(rules.margin)) + " of the edge of " +
                  (backdrop ? backdrop->who + " " + describe(rectOf(backdrop->command), k) : std::string("the screen")) +
                  ", or past it (ink " + describe(ink.bounds, k) + ")" + tail);

  const double ratio = contrastOf(ink, t);
  const double needed = isLarge(t, k) ? rules.largeContrast : rules.contrast;
  if (ratio < needed) {
    std::ostringstream s;
    s.precision(2);
    s << std::fixed << who << " has contrast " << ratio << ":1 against what is behind it, needs " << needed << ":1"
      << tail;
    out.push_back(s.str());
  }

  for (const Touchable& target : targets) {
    // Text may sit on its own button. Without scene objects, a target counts as the label's own
    // when it contains the middle of the ink.
    const bool own = item.object ? belongsTo(item.object, target.object) : target.rect.contains(c);
    if (own || !intersects(inflate(target.rect, margin), ink.bounds)) continue;
    out.push_back(who + (intersects(target.rect, ink.bounds) ? " runs into " : " comes within " +
                                                                                    std::to_string(std::lround(rules.margin)) + " of ") +
                  target.who + tail);
  }
}

// Checks size, place on the screen and overlap of the targets themselves, whatever their captions
// look like.
void Checker::Impl::checkTargets(const std::vector<Touchable>& targets, std::vector<std::string>& out,
                                 const std::string& tail) {
  const Rect screenRect{0, 0, screen.x, screen.y};
  for (size_t a = 0; a < targets.size(); ++a) {
    const Touchable& t = targets[a];
    // The shorter side counts: 60 by 40 pixels at scale 0.5 is judged as 80 units.
    const float side = std::min(t.rect.w, t.rect.h) / t.scale;
    if (side < rules.minTargetSide)
      out.push_back(t.who + ": touch target " + describe(t.rect, t.scale) + " is " + std::to_string(std::lround(side)) +
                    " on its short side, under " + std::to_string(std::lround(rules.minTargetSide)) + tail);
    if (!inside(t.rect, screenRect, 1)) out.push_back(t.who + ": touch target " + describe(t.rect, t.scale) + " leaves the screen" + tail);
    for (size_t b = a + 1; b < targets.size(); ++b)
      if (intersects(t.rect, targets[b].rect))
        out.push_back(t.who + ": touch target " + describe(t.rect, t.scale) + " overlaps " + targets[b].who + " " +
                      describe(targets[b].rect, targets[b].scale) + tail);
  }
}

// The size fixes both targets for the checker's life, so the frames given to it must be laid out
// for the same screen in pixels.
Checker::Checker(Vec2 screen, Rules rules) : impl_(std::make_unique<Impl>(screen, rules)) {}
// Defined after Impl, because the unique_ptr needs the complete type to delete it.
Checker::~Checker() = default;

namespace {

// What the canvases draw, command by command, with the object that drew each.
std::vector<Item> uiItems(engine::World& world, Vec2 screen, const SourceFiles& files) {
  // The order matters: check() takes a later item as lying over an earlier one.
  std::vector<Item> items;
  std::vector<engine::ui::Canvas*> canvases;
  engine::ui::collectCanvases(world, canvases);
  for (engine::ui::Canvas* canvas : canvases) {
    const engine::ui::CanvasSpace space = canvas->space(screen);
    engine::DrawList drawn;
    engine::ui::walkCanvas(*canvas, space, [&](const engine::ui::UiNode& n) {
      // The list is reused from node to node, so it is emptied first; otherwise a node would be
      // credited with its predecessor's commands.
      drawn.commands.clear();
      const bool more = engine::ui::appendNodeDraws(n, space, drawn);
      for (DrawCommand& cmd : drawn.commands)
        items.push_back({std::move(cmd), files.of(*n.object) + ": " + n.object->path(), n.object, space.scale});
      return more;
    });
  }
  return items;
}

}  // namespace

std::vector<Drawn> drawnElements(engine::World& world, Vec2 screen, const SourceFiles& files) {
  std::vector<Drawn> out;
  for (const Item& item : uiItems(world, screen, files)) {
    const auto* image = std::get_if<engine::ImageDraw>(&item.command);
    // Solid means a plain rectangle: no sprite, whose pixels could be clear, practically full
    // alpha, no rotation and no partial fill.
    const bool solid = image && image->sprite.empty() && image->color.a >= 0.999f && image->angleDegrees == 0 &&
                       image->fill == engine::FillMode::None;
    out.push_back({item.who, rectOf(item.command), solid});
  }
  return out;
}

// `frame` must show the same state of `world` at the checker's screen size: backgrounds are read
// from the frame, while labels, coverings and their names come from walking the canvases.
std::vector<std::string> Checker::checkScreen(engine::World& world, const engine::DrawList& frame,
                                              const SourceFiles& files, const std::string& screenName) {
  engine::DrawList background = frame;
  std::erase_if(background.commands, [](const DrawCommand& c) { return std::holds_alternative<TextDraw>(c); });
  impl_->drawBackground(background);

  const std::vector<Item> items = uiItems(world, impl_->screen, files);
  std::vector<Touchable> targets;
  std::vector<engine::ui::Canvas*> canvases;
  engine::ui::collectCanvases(world, canvases);
  for (engine::ui::Canvas* canvas : canvases) {
    const engine::ui::CanvasSpace space = canvas->space(impl_->screen);
    // Buttons take touches whatever their alpha: every one a finger reaches first is a target.
    engine::ui::walkCanvas(*canvas, space, [&](const engine::ui::UiNode& n) {
      if (!n.button) return true;
      const Rect r = n.frame.screenRect(space);
      const Vec2 middle{r.x + r.w / 2, r.y + r.h / 2};
      // A button that something else covers at its middle is left out, so the buttons of a page
      // below a pop-up raise no findings.
      if (engine::ui::hitTest(world, middle, impl_->screen).button == n.button)
        targets.push_back({files.of(*n.object) + ": " + n.object->path(), r, n.object, space.scale});
      return true;
    });
  }
  return impl_->check(items, targets, screenName);
}

// For pictures without a scene. `picture.who` runs parallel to the commands and needs an entry for
// each; one scale applies to everything.
std::vector<std::string> Checker::checkPicture(const DrawnBy& picture,
                                               const std::vector<std::pair<std::string, Rect>>& targets, float scale,
                                               const std::string& screenName) {
  engine::DrawList background = picture.list;
  std::erase_if(background.commands, [](const DrawCommand& c) { return std::holds_alternative<TextDraw>(c); });
  impl_->drawBackground(background);
  std::vector<Item> items;
  for (size_t i = 0; i < picture.list.commands.size(); ++i)
    if (!picture.who[i].empty()) items.push_back({picture.list.commands[i], picture.who[i], nullptr, scale});
  std::vector<Touchable> touchables;
  for (const auto& [who, rect] : targets) touchables.push_back({who, rect, nullptr, scale});
  return impl_->check(items, touchables, screenName);
}

// Draws the whole frame, texts included, into the main target and returns whether the file was
// written. The checks redraw that target before reading it, so a save between them does no harm.
bool Checker::savePicture(const engine::DrawList& frame, const std::string& path) {
  Target& t = impl_->main;
  t.fill(frame.clearColor);
  for (const DrawCommand& c : frame.commands) {
    if (const auto* text = std::get_if<TextDraw>(&c)) {
      // Shapes queued so far must be on the surface before the text goes over them, to keep the
      // order of the list.
      SDL_RenderFlush(t.renderer());
      impl_->text->draw(*text);
    } else {
      t.draw(c);
    }
  }
  t.finish();
  return IMG_SavePNG(t.surface(), path.c_str()) == 0;
}

}  // namespace layout_check
