#pragma once
// A UI picture: a sprite stretched over the element's rectangle, or a solid rectangle when the
// sprite is empty, tinted by `color`. A fill shows only part of it: Horizontal (fillStart 0
// left, 1 right), Vertical (0 bottom, 1 top) or Radial (0 top, 1 right, 2 bottom, 3 left;
// clockwise unless fillClockwise is false), by fillAmount 0..1.
// fillMode in data: 0 none, 1 horizontal, 2 vertical, 3 radial.

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/platform/draw_list.h"

namespace engine::ui {

class Image : public Script {
 public:
  SpriteRef sprite;
  Color color;
  FillMode fillMode = FillMode::None;
  float fillAmount = 1;
  int fillStart = 0;
  bool fillClockwise = true;
  bool takesTouches = true;  // takes touches (so it covers what is below it)

  // Multiplies `color` when drawn; a Button sets it while it is pressed. Not scene data.
  Color stateTint;

  template <class F>
  void fields(F& f) {
    f("sprite", sprite);
    f("color", color);
    f("fillMode", fillMode);
    f("fillAmount", fillAmount);
    f("fillStart", fillStart);
    f("fillClockwise", fillClockwise);
    f("takesTouches", takesTouches);
  }
};

}  // namespace engine::ui
