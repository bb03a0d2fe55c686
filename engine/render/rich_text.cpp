/*
 * Turns marked-up label text into styled runs in three passes. tokenize() cuts the input into
 * literal text and recognised tags, pairTags() marks the tags that match up, and parseRichText()
 * walks the tokens with a stack of styles, printing unpaired tags as text. Tokens only view the
 * caller's string, while the finished runs own copies. parseColor() serves both the colour tags
 * and outside callers.
 */
#include "engine/render/rich_text.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

enum class TagKind { Bold, Colour, Size };

// One piece of the input: plain text, or something that looked like a tag.
struct Token {
  // For a tag this includes the angle brackets, so an unpaired one can be shown exactly as
  // written.
  std::string_view raw;
  bool isTag = false;
  bool closing = false;
  TagKind kind = TagKind::Bold;
  Color colour;
  float size = 0;
  bool paired = false;  // set when an open tag meets its closing tag (and vice versa)
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

std::optional<float> parseSize(std::string_view v) {
  std::string s(unquote(v));
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  float n = std::strtof(s.c_str(), &end);
  // strtof must consume the whole value, so "12px" fails. The test !(n > 0) also turns away NaN,
  // which n <= 0 would let through.
  if (end != s.c_str() + s.size() || !(n > 0) || n > 10000) return std::nullopt;
  return n;
}

// Reads the inside of "<...>" as a known tag; false when it is not one.
bool readTag(std::string_view inside, Token& tok) {
  tok.closing = !inside.empty() && inside.front() == '/';
  if (tok.closing) inside.remove_prefix(1);
  size_t eq = inside.find('=');
  // Without '=', eq is npos and substr takes everything up to the end.
  std::string name = lower(inside.substr(0, eq));
  std::string_view value = eq == std::string_view::npos ? std::string_view{} : inside.substr(eq + 1);
  bool hasValue = eq != std::string_view::npos;
  if (tok.closing && hasValue) return false;
  if (name == "b") {
    tok.kind = TagKind::Bold;
    return !hasValue;
  }
  if (name == "color" || name == "colour") {
    tok.kind = TagKind::Colour;
    if (tok.closing) return true;
    // A tag with no value passes an empty view, which parseColor refuses, so a bare <color> stays
    // literal.
    auto c = parseColor(unquote(value));
    if (!c) return false;
    tok.colour = *c;
    return true;
  }
  if (name == "size") {
    tok.kind = TagKind::Size;
    if (tok.closing) return true;
    auto n = parseSize(value);
    if (!n) return false;
    tok.size = *n;
    return true;
  }
  return false;
}

std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> out;
  // Start of the literal text not yet emitted. It moves only when a tag is accepted, so stray
  // brackets and unknown tags stay inside the surrounding text.
  size_t textStart = 0;
  auto flushText = [&](size_t end) {
    if (end <= textStart) return;
    Token t;
    t.raw = text.substr(textStart, end - textStart);
    out.push_back(t);
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    size_t close = text.find('>', i + 1);
    size_t nextOpen = text.find('<', i + 1);
    // In "1 < 2 <b>" another '<' comes before the first '>', so the first bracket is passed over
    // and only <b> is tried as a tag.
    if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
      ++i;  // a stray '<' stays in the text run
      continue;
    }
    Token tag;
    tag.raw = text.substr(i, close - i + 1);
    tag.isTag = true;
    if (!readTag(text.substr(i + 1, close - i - 1), tag)) {
      i = close + 1;  // unknown tag: literal text, keep scanning after it
      continue;
    }
    flushText(i);
    out.push_back(tag);
    i = close + 1;
    textStart = i;
  }
  flushText(text.size());
  return out;
}

// Pairs each closing tag with the innermost open tag, when that is of the same kind. Anything
// left unpaired is shown as written.
void pairTags(std::vector<Token>& tokens) {
  // Indexes of open tags still waiting, innermost last. In "<b><size=20>x</b></size>" the </b>
  // meets size on top and stays unpaired, then </size> pairs; <b> is left over. Pairs therefore
  // always nest properly.
  std::vector<size_t> open;
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (!t.isTag) continue;
    if (!t.closing) {
      open.push_back(i);
    } else if (!open.empty() && tokens[open.back()].kind == t.kind) {
      tokens[open.back()].paired = true;
      t.paired = true;
      open.pop_back();
    }
  }
}

