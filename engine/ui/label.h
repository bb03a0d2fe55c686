#pragma once
// A rich-text label laid out in the element's rectangle: <b>, <color=#rrggbb[aa]> (or a name)
// and <size=n> tags, n and fontSize in canvas units (the backend parses the tags).
// alignment in data: 0 TopLeft, 1 Top, 2 TopRight, 3 Left, 4 Center, 5 Right, 6 BottomLeft,
// 7 Bottom, 8 BottomRight. Labels do not take touches unless takesTouches is set, so a
// caption never covers the button below it.

#include <string>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/platform/draw_list.h"

namespace engine::ui {

class Label : public Script {
 public:
  std::string text;
  float fontSize = 48;
  Color color;
  TextAlign alignment = TextAlign::Center;
  bool wrap = true;
  bool bold = false;
  bool takesTouches = false;

  void setText(std::string t) { text = std::move(t); }

  template <class F>
  void fields(F& f) {
    f("text", text);
    f("fontSize", fontSize);
    f("color", color);
    f("alignment", alignment);
    f("wrap", wrap);
    f("bold", bold);
    f("takesTouches", takesTouches);
  }
};

}  // namespace engine::ui
