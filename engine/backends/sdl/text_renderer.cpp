#include "engine/backends/sdl/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/render/rich_text.h"

namespace engine {
namespace {

// A label not drawn for this many frames loses its texture (two seconds at 30 fps): long
// enough for a blinking label, short enough that a ticking score does not pile up textures.
constexpr uint64_t kLabelFramesKept = 60;
constexpr size_t kMaxLabels = 1024;
constexpr size_t kMaxFonts = 12;

struct Piece {
  std::string text;
  int run = 0;
  int x = 0;
  int width = 0;
};

struct Line {
  std::vector<Piece> pieces;
  int width = 0;
  int ascent = 0;
  int height = 0;
  int y = 0;
};

struct Layout {
  std::vector<Line> lines;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Byte length of the UTF-8 sequence that starts with `c` (1 for anything malformed).
int utf8Length(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

// Words, runs of spaces and line breaks, in order.
enum class TokenKind { Word, Space, Break };
struct Token {
  TokenKind kind;
  std::string text;
  int run;
};

std::vector<Token> tokenize(const std::vector<TextRun>& runs) {
  std::vector<Token> out;
  for (size_t r = 0; r < runs.size(); ++r) {
    // Carriage returns (Windows line ends in data files) are dropped; tabs read as spaces.
    std::string s;
    for (char c : runs[r].text)
      if (c != '\r') s += c == '\t' ? ' ' : c;
    size_t i = 0;
    while (i < s.size()) {
      TokenKind kind = s[i] == '\n' ? TokenKind::Break : (s[i] == ' ' ? TokenKind::Space : TokenKind::Word);
      size_t j = i;
      if (kind == TokenKind::Break) {
        j = i + 1;
      } else {
        while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == (kind == TokenKind::Space))
          j += static_cast<size_t>(utf8Length(static_cast<unsigned char>(s[j])));
        j = std::min(j, s.size());
      }
      out.push_back(Token{kind, s.substr(i, j - i), static_cast<int>(r)});
      i = j;
    }
  }
  return out;
}

int alignX(TextAlign a, int boxW, int lineW) {
  switch (a) {
    case TextAlign::TopLeft: case TextAlign::Left: case TextAlign::BottomLeft: return 0;
    case TextAlign::TopRight: case TextAlign::Right: case TextAlign::BottomRight: return boxW - lineW;
    default: return (boxW - lineW) / 2;
  }
}

int alignY(TextAlign a, int boxH, int textH) {
  switch (a) {
    case TextAlign::TopLeft: case TextAlign::Top: case TextAlign::TopRight: return 0;
    case TextAlign::BottomLeft: case TextAlign::Bottom: case TextAlign::BottomRight: return boxH - textH;
    default: return (boxH - textH) / 2;
  }
}

// Straight-alpha "over": blends a rendered run (ARGB8888) onto the label surface, so a glyph's
// soft edge keeps its own colour instead of darkening against the transparent background.
void blendOver(SDL_Surface* src, SDL_Surface* dst, int dx, int dy, float alpha) {
  SDL_LockSurface(src);
  SDL_LockSurface(dst);
  for (int y = 0; y < src->h; ++y) {
    int ty = y + dy;
    if (ty < 0 || ty >= dst->h) continue;
    const Uint32* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
    Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
    for (int x = 0; x < src->w; ++x) {
      int tx = x + dx;
      if (tx < 0 || tx >= dst->w) continue;
      Uint32 sp = s[x];
      float sa = static_cast<float>(sp >> 24) / 255 * alpha;
      if (sa <= 0) continue;
      Uint32 dp = d[tx];
      float da = static_cast<float>(dp >> 24) / 255;
      float oa = sa + da * (1 - sa);
      auto channel = [&](int shift) {
        float sc = static_cast<float>((sp >> shift) & 0xFF), dc = static_cast<float>((dp >> shift) & 0xFF);
        return static_cast<Uint32>(std::lround((sc * sa + dc * da * (1 - sa)) / oa)) & 0xFF;
      };
      d[tx] = (static_cast<Uint32>(std::lround(oa * 255)) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
  }
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(src);
}

// A label's runs with the font each is drawn in (null: the font could not be opened).
struct Styled {
  std::vector<TextRun> runs;
  std::vector<TTF_Font*> fonts;
  int width(const std::string& text, int run) const {
    int w = 0, h = 0;
    if (fonts[run]) TTF_SizeUTF8(fonts[run], text.c_str(), &w, &h);
    return w;
  }
};

// Greedy word wrap: a word that would pass the box's right edge starts a new line (unless it
// is alone on its line); the spaces before it are dropped. "\n" always breaks.
Layout breakIntoLines(const Styled& text, const TextDraw& t) {
  const int boxW = static_cast<int>(std::lround(t.box.w));
  Layout layout;
  layout.lines.emplace_back();
  auto addToLine = [&](const Token& tok, int width) {
    Line& line = layout.lines.back();
    if (!line.pieces.empty() && line.pieces.back().run == tok.run) {
      line.pieces.back().text += tok.text;
      line.pieces.back().width += width;
    } else {
      line.pieces.push_back(Piece{tok.text, tok.run, line.width, width});
    }
    line.width += width;
  };
  std::vector<Token> pendingSpaces;
  for (const Token& tok : tokenize(text.runs)) {
    if (tok.kind == TokenKind::Break) {
      pendingSpaces.clear();
      layout.lines.emplace_back();
      continue;
    }
    if (tok.kind == TokenKind::Space) {
      pendingSpaces.push_back(tok);
      continue;
    }
    int spaces = 0;
    for (const Token& sp : pendingSpaces) spaces += text.width(sp.text, sp.run);
    int w = text.width(tok.text, tok.run);
    const Line& line = layout.lines.back();
    if (t.wrap && !line.pieces.empty() && line.width + spaces + w > boxW) {
      layout.lines.emplace_back();
    } else {
      for (const Token& sp : pendingSpaces) addToLine(sp, text.width(sp.text, sp.run));
    }
    pendingSpaces.clear();
    addToLine(tok, w);
  }
  return layout;
}

// Each line is as tall as the largest font on it; the runs of a line share one baseline.
void setLineHeights(Layout& layout, const Styled& text, TTF_Font* emptyLineFont) {
  for (Line& line : layout.lines) {
    int descent = 0;
    for (const Piece& p : line.pieces) {
      TTF_Font* f = text.fonts[p.run];
      if (!f) continue;
      line.ascent = std::max(line.ascent, TTF_FontAscent(f));
      descent = std::max(descent, TTF_FontLineSkip(f) - TTF_FontAscent(f));
    }
    if (line.pieces.empty() && emptyLineFont) {
      line.ascent = TTF_FontAscent(emptyLineFont);
      descent = TTF_FontLineSkip(emptyLineFont) - line.ascent;
    }
    line.height = line.ascent + descent;
  }
}

// Places the lines in the box and records the bounds of the ink, relative to the box.
void alignLines(Layout& layout, const TextDraw& t) {
  const int boxW = static_cast<int>(std::lround(t.box.w));
  const int boxH = static_cast<int>(std::lround(t.box.h));
  int totalH = 0;
  for (const Line& line : layout.lines) totalH += line.height;
  int y = alignY(t.align, boxH, totalH);
  layout.minY = y;
  layout.maxY = y + totalH;
  layout.minX = INT_MAX;
  layout.maxX = INT_MIN;
  for (Line& line : layout.lines) {
    int x = alignX(t.align, boxW, line.width);
    line.y = y;
    for (Piece& p : line.pieces) p.x += x;
    if (!line.pieces.empty()) {
      layout.minX = std::min(layout.minX, x);
      layout.maxX = std::max(layout.maxX, x + line.width);
    }
    y += line.height;
  }
}

// Renders every piece with its run's font and colour onto one transparent surface.
SDL_Surface* paintLines(const Layout& layout, const Styled& text) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, layout.maxX - layout.minX, layout.maxY - layout.minY,
                                                        32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_FillRect(surface, nullptr, 0);
  for (const Line& line : layout.lines) {
    for (const Piece& p : line.pieces) {
      TTF_Font* f = text.fonts[p.run];
      if (!f || p.text.find_first_not_of(' ') == std::string::npos) continue;
      const TextRun& run = text.runs[p.run];
      SDL_Color c{static_cast<Uint8>(std::lround(clamp01(run.color.r) * 255)),
                  static_cast<Uint8>(std::lround(clamp01(run.color.g) * 255)),
                  static_cast<Uint8>(std::lround(clamp01(run.color.b) * 255)), 255};
      SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, p.text.c_str(), c);
      if (!glyphs) continue;
      SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                              ? glyphs
                              : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
      if (argb) {
        int top = line.y + line.ascent - TTF_FontAscent(f);
        blendOver(argb, surface, p.x - layout.minX, top - layout.minY, clamp01(run.color.a));
        if (argb != glyphs) SDL_FreeSurface(argb);
      }
      SDL_FreeSurface(glyphs);
    }
  }
  return surface;
}

std::string labelKey(const TextDraw& t) {
  auto px = [](float v) { return std::to_string(std::lround(v * 4)); };  // quarter pixels
  std::string key = t.text;
  key += '\x1f';
  key += px(t.box.w) + ',' + px(t.box.h) + ',' + px(t.fontSize) + ',' + px(t.sizeTagScale * 100);
  key += ',' + std::to_string(std::lround(clamp01(t.color.r) * 255)) + ',' +
         std::to_string(std::lround(clamp01(t.color.g) * 255)) + ',' +
         std::to_string(std::lround(clamp01(t.color.b) * 255));
  key += ',' + std::to_string(static_cast<int>(t.align)) + (t.wrap ? "w" : "n") + (t.bold ? "b" : "r");
  return key;
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) log::warn(std::string("text: SDL_ttf cannot start (") + TTF_GetError() + "); labels are not drawn");
}

TextRenderer::~TextRenderer() {
  for (auto& [key, label] : labels_)
    if (label.texture) SDL_DestroyTexture(label.texture);
  for (auto& [key, f] : fonts_)
    if (f.font) TTF_CloseFont(f.font);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* TextRenderer::font(bool bold, int pixels) {
  pixels = std::clamp(pixels, 1, 512);
  auto key = std::make_pair(bold, pixels);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) {
    it->second.lastUsedFrame = frame_;
    return it->second.font;
  }
  std::string file = assets::fontDir() + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
  // At SDL_ttf's 72 dpi a point is a pixel, so the point size is the font size in pixels.
  TTF_Font* f = TTF_OpenFont(file.c_str(), pixels);
  if (!f) {
    bool firstFailure = std::none_of(fonts_.begin(), fonts_.end(),
                                     [&](const auto& e) { return e.first.first == bold && !e.second.font; });
    if (firstFailure) log::warn("text: cannot open font " + file + " (" + TTF_GetError() + ")");
  }
  fonts_[key] = OpenFont{f, frame_};
  return f;
}

TextRenderer::Painted TextRenderer::paint(const TextDraw& t) {
  Styled text;
  Color base{t.color.r, t.color.g, t.color.b, 1};  // the label's own alpha is applied when drawn
  text.runs = parseRichText(t.text, base, t.fontSize, t.bold, t.sizeTagScale);
  for (const TextRun& r : text.runs) text.fonts.push_back(font(r.bold, static_cast<int>(std::lround(r.size))));

  Layout layout = breakIntoLines(text, t);
  TTF_Font* emptyLineFont =
      text.runs.empty() ? font(t.bold, static_cast<int>(std::lround(t.fontSize))) : text.fonts[0];
  setLineHeights(layout, text, emptyLineFont);
  alignLines(layout, t);
  Painted painted;
  if (layout.minX >= layout.maxX || layout.minY >= layout.maxY) return painted;  // nothing visible
  painted.surface = paintLines(layout, text);
  painted.offsetX = layout.minX;
  painted.offsetY = layout.minY;
  return painted;
}

TextRenderer::Label TextRenderer::render(const TextDraw& t) {
  Label label;
  const Painted painted = paint(t);
  if (!painted.surface) return label;
  label.texture = SDL_CreateTextureFromSurface(renderer_, painted.surface);
  if (label.texture) SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
  label.offsetX = painted.offsetX;
  label.offsetY = painted.offsetY;
  label.width = painted.surface->w;
  label.height = painted.surface->h;
  SDL_FreeSurface(painted.surface);
  ++renders_;
  return label;
}

void TextRenderer::draw(const TextDraw& t) {
  if (!ttfReady_ || t.text.empty() || t.color.a <= 0 || t.fontSize <= 0) return;
  std::string key = labelKey(t);
  auto it = labels_.find(key);
  if (it == labels_.end()) it = labels_.emplace(std::move(key), render(t)).first;
  Label& label = it->second;
  label.lastUsedFrame = frame_;
  if (!label.texture) return;
  SDL_SetTextureAlphaMod(label.texture, static_cast<Uint8>(std::lround(clamp01(t.color.a) * 255)));
  // Whole pixels: a label drawn between pixels would be resampled and look blurred.
  SDL_Rect dst{static_cast<int>(std::lround(t.box.x)) + label.offsetX,
               static_cast<int>(std::lround(t.box.y)) + label.offsetY, label.width, label.height};
  SDL_RenderCopy(renderer_, label.texture, nullptr, &dst);
}

void TextRenderer::endFrame() {
  // Fonts beyond kMaxFonts, the least recently used first; never one this frame used. A
  // failed one stays, so its failure is logged once.
  while (fonts_.size() > kMaxFonts) {
    auto oldest = fonts_.end();
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
      if (it->second.font && it->second.lastUsedFrame < frame_ &&
          (oldest == fonts_.end() || it->second.lastUsedFrame < oldest->second.lastUsedFrame))
        oldest = it;
    if (oldest == fonts_.end()) break;
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
  ++frame_;
  bool overFull = labels_.size() > kMaxLabels;
  for (auto it = labels_.begin(); it != labels_.end();) {
    uint64_t age = frame_ - it->second.lastUsedFrame;
    if (age > kLabelFramesKept || (overFull && age > 1)) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = labels_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
