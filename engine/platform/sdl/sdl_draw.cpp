#include "engine/platform/sdl/sdl_draw.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/sdl/sprite_cache.h"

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

// The part of an image left visible by a Horizontal or Vertical fill, in the image's own
// pixels (0..w, 0..h from its top-left corner).
struct Crop {
  float x0, y0, x1, y1;
};

Crop linearFillCrop(const ImageDraw& img) {
  float w = img.dest.w, h = img.dest.h, a = clamp01(img.fillAmount);
  Crop c{0, 0, w, h};
  if (img.fill == FillMethod::Horizontal) {
    if (img.fillOrigin == 0) c.x1 = a * w;
    else c.x0 = (1 - a) * w;
  } else if (img.fill == FillMethod::Vertical) {
    if (img.fillOrigin == 0) c.y0 = (1 - a) * h;  // from the bottom up
    else c.y1 = a * h;
  }
  return c;
}

void drawRotatedSolid(SDL_Renderer* r, const ImageDraw& img, const Crop& c, Color colour) {
  Vec2 centre{img.dest.x + img.dest.w / 2, img.dest.y + img.dest.h / 2};
  Vec2 half{img.dest.w / 2, img.dest.h / 2};
  const Vec2 corners[4] = {{c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}};
  std::vector<Vec2> pts;
  for (Vec2 p : corners) pts.push_back(centre + rotateOnScreen(p - half, img.angleDegrees));
  fillConvexPolygon(r, pts, colour);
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
    SDL_RenderCopyF(r, tex, &src, &dst);
    return;
  }
  // Rotation is about the centre of the whole image, even when a fill crops it.
  SDL_FPoint pivot{w / 2 - c.x0, h / 2 - c.y0};
  SDL_RenderCopyExF(r, tex, &src, &dst, -img.angleDegrees, &pivot,
                    img.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

// Point where a ray from the centre, `phi` radians clockwise from straight up, leaves a
// rectangle of half-size `half`.
Vec2 perimeterPoint(float phi, Vec2 half) {
  Vec2 d{std::sin(phi), -std::cos(phi)};
  float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
  float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
  return d * std::min(tx, ty);
}

// Radial360 fill: a triangle fan from the centre over the swept part of the rectangle. The
// fan's outer points follow the rectangle's edges, with the corners inserted, so a fill of 1
// covers the rectangle exactly. Origin 0 starts at the top, 1 right, 2 bottom, 3 left.
void drawRadial(SDL_Renderer* r, SDL_Texture* tex, const ImageDraw& img, Color colour) {
  Vec2 half{img.dest.w / 2, img.dest.h / 2};
  float start = static_cast<float>(img.fillOrigin) * kPi / 2;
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

std::vector<Vec2> circlePoints(Vec2 centre, float radius) {
  // About one segment every 3 pixels of circumference keeps the outline round at any size.
  int n = std::clamp(static_cast<int>(2 * kPi * radius / 3), 12, 180);
  std::vector<Vec2> pts;
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    pts.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  return pts;
}

std::vector<Vec2> roundedRectPoints(const Rect& d, float radius) {
  radius = std::clamp(radius, 0.f, std::min(d.w, d.h) / 2);
  if (radius < 0.5f) return {{d.x, d.y}, {d.x + d.w, d.y}, {d.x + d.w, d.y + d.h}, {d.x, d.y + d.h}};
  int steps = std::clamp(static_cast<int>(radius / 2), 3, 24);
  // Corner centres clockwise from the top-left, each with the angle its arc starts at.
  const Vec2 centres[4] = {{d.x + radius, d.y + radius},
                           {d.x + d.w - radius, d.y + radius},
                           {d.x + d.w - radius, d.y + d.h - radius},
                           {d.x + radius, d.y + d.h - radius}};
  std::vector<Vec2> pts;
  for (int corner = 0; corner < 4; ++corner) {
    float a0 = kPi + static_cast<float>(corner) * kPi / 2;
    for (int i = 0; i <= steps; ++i) {
      float a = a0 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(steps);
      pts.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
    }
  }
  return pts;
}

std::vector<Vec2> linePoints(const ShapeDraw& s) {
  Vec2 a{s.dest.x, s.dest.y}, b{s.dest.x + s.dest.w, s.dest.y + s.dest.h};
  Vec2 d = b - a;
  float len = d.length();
  if (len < 1e-4f || s.thickness <= 0) return {};
  Vec2 n = Vec2{-d.y, d.x} * (s.thickness / 2 / len);
  return {a + n, b + n, b - n, a - n};
}

}  // namespace

void fillConvexPolygon(SDL_Renderer* r, const std::vector<Vec2>& pts, Color color) {
  const size_t n = pts.size();
  if (n < 3 || color.a <= 0) return;
  Vec2 centre;
  for (Vec2 p : pts) centre = centre + p;
  centre = centre * (1.f / static_cast<float>(n));

  // Each corner moves half a pixel in (the solid part) and half a pixel out (where alpha
  // reaches 0) along its outward normal: a one-pixel ramp that reads as an anti-aliased edge.
  std::vector<Vec2> inner(n), outer(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
    auto outward = [&](Vec2 a, Vec2 b) {
      Vec2 e = b - a;
      float len = e.length();
      Vec2 nrm = len > 1e-6f ? Vec2{e.y / len, -e.x / len} : Vec2{};
      Vec2 mid = (a + b) * 0.5f;
      Vec2 toMid = mid - centre;
      if (nrm.x * toMid.x + nrm.y * toMid.y < 0) nrm = nrm * -1;
      return nrm;
    };
    Vec2 n1 = outward(prev, cur), n2 = outward(cur, next);
    Vec2 sum = n1 + n2;
    float len = sum.length();
    Vec2 nrm = len > 1e-6f ? sum * (1 / len) : n2;
    float cosHalf = std::max(0.5f, nrm.x * n2.x + nrm.y * n2.y);
    Vec2 offset = nrm * (0.5f / cosHalf);
    inner[i] = cur - offset;
    outer[i] = cur + offset;
  }

  SDL_Color solid = toSdl(color), clear = solid;
  clear.a = 0;
  std::vector<SDL_Vertex> verts;
  verts.reserve(3 * n + 1);
  verts.push_back(vertex(centre, solid));
  for (size_t i = 0; i < n; ++i) verts.push_back(vertex(inner[i], solid));
  for (size_t i = 0; i < n; ++i) verts.push_back(vertex(outer[i], clear));
  std::vector<int> idx;
  idx.reserve(9 * n);
  auto in = [&](size_t i) { return static_cast<int>(1 + i % n); };
  auto out = [&](size_t i) { return static_cast<int>(1 + n + i % n); };
  for (size_t i = 0; i < n; ++i) {
    idx.insert(idx.end(), {0, in(i), in(i + 1)});
    idx.insert(idx.end(), {in(i), out(i), out(i + 1)});
    idx.insert(idx.end(), {in(i), out(i + 1), in(i + 1)});
  }
  SDL_RenderGeometry(r, nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

void drawImage(SDL_Renderer* r, SpriteCache& sprites, const ImageDraw& img) {
  if (img.dest.w <= 0 || img.dest.h <= 0 || img.color.a <= 0) return;
  if (img.fill != FillMethod::None && img.fillAmount <= 0) return;
  SDL_Texture* tex = nullptr;
  Color solid = img.color;
  if (!img.sprite.empty()) {
    tex = sprites.texture(img.sprite, static_cast<int>(std::lround(img.dest.w)),
                          static_cast<int>(std::lround(img.dest.h)));
    if (!tex) solid = Color{kPlaceholder.r, kPlaceholder.g, kPlaceholder.b, img.color.a};
  }
  if (img.fill == FillMethod::Radial360 && img.fillAmount < 1) {
    if (tex) {
      drawRadial(r, tex, img, img.color);
    } else {
      drawRadial(r, nullptr, img, solid);
    }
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

void drawShape(SDL_Renderer* r, const ShapeDraw& s) {
  switch (s.kind) {
    case ShapeKind::Circle: {
      float radius = s.dest.w / 2;
      if (radius <= 0) return;
      fillConvexPolygon(r, circlePoints({s.dest.x + radius, s.dest.y + s.dest.h / 2}, radius), s.color);
      return;
    }
    case ShapeKind::RoundedRect:
      if (s.dest.w <= 0 || s.dest.h <= 0) return;
      fillConvexPolygon(r, roundedRectPoints(s.dest, s.radius), s.color);
      return;
    case ShapeKind::Line:
      fillConvexPolygon(r, linePoints(s), s.color);
      return;
  }
}

}  // namespace engine
