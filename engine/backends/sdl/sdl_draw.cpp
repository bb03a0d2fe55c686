#include "engine/backends/sdl/sdl_draw.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/backends/sdl/sprite_cache.h"

namespace engine {
namespace {

constexpr Color kPlaceholder{1, 0, 1, 1};

Uint8 toByte(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255)); }
SDL_Color toSdl(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

SDL_Vertex vertex(Vec2 p, SDL_Color c, Vec2 uv = {}) { return {{p.x, p.y}, c, {uv.x, uv.y}}; }

// Local offset from a rectangle's centre to the screen, turned `degrees` counter-clockwise
// as the player sees it (y grows downward, hence the signs).
Vec2 rotateOnScreen(Vec2 local, float degrees) {
  float a = degrees * kPi / 180;
  float c = std::cos(a), s = std::sin(a);
  return {local.x * c + local.y * s, -local.x * s + local.y * c};
}

// A band from `a` to `b`, `thickness` wide, with a one-pixel alpha ramp on all four sides
// (the ends included) so it reads as anti-aliased. It is cut into short pieces along its length:
// the software renderer fills each triangle through a scratch surface the size of its bounding
// box, and one long diagonal triangle would cost as much as a screenful.
void fillBand(SDL_Renderer* r, Vec2 a, Vec2 b, float thickness, Color colour) {
  Vec2 d = b - a;
  float len = d.length();
  if (len < 1e-4f || thickness <= 0 || colour.a <= 0) return;
  if (thickness < 1) {  // hairlines: a one-pixel line, fainter
    colour.a *= thickness;
    thickness = 1;
  }
  Vec2 u = d * (1 / len), n{-u.y, u.x};
  float half = thickness / 2;
  const float rows[4] = {half + 0.5f, half - 0.5f, -(half - 0.5f), -(half + 0.5f)};
  // Columns along the band: the two ends, ramped to clear, and solid ones between.
  float inset = std::min(0.5f, len / 2);
  int pieces = std::max(1, static_cast<int>(std::ceil((len - 2 * inset) / std::max(8.f, thickness))));
  std::vector<float> cols{-0.5f};
  for (int i = 0; i <= pieces; ++i)
    cols.push_back(inset + (len - 2 * inset) * static_cast<float>(i) / static_cast<float>(pieces));
  cols.push_back(len + 0.5f);

  SDL_Color solid = toSdl(colour), clear = solid;
  clear.a = 0;
  std::vector<SDL_Vertex> verts;
  for (size_t c = 0; c < cols.size(); ++c) {
    bool end = c == 0 || c + 1 == cols.size();
    for (int row = 0; row < 4; ++row) {
      bool edge = end || row == 0 || row == 3;
      verts.push_back(vertex(a + u * cols[c] + n * rows[row], edge ? clear : solid));
    }
  }
  std::vector<int> idx;
  for (size_t c = 0; c + 1 < cols.size(); ++c)
    for (int row = 0; row < 3; ++row) {
      int p = static_cast<int>(c * 4) + row, q = p + 4;
      idx.insert(idx.end(), {p, q, p + 1, p + 1, q, q + 1});
    }
  SDL_RenderGeometry(r, nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

// The part of an image left visible by a Horizontal or Vertical fill, in the image's own
// pixels (0..w, 0..h from its top-left corner).
struct Crop {
  float x0, y0, x1, y1;
};

Crop linearFillCrop(const ImageDraw& img) {
  float w = img.dest.w, h = img.dest.h, a = clamp01(img.fillAmount);
  Crop c{0, 0, w, h};
  if (img.fill == FillMode::Horizontal) {
    if (img.fillStart == 0) c.x1 = a * w;
    else c.x0 = (1 - a) * w;
  } else if (img.fill == FillMode::Vertical) {
    if (img.fillStart == 0) c.y0 = (1 - a) * h;  // from the bottom up
    else c.y1 = a * h;
  }
  return c;
}

// A turned solid rectangle is a band through its (cropped) middle, as thick as it is high.
void drawRotatedSolid(SDL_Renderer* r, const ImageDraw& img, const Crop& c, Color colour) {
  Vec2 centre{img.dest.x + img.dest.w / 2, img.dest.y + img.dest.h / 2};
  Vec2 half{img.dest.w / 2, img.dest.h / 2};
  float midY = (c.y0 + c.y1) / 2;
  Vec2 a = centre + rotateOnScreen(Vec2{c.x0, midY} - half, img.angleDegrees);
  Vec2 b = centre + rotateOnScreen(Vec2{c.x1, midY} - half, img.angleDegrees);
  fillBand(r, a, b, c.y1 - c.y0, colour);
}

void drawSolid(SDL_Renderer* r, const ImageDraw& img, const Crop& c, Color colour) {
  if (img.angleDegrees != 0) {
    drawRotatedSolid(r, img, c, colour);
    return;
  }
  SDL_Color sc = toSdl(colour);
  SDL_SetRenderDrawColor(r, sc.r, sc.g, sc.b, sc.a);
  SDL_FRect rect{img.dest.x + c.x0, img.dest.y + c.y0, c.x1 - c.x0, c.y1 - c.y0};
  SDL_RenderFillRectF(r, &rect);
}

// The image's corners in the texture's pixels: the fill's crop, flipped with the image.
SDL_Rect sourceOf(const SpritePicture& pic, const ImageDraw& img, const Crop& c) {
  const float w = img.dest.w, h = img.dest.h;
  float u0 = c.x0 / w, u1 = c.x1 / w;
  if (img.flipX) {  // the visible part of the screen shows the mirrored part of the texture
    const float m0 = 1 - u1, m1 = 1 - u0;
    u0 = m0;
    u1 = m1;
  }
  SDL_Rect src{static_cast<int>(std::lround(u0 * pic.width)), static_cast<int>(std::lround(c.y0 / h * pic.height)), 0, 0};
  src.w = std::max(1, static_cast<int>(std::lround(u1 * pic.width)) - src.x);
  src.h = std::max(1, static_cast<int>(std::lround(c.y1 / h * pic.height)) - src.y);
  return src;
}

// The crop narrowed to the picture's content (in the image's pixels), so the clear margins
// of a sprite cost no blending.
Crop withinContent(const SpritePicture& pic, const ImageDraw& img, Crop c) {
  const float sx = img.dest.w / static_cast<float>(pic.width), sy = img.dest.h / static_cast<float>(pic.height);
  float x0 = static_cast<float>(pic.content.x) * sx, x1 = static_cast<float>(pic.content.x + pic.content.w) * sx;
  if (img.flipX) {
    const float m0 = img.dest.w - x1, m1 = img.dest.w - x0;
    x0 = m0;
    x1 = m1;
  }
  c.x0 = std::max(c.x0, x0);
  c.x1 = std::min(c.x1, x1);
  c.y0 = std::max(c.y0, static_cast<float>(pic.content.y) * sy);
  c.y1 = std::min(c.y1, static_cast<float>(pic.content.y + pic.content.h) * sy);
  return c;
}

// A picture of one colour per row, at its own size and upright: each run of rows of one
// colour is a filled rectangle, an opaque one written straight over what is below.
void drawRows(SDL_Renderer* r, const SpritePicture& pic, const SDL_Rect& src, const SDL_Rect& at, SDL_Color tint) {
  auto modulated = [&](Uint32 argb) {
    auto channel = [](Uint32 v, Uint8 by) { return static_cast<Uint8>(v * by / 255); };
    return SDL_Color{channel(argb >> 16 & 0xff, tint.r), channel(argb >> 8 & 0xff, tint.g), channel(argb & 0xff, tint.b),
                     channel(argb >> 24, tint.a)};
  };
  auto fill = [&](int y0, int y1, SDL_Color c) {
    if (c.a == 0) return;
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    const SDL_Rect rect{at.x, at.y + y0 - src.y, at.w, y1 - y0};
    SDL_RenderFillRect(r, &rect);
  };
  auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  int runStart = src.y;
  SDL_Color run = modulated(pic.rowColours[static_cast<size_t>(src.y)]);
  for (int y = src.y + 1; y < src.y + src.h; ++y) {
    const SDL_Color c = modulated(pic.rowColours[static_cast<size_t>(y)]);
    if (same(c, run)) continue;
    fill(runStart, y, run);
    runStart = y;
    run = c;
  }
  fill(runStart, src.y + src.h, run);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

void drawTextured(SDL_Renderer* r, SpriteCache& cache, const SpritePicture& pic, const ImageDraw& img, const Crop& c) {
  const SDL_Rect src = sourceOf(pic, img, c);
  SDL_Color tint = toSdl(img.color);
  const bool oneToOne = pic.exact && img.angleDegrees == 0 && !img.flipX;
  // Whole pixels, the size the sprite was rasterised at: a one-to-one copy, no resampling.
  const SDL_Rect at{static_cast<int>(std::lround(img.dest.x)) + src.x, static_cast<int>(std::lround(img.dest.y)) + src.y,
                    src.w, src.h};
  if (oneToOne && !pic.rowColours.empty()) {
    drawRows(r, pic, src, at, tint);
    return;
  }
  SDL_Texture* tex = cache.textureOf(pic);
  if (!tex) return;
  if (oneToOne) {
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
    SDL_RenderCopy(r, tex, &src, &at);
    return;
  }
  SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(tex, tint.a);
  SDL_FRect dst{img.dest.x + c.x0, img.dest.y + c.y0, c.x1 - c.x0, c.y1 - c.y0};
  if (img.angleDegrees == 0 && !img.flipX) {
    SDL_RenderCopyF(r, tex, &src, &dst);  // a bucket's picture, scaled down to the image
    return;
  }
  // Turned and flipped by the renderer, about the centre of the whole image even when a fill
  // or the picture's clear margin crops it.
  SDL_FPoint pivot{img.dest.w / 2 - c.x0, img.dest.h / 2 - c.y0};
  SDL_RenderCopyExF(r, tex, &src, &dst, -img.angleDegrees, &pivot, img.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

// Whether any of the image can show: within the renderer's viewport and clip. What lies
// wholly outside costs nothing (the software renderer would still turn or scale it first).
bool mayShow(SDL_Renderer* r, const ImageDraw& img) {
  SDL_Rect view{};
  SDL_RenderGetViewport(r, &view);
  SDL_Rect area{0, 0, view.w, view.h};
  if (SDL_RenderIsClipEnabled(r)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(r, &clip);
    if (!SDL_IntersectRect(&area, &clip, &area)) return false;
  }
  if (area.w <= 0 || area.h <= 0) return true;  // no size known: draw it
  float x0 = img.dest.x, y0 = img.dest.y, x1 = img.dest.x + img.dest.w, y1 = img.dest.y + img.dest.h;
  if (img.angleDegrees != 0) {  // the circle its corners turn through
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, radius = std::hypot(img.dest.w, img.dest.h) / 2;
    x0 = cx - radius, x1 = cx + radius, y0 = cy - radius, y1 = cy + radius;
  }
  return x1 >= static_cast<float>(area.x) - 1 && x0 <= static_cast<float>(area.x + area.w) + 1 &&
         y1 >= static_cast<float>(area.y) - 1 && y0 <= static_cast<float>(area.y + area.h) + 1;
}

// Point where a ray from the centre, `phi` radians clockwise from straight up, leaves a
// rectangle of half-size `half`.
Vec2 perimeterPoint(float phi, Vec2 half) {
  Vec2 d{std::sin(phi), -std::cos(phi)};
  float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
  float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
  return d * std::min(tx, ty);
}

// Radial fill: a triangle fan from the centre over the swept part of the rectangle. The
// fan's outer points follow the rectangle's edges, with the corners inserted, so a fill of 1
// covers the rectangle exactly. Origin 0 starts at the top, 1 right, 2 bottom, 3 left.
void drawRadial(SDL_Renderer* r, SDL_Texture* tex, const ImageDraw& img, Color colour) {
  Vec2 half{img.dest.w / 2, img.dest.h / 2};
  float start = static_cast<float>(img.fillStart) * kPi / 2;
  float sweep = clamp01(img.fillAmount) * 2 * kPi * (img.fillClockwise ? 1 : -1);
  float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
  std::vector<float> angles{lo, hi};
  float corner = std::atan2(half.x, half.y);
  const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
  for (int turn = -2; turn <= 2; ++turn)
    for (float c : corners) {
      float a = c + static_cast<float>(turn) * 2 * kPi;
      if (a > lo && a < hi) angles.push_back(a);
    }
  std::sort(angles.begin(), angles.end());

  Vec2 centre{img.dest.x + half.x, img.dest.y + half.y};
  SDL_Color sc = toSdl(colour);
  if (tex) {  // the vertex colour carries the tint; keep the texture's own modulation neutral
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  auto place = [&](Vec2 local) {
    // Clamped: SDL rejects the whole draw if rounding puts a coordinate a hair outside 0..1.
    Vec2 uv{clamp01(local.x / img.dest.w + 0.5f), clamp01(local.y / img.dest.h + 0.5f)};
    if (img.flipX) uv.x = 1 - uv.x;
    return vertex(centre + rotateOnScreen(local, img.angleDegrees), sc, uv);
  };
  std::vector<SDL_Vertex> verts{place({0, 0})};
  for (float a : angles) verts.push_back(place(perimeterPoint(a, half)));
  std::vector<int> indices;
  for (size_t i = 1; i + 1 < verts.size(); ++i) {
    indices.push_back(0);
    indices.push_back(static_cast<int>(i));
    indices.push_back(static_cast<int>(i + 1));
  }
  SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

std::string fmt(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Circles and rounded rectangles are white SVG shapes rasterised as sprites are (once per size
// at rest, by buckets while their size changes), then tinted. `element` is drawn in a box of the
// shape's own size, whatever size its picture is.
void drawGeneratedShape(SDL_Renderer* r, SpriteCache& cache, const std::string& shape, const std::string& family,
                        Rect dest, const std::string& element, Color colour) {
  const int w = std::max(1, static_cast<int>(std::lround(dest.w)));
  const int h = std::max(1, static_cast<int>(std::lround(dest.h)));
  const SpritePicture* pic = cache.generated(shape, family, w, h, [&](int pictureWidth, int pictureHeight) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(pictureWidth) + "\" height=\"" +
           std::to_string(pictureHeight) + "\" viewBox=\"0 0 " + std::to_string(w) + ' ' + std::to_string(h) +
           "\" preserveAspectRatio=\"none\">" + element + "</svg>";
  });
  SDL_Texture* tex = pic ? cache.textureOf(*pic) : nullptr;
  if (!tex) return;
  SDL_Color c = toSdl(colour);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_FRect dst{dest.x, dest.y, static_cast<float>(w), static_cast<float>(h)};
  SDL_RenderCopyF(r, tex, nullptr, &dst);
}

}  // namespace

void drawImage(const SdlCanvas& canvas, const ImageDraw& img) {
  SDL_Renderer* r = canvas.renderer;
  if (img.dest.w <= 0 || img.dest.h <= 0 || img.color.a <= 0) return;
  if (img.fill != FillMode::None && img.fillAmount <= 0) return;
  if (!mayShow(r, img)) return;
  const SpritePicture* pic = nullptr;
  Color solid = img.color;
  if (!img.sprite.empty()) {
    pic = canvas.sprites->picture(img.sprite, static_cast<int>(std::lround(img.dest.w)),
                                  static_cast<int>(std::lround(img.dest.h)));
    if (!pic) solid = Color{kPlaceholder.r, kPlaceholder.g, kPlaceholder.b, img.color.a};
  }
  if (img.fill == FillMode::Radial && img.fillAmount < 1) {
    if (pic) {
      drawRadial(r, canvas.sprites->textureOf(*pic), img, img.color);
    } else {
      drawRadial(r, nullptr, img, solid);
    }
    return;
  }
  Crop crop = linearFillCrop(img);
  // At its own size only: a scaled copy of a part would land a fraction of a pixel away from
  // where the whole would.
  if (pic && pic->exact) crop = withinContent(*pic, img, crop);
  if (crop.x1 <= crop.x0 || crop.y1 <= crop.y0) return;
  if (pic) {
    drawTextured(r, *canvas.sprites, *pic, img, crop);
  } else {
    drawSolid(r, img, crop, solid);
  }
}

void drawShape(const SdlCanvas& canvas, const ShapeDraw& s) {
  SDL_Renderer* r = canvas.renderer;
  SpriteCache& cache = *canvas.sprites;
  if (s.color.a <= 0) return;
  switch (s.kind) {
    case ShapeKind::Circle: {
      float d = s.dest.w;
      if (d <= 0) return;
      Rect square{s.dest.x, s.dest.y + s.dest.h / 2 - d / 2, d, d};
      int px = std::max(1, static_cast<int>(std::lround(d)));
      drawGeneratedShape(r, cache, "circle", "circle", square,
                         "<circle cx=\"" + fmt(px / 2.f) + "\" cy=\"" + fmt(px / 2.f) + "\" r=\"" +
                             fmt(px / 2.f) + "\" fill=\"#fff\"/>",
                         s.color);
      return;
    }
    case ShapeKind::RoundedRect: {
      if (s.dest.w <= 0 || s.dest.h <= 0) return;
      int w = std::max(1, static_cast<int>(std::lround(s.dest.w)));
      int h = std::max(1, static_cast<int>(std::lround(s.dest.h)));
      float radius = std::clamp(s.radius, 0.f, std::min(w, h) / 2.f);
      // Up to its scale a rounded rectangle is its proportions and its corners' share of them.
      const float shorter = static_cast<float>(std::min(w, h));
      drawGeneratedShape(r, cache, "rrect" + fmt(radius), "rrect" + fmt(radius / shorter) + ':' + fmt(static_cast<float>(w) / static_cast<float>(h)), s.dest,
                         "<rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                             "\" rx=\"" + fmt(radius) + "\" ry=\"" + fmt(radius) + "\" fill=\"#fff\"/>",
                         s.color);
      return;
    }
    case ShapeKind::Line:
      fillBand(r, {s.dest.x, s.dest.y}, {s.dest.x + s.dest.w, s.dest.y + s.dest.h}, s.thickness, s.color);
      return;
  }
}

void drawBands(SDL_Renderer* r, const DrawList& list, int windowWidth, int windowHeight) {
  const Rect& v = list.viewport;
  if (list.bandColors.size() < 2 || v.w <= 0 || v.h <= 0) return;
  const int left = static_cast<int>(std::lround(v.x)), right = static_cast<int>(std::lround(v.x + v.w));
  const int top = static_cast<int>(std::lround(v.y)), bottom = static_cast<int>(std::lround(v.y + v.h));
  if (left <= 0 && right >= windowWidth) return;  // no band beside the area
  auto byte = [](float c) { return static_cast<Uint8>(std::clamp(c, 0.0f, 1.0f) * 255 + 0.5f); };
  auto toSdl = [&](const Color& c) { return SDL_Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; };
  auto fill = [&](int y0, int y1, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    const SDL_Rect bands[2] = {{0, y0, std::max(left, 0), y1 - y0}, {right, y0, windowWidth - right, y1 - y0}};
    SDL_RenderFillRects(r, bands, 2);
  };
  // Above and below the area (a window taller than the area too) the ends' colours go on.
  if (top > 0) fill(0, top, toSdl(list.bandColors.front()));
  if (bottom < windowHeight) fill(bottom, windowHeight, toSdl(list.bandColors.back()));
  const float rows = static_cast<float>(std::max(bottom - top, 1));
  auto rowColour = [&](int y) { return toSdl(bandColorAt(list.bandColors, (static_cast<float>(y - top) + 0.5f) / rows)); };
  auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  int runStart = top;
  SDL_Color run = rowColour(top);
  for (int y = top + 1; y <= bottom; ++y) {
    const SDL_Color c = y < bottom ? rowColour(y) : run;
    if (y < bottom && same(c, run)) continue;
    fill(runStart, y, run);
    runStart = y;
    run = c;
  }
}

}  // namespace engine
