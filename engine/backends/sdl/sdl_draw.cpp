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

void drawTextured(SDL_Renderer* r, SDL_Texture* tex, const ImageDraw& img, const Crop& c) {
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  float w = img.dest.w, h = img.dest.h;
  float u0 = c.x0 / w, u1 = c.x1 / w;
  if (img.flipX) {  // the visible part of the screen shows the mirrored part of the texture
    float m0 = 1 - u1, m1 = 1 - u0;
    u0 = m0;
    u1 = m1;
  }
  SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(c.y0 / h * th)), 0, 0};
  src.w = std::max(1, static_cast<int>(std::lround(u1 * tw)) - src.x);
  src.h = std::max(1, static_cast<int>(std::lround(c.y1 / h * th)) - src.y);
  SDL_FRect dst{img.dest.x + c.x0, img.dest.y + c.y0, c.x1 - c.x0, c.y1 - c.y0};
  SDL_Color tint = toSdl(img.color);
  SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(tex, tint.a);
  if (img.angleDegrees == 0 && !img.flipX) {
    // Whole pixels, the size the sprite was rasterised at: a one-to-one copy, no resampling.
    SDL_Rect pixels{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)),
                    static_cast<int>(std::lround(dst.w)), static_cast<int>(std::lround(dst.h))};
    SDL_RenderCopy(r, tex, &src, &pixels);
    return;
  }
  // Rotation is about the centre of the whole image, even when a fill crops it.
  SDL_FPoint pivot{w / 2 - c.x0, h / 2 - c.y0};
  SDL_RenderCopyExF(r, tex, &src, &dst, -img.angleDegrees, &pivot,
                    img.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);

}

// A turned or flipped sprite rasterised that way, copied centred on the sprite's centre.
bool drawTurned(const SdlCanvas& canvas, const ImageDraw& img) {
  SDL_Texture* tex = canvas.sprites->turnedTexture(img.sprite, static_cast<int>(std::lround(img.dest.w)),
                                                   static_cast<int>(std::lround(img.dest.h)), img.angleDegrees,
                                                   img.flipX);
  if (!tex) return false;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  SDL_Color tint = toSdl(img.color);
  SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(tex, tint.a);
  float cx = img.dest.x + img.dest.w / 2, cy = img.dest.y + img.dest.h / 2;
  SDL_Rect dst{static_cast<int>(std::lround(cx - tw / 2.f)), static_cast<int>(std::lround(cy - th / 2.f)), tw, th};
  SDL_RenderCopy(canvas.renderer, tex, nullptr, &dst);
  return true;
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

// Circles and rounded rectangles are white SVG shapes rasterised once per size, then tinted.
void drawGeneratedShape(SDL_Renderer* r, SpriteCache& cache, const std::string& kind, Rect dest,
                        const std::string& element, Color colour) {
  int w = std::max(1, static_cast<int>(std::lround(dest.w)));
  int h = std::max(1, static_cast<int>(std::lround(dest.h)));
  std::string key = "\x01" + kind + '@' + std::to_string(w) + 'x' + std::to_string(h);
  SDL_Texture* tex = cache.generated(key, w, h, [&] {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + ' ' + std::to_string(h) + "\">" +
           element + "</svg>";
  });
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
  SDL_Texture* tex = nullptr;
  Color solid = img.color;
  if (!img.sprite.empty()) {
    tex = canvas.sprites->texture(img.sprite, static_cast<int>(std::lround(img.dest.w)),
                          static_cast<int>(std::lround(img.dest.h)));
    if (!tex) solid = Color{kPlaceholder.r, kPlaceholder.g, kPlaceholder.b, img.color.a};
  }
  if (img.fill == FillMode::Radial && img.fillAmount < 1) {
    if (tex) {
      drawRadial(r, tex, img, img.color);
    } else {
      drawRadial(r, nullptr, img, solid);
    }
    return;
  }
  if (tex && canvas.software && img.fill == FillMode::None && (img.angleDegrees != 0 || img.flipX) &&
      drawTurned(canvas, img)) {
    return;
  }
  Crop crop = linearFillCrop(img);
  if (crop.x1 <= crop.x0 || crop.y1 <= crop.y0) return;
  if (tex) {
    drawTextured(r, tex, img, crop);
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
      drawGeneratedShape(r, cache, "circle", square,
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
      drawGeneratedShape(r, cache, "rrect" + fmt(radius), s.dest,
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
