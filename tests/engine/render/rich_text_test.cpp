/*
 * Exercises the rich text parser: parseRichText turns a tagged string into runs of text with bold,
 * colour and size, stripRichText gives the text without the tags that took effect, and parseColor
 * reads a colour value. Most tests parse a short string over a grey base style of size 20 and
 * compare the runs in order. Tags that pair up vanish into the style of the runs between them,
 * while anything else must come through as visible text.
 */
#include "engine/render/rich_text.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr Color kBase{0.5f, 0.5f, 0.5f, 1};
constexpr Color kRed{1, 0, 0, 1};

// Joins the text without regard to style, so a test can check that no character was lost without
// fixing where literal text is cut into runs.
std::string joined(const std::vector<TextRun>& runs) {
  std::string s;
  for (const auto& r : runs) s += r.text;
  return s;
}

TEST(RichText, EmptyStringGivesNoRuns) { EXPECT_TRUE(parseRichText("", kBase, 20).empty()); }

TEST(RichText, PlainTextIsOneRunInTheBaseStyle) {
  auto runs = parseRichText("Tap to fly", kBase, 20);
  // A fatal check, because a wrong count must end the test before runs[0] is indexed.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (TextRun{"Tap to fly", false, kBase, 20}));
}

TEST(RichText, NestedTagsCombineInEitherOrder) {
  for (const char* text : {"a<b><color=red>x</color></b>z", "a<color=red><b>x</b></color>z"}) {
    SCOPED_TRACE(text);
    auto runs = parseRichText(text, kBase, 20);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (TextRun{"a", false, kBase, 20}));
    EXPECT_EQ(runs[1], (TextRun{"x", true, kRed, 20}));
    EXPECT_EQ(runs[2], (TextRun{"z", false, kBase, 20}));
  }
}

TEST(RichText, InnerStyleEndsAndOuterResumes) {
  auto runs = parseRichText("<size=40>big <b>bold</b> big</size> base", kBase, 20);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0], (TextRun{"big ", false, kBase, 40}));
  EXPECT_EQ(runs[1], (TextRun{"bold", true, kBase, 40}));
  EXPECT_EQ(runs[2], (TextRun{" big", false, kBase, 40}));
  EXPECT_EQ(runs[3], (TextRun{" base", false, kBase, 20}));
}

TEST(RichText, SizeTagIsScaledByTheCallersScale) {
  // The tag's 60 times the scale 0.5 gives 30; the fourth argument is the base bold flag.
  auto runs = parseRichText("<size=60>x</size>", kBase, 20, false, 0.5f);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FLOAT_EQ(runs[0].size, 30);
}

TEST(RichText, BaseBoldAppliesEverywhere) {
  auto runs = parseRichText("a<color=red>b</color>", kBase, 20, true);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[0].bold);
  EXPECT_TRUE(runs[1].bold);
}

// Markup that does not pair up is drawn as written, with every character kept.
TEST(RichText, BrokenMarkupStaysLiteral) {
  struct Case {
    const char* text;
    std::string styledPart;  // the text drawn bold, if any
  };
  const Case cases[] = {
      {"<b>unclosed", ""},
      {"x</b>", ""},
      {"<i>unknown</i>", ""},
      {"1 < 2 and 3 > 2", ""},
      {"a <b>bold</b> < c", "bold"},
      {"<b>x</color>", ""},
      {"<color=nocolour>x</color>", ""},
      {"<size=big>x</size>", ""},
      {"<size=-3>x</size>", ""},
      {"<b", ""},
      {"<", ""},
      {"<<b>>y</b>", ">y"},
      {"<b>one</b><b>two", "one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto runs = parseRichText(c.text, kBase, 20);
    std::string expectedText = c.text;
    // Once a pair works its tags are no longer drawn, so the raw string is the wrong expectation:
    // "<b>one</b><b>two" reads "one<b>two". This also holds stripRichText and parseRichText to the
    // same choice of which tags stay literal.
    if (!c.styledPart.empty()) expectedText = stripRichText(c.text);
    EXPECT_EQ(joined(runs), expectedText);
    std::string bold;
    for (const auto& r : runs)
      if (r.bold) bold += r.text;
    EXPECT_EQ(bold, c.styledPart);
  }
}

TEST(RichText, CrossedTagsKeepTheOuterPairAndShowTheRest) {
  // </b> cannot close inside the colour; the colour pair still works, the bold tags show.
  auto runs = parseRichText("<b><color=red>x</b></color>", kBase, 20);
  EXPECT_EQ(joined(runs), "<b>x</b>");
  for (const auto& r : runs) EXPECT_FALSE(r.bold);
  // Guards back(), which is undefined on an empty vector; the non-fatal checks above would let the
  // test run on.
  ASSERT_GE(runs.size(), 1u);
  EXPECT_EQ(runs.back().color, kRed);
}

TEST(RichText, ColourTagsReadHexWithAndWithoutAlphaAndNames) {
  struct Case {
    const char* tag;
    Color expected;
  };
  // Short forms double each digit, so #f80 means ff8800 and its green is 0x88, or 136. Without
  // alpha digits the colour is opaque.
  const Case cases[] = {
      {"#ff8000", {1, 128 / 255.f, 0, 1}},
      {"#FF800040", {1, 128 / 255.f, 0, 64 / 255.f}},
      {"#f80", {1, 136 / 255.f, 0, 1}},
      {"#f808", {1, 136 / 255.f, 0, 136 / 255.f}},
      {"\"#00ff00\"", {0, 1, 0, 1}},
      {"Yellow", {1, 1, 0, 1}},
      {"grey", {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    auto runs = parseRichText(std::string("<color=") + c.tag + ">x</color>", kBase, 20);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "x");
    EXPECT_FLOAT_EQ(runs[0].color.r, c.expected.r);
    EXPECT_FLOAT_EQ(runs[0].color.g, c.expected.g);
    EXPECT_FLOAT_EQ(runs[0].color.b, c.expected.b);
    EXPECT_FLOAT_EQ(runs[0].color.a, c.expected.a);
  }
}

TEST(RichText, MalformedColoursAreRejected) {
  // Five or seven digits fit no accepted form, and "ff0000" fails for want of its #.
  for (const char* text : {"", "#", "#12345", "#1234567", "#gg0000", "nosuchcolour", "ff0000"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parseColor(text).has_value());
  }
}

TEST(RichText, StripKeepsOnlyWhatIsRead) {
  // The i tag is not a known one, so it is drawn as written and must survive stripping too.
  EXPECT_EQ(stripRichText("<b>Best:</b> <color=#ffcc00>42</color> <i>m</i>"), "Best: 42 <i>m</i>");
}

}  // namespace
}  // namespace engine
