// The layout check's own rules on small pictures drawn by hand: a text that something smaller
// than the screen covers is named, a text under a shade over the whole screen is not on show,
// and a frame drawn inside a plate counts as the plate's edge while a button's shine does not.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/layout_check.h"

namespace {

using engine::Color;
using engine::ImageDraw;
using engine::Rect;
using engine::TextDraw;

constexpr engine::Vec2 kScreen{400, 300};
const Color kInk{0.09f, 0.2f, 0.31f, 1};

ImageDraw picture(const std::string& sprite, Rect at, Color tint = {1, 1, 1, 1}) {
  ImageDraw d;
  d.sprite = sprite;
  d.dest = at;
  d.color = tint;
  return d;
}

TextDraw text(const std::string& words, Rect box, engine::TextAlign align = engine::TextAlign::Center) {
  TextDraw t;
  t.text = words;
  t.box = box;
  t.fontSize = 32;
  t.bold = true;
  t.color = kInk;
  t.align = align;
  return t;
}

TextDraw large(TextDraw t) {
  t.fontSize = 56;
  return t;
}

struct Case {
  const char* what;
  std::vector<std::pair<std::string, engine::DrawCommand>> drawn;  // who, what, in drawing order
  const char* finding;  // a part of a finding expected; empty: no finding at all
};

TEST(LayoutCheckTest, NamesWhatCoversATextAndAFrameTooCloseToIt) {
  const Rect plate{50, 50, 300, 120};
  const TextDraw word = text("READY", {50, 80, 300, 60});
  const Case cases[] = {
      {"a text alone on its plate", {{"plate", picture("ui_panel", plate)}, {"word", word}}, ""},
      {"a badge drawn over it",
       {{"plate", picture("ui_panel", plate)}, {"word", word}, {"badge", picture("", {110, 80, 180, 60}, {0.8f, 0.4f, 0.1f, 1})}},
       "\"READY\" is hidden by badge"},
      {"a badge over a part of it",
       {{"plate", picture("ui_panel", plate)}, {"word", word}, {"badge", picture("", {190, 85, 100, 50}, {0.8f, 0.4f, 0.1f, 1})}},
       "\"READY\" is partly hidden by badge"},
      {"another text over it",
       {{"plate", picture("ui_panel", plate)}, {"word", word}, {"other", text("GO", {50, 80, 300, 60})}},
       "\"READY\" runs into other \"GO\""},
      {"a shade over the whole screen: the page below is not on show",
       {{"plate", picture("ui_panel", plate)}, {"word", word}, {"shade", picture("", {0, 0, 400, 300}, {0.05f, 0.1f, 0.2f, 0.6f})}},
       ""},
      // The plate's inner line lies 13 to 17 pixels in from its left edge (of 300 across): a
      // text 26 in keeps 16 from the edge but not from the line.
      {"a text close to the plate's inner line",
       {{"plate", picture("ui_panel", plate)}, {"word", text("READY", {76, 80, 274, 60}, engine::TextAlign::Left)}},
       "\"READY\" comes within 16 of the edge of plate"},
      {"the same text clear of the line", {{"plate", picture("ui_panel", plate)}, {"word", text("READY", {96, 80, 254, 60}, engine::TextAlign::Left)}},
       ""},
      // A button's shine ends 50 pixels down a button 200 tall: a step of shading, not a frame.
      {"a large text just below a button's shine",
       {{"button", picture("ui_button_green", {50, 50, 300, 200})}, {"word", large(text("READY", {50, 104, 300, 60}))}},
       ""},
  };
  layout_check::Checker checker(kScreen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layout_check::DrawnBy drawn;
    drawn.list.clearColor = {0.5f, 0.75f, 0.95f, 1};
    for (const auto& [who, command] : c.drawn) {
      drawn.list.commands.push_back(command);
      drawn.who.push_back(who);
    }
    const std::vector<std::string> findings = checker.checkPicture(drawn, {}, 1, c.what);
    if (std::string(c.finding).empty()) {
      EXPECT_TRUE(findings.empty()) << findings.front();
      continue;
    }
    const bool named = std::any_of(findings.begin(), findings.end(),
                                   [&c](const std::string& f) { return f.find(c.finding) != std::string::npos; });
    EXPECT_TRUE(named) << "no finding says " << c.finding << "; the first: "
                       << (findings.empty() ? std::string("none") : findings.front());
  }
}

}  // namespace