struct Style {
  bool bold;
  Color colour;
  float size;
};

void append(std::vector<TextRun>& runs, std::string_view text, const Style& s) {
  if (text.empty()) return;
  // Literal tags and tags that change nothing split the tokens but not the style, so equal
  // neighbours are joined here.
  if (!runs.empty() && runs.back().bold == s.bold && runs.back().color == s.colour &&
      runs.back().size == s.size) {
    runs.back().text.append(text);
    return;
  }
  runs.push_back(TextRun{std::string(text), s.bold, s.colour, s.size});
}

struct NamedColour {
  const char* name;
  Color colour;
};

constexpr Color rgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }

const NamedColour kNamedColours[] = {
    {"white", rgb(255, 255, 255)},   {"black", rgb(0, 0, 0)},         {"red", rgb(255, 0, 0)},
    {"green", rgb(0, 128, 0)},       {"lime", rgb(0, 255, 0)},        {"blue", rgb(0, 0, 255)},
    {"yellow", rgb(255, 255, 0)},    {"orange", rgb(255, 165, 0)},    {"grey", rgb(128, 128, 128)},
    {"gray", rgb(128, 128, 128)},    {"silver", rgb(192, 192, 192)},  {"cyan", rgb(0, 255, 255)},
    {"aqua", rgb(0, 255, 255)},      {"magenta", rgb(255, 0, 255)},   {"fuchsia", rgb(255, 0, 255)},
    {"purple", rgb(128, 0, 128)},    {"brown", rgb(165, 42, 42)},     {"maroon", rgb(128, 0, 0)},
    {"navy", rgb(0, 0, 128)},        {"darkblue", rgb(0, 0, 160)},    {"lightblue", rgb(173, 216, 230)},
    {"teal", rgb(0, 128, 128)},      {"olive", rgb(128, 128, 0)},     {"pink", rgb(255, 192, 203)},
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<Color> parseColor(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Hex digits need the '#': "ff0000" is looked up as a name and fails.
  if (text.front() != '#') {
    std::string name = lower(text);
    for (const auto& n : kNamedColours)
      if (name == n.name) return n.colour;
    return std::nullopt;
  }
  std::string_view hex = text.substr(1);
  for (char c : hex)
    if (hexDigit(c) < 0) return std::nullopt;
  // Alpha stays 1 when the text gives only three channels.
  float ch[4] = {1, 1, 1, 1};
  if (hex.size() == 3 || hex.size() == 4) {
    // Multiplying by 17 doubles the digit: 8 becomes 136, which is 0x88, and f becomes 255.
    for (size_t i = 0; i < hex.size(); ++i) ch[i] = hexDigit(hex[i]) * 17 / 255.f;
  } else if (hex.size() == 6 || hex.size() == 8) {
    for (size_t i = 0; i < hex.size() / 2; ++i)
      ch[i] = (hexDigit(hex[2 * i]) * 16 + hexDigit(hex[2 * i + 1])) / 255.f;
  } else {
    return std::nullopt;
  }
  return Color{ch[0], ch[1], ch[2], ch[3]};
}

std::vector<TextRun> parseRichText(std::string_view text, Color baseColor, float baseSize,
                                   bool baseBold, float sizeScale) {
  std::vector<Token> tokens = tokenize(text);
  pairTags(tokens);
  // The base style sits at the bottom and is never popped, because each paired closing tag follows
  // the open tag that pushed its style.
  std::vector<Style> styles{{baseBold, baseColor, baseSize}};
  std::vector<TextRun> runs;
  for (const Token& t : tokens) {
    if (!t.isTag || !t.paired) {
      append(runs, t.raw, styles.back());
    } else if (t.closing) {
      styles.pop_back();
    } else {
      Style s = styles.back();
      if (t.kind == TagKind::Bold) s.bold = true;
      if (t.kind == TagKind::Colour) s.colour = t.colour;
      // Only the tag's own number is scaled; baseSize is used as passed in.
      if (t.kind == TagKind::Size) s.size = t.size * sizeScale;
      styles.push_back(s);
    }
  }
  return runs;
}

std::string stripRichText(std::string_view text) {
  std::string out;
  // The colour and size given here don't matter, since only the text of the runs is kept.
  for (const TextRun& r : parseRichText(text, Color{}, 1)) out += r.text;
  return out;
}

}  // namespace engine
