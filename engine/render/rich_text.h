#pragma once
// Rich-text markup of labels: <b>...</b>, <color=#rrggbb>, <color=#rrggbbaa> or a colour name
// ...</color>, and <size=n>...</size> (n pixels, times the caller's size scale), nested in any
// order. Markup that does not pair up (an unclosed tag, a closing tag with no matching open tag,
// an unknown tag, a stray '<') is kept as literal text: no character of the input is ever lost.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A stretch of text drawn in one style.
struct TextRun {
  std::string text;
  bool bold = false;
  Color color;
  float size = 32;  // pixels
  bool operator==(const TextRun&) const = default;
};

// Splits `text` into runs. Runs outside any tag take the base style. `sizeScale` multiplies
// the n of <size=n> (a UI canvas passes its scale, so tag sizes are in the label's units).
// Adjacent runs of the same style are merged; an empty input gives no runs.
std::vector<TextRun> parseRichText(std::string_view text, Color baseColor, float baseSize,
                                   bool baseBold = false, float sizeScale = 1);

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a name (white, black, red, green, blue, yellow,
// orange, grey/gray, cyan, magenta, purple, brown, ...), case-insensitive; nullopt otherwise.
std::optional<Color> parseColor(std::string_view text);

// The text with every well-formed tag removed (what the player reads).
std::string stripRichText(std::string_view text);

}  // namespace engine
