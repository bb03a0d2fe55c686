#pragma once
// What the engine asks a backend to draw in one frame: a flat list of commands in painter's
// order (world first, then the UI canvas). Coordinates are pixels of the play area, y downward,
// from its top-left corner; the play area sits at `viewport` in the window, and the rest of the
// window (the bands beside a portrait play area) is filled with the clear colour too.
// The engine never draws itself; a backend (SDL, a browser, the headless one) replays this list.

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class FillMode { None, Horizontal, Vertical, Radial };

// A sprite (or, with an empty name, a solid rectangle) drawn into `dest`, rotated by
// `angleDegrees` counter-clockwise about the centre of `dest`.
struct ImageDraw {
  std::string sprite;      // asset name in assets/sprites/ without extension; empty = solid colour
  Rect dest;               // pixels
  float angleDegrees = 0;  // counter-clockwise on screen
  Color color;             // tint, alpha included (group alpha already applied)
  bool flipX = false;
  FillMode fill = FillMode::None;
  float fillAmount = 1;    // 0..1, used when fill != None
  int fillStart = 0;      // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 top
  bool fillClockwise = true;
  // A plain colour over the whole play area (a panel's shade, a flash): drawn over the whole
  // window, the bands beside the play area too.
  bool coversWindow = false;
};

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A rich-text label laid out inside `box` (wrapped at its width when `wrap`).
struct TextDraw {
  std::string text;  // may hold <b>, <color=#rrggbb[aa]>, <size=n> tags
  Rect box;          // pixels
  float fontSize = 32;  // pixels
  Color color;
  TextAlign align = TextAlign::Center;
  bool wrap = true;
  bool bold = false;
  float sizeTagScale = 1;  // multiplies n in <size=n> (the UI canvas scale: tag sizes in canvas units)
};

enum class ShapeKind { Circle, RoundedRect, Line };

// Simple shapes for effects. Circle: centre = dest centre, radius = dest.w / 2.
// RoundedRect: dest with corner `radius`. Line: from (dest.x, dest.y) to (dest.x + dest.w,
// dest.y + dest.h), `thickness` pixels wide.
struct ShapeDraw {
  ShapeKind kind = ShapeKind::Circle;
  Rect dest;
  Color color;
  float radius = 0;
  float thickness = 1;
};

using DrawCommand = std::variant<ImageDraw, TextDraw, ShapeDraw>;

struct DrawList {
  Color clearColor{0.1f, 0.1f, 0.15f, 1};
  // Colours the bands beside the viewport fade through, top to bottom, evenly spaced, so a
  // sky can run on past the play area; fewer than two: the bands are the clear colour.
  std::vector<Color> bandColors;
  Rect viewport;  // window pixels; empty (zero width or height): the whole window
  std::vector<DrawCommand> commands;
  void clear() { commands.clear(); }
};

// The band colour at `t` (0 the top, 1 the bottom) of `stops`, evenly spaced and blended
// in between; the clear colour's place is taken only when there are two stops or more.
inline Color bandColorAt(const std::vector<Color>& stops, float t) {
  if (stops.empty()) return {};
  if (stops.size() == 1) return stops.front();
  const float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(stops.size() - 1);
  const size_t i = std::min(static_cast<size_t>(at), stops.size() - 2);
  const float f = at - static_cast<float>(i);
  const Color& a = stops[i];
  const Color& b = stops[i + 1];
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

}  // namespace engine
