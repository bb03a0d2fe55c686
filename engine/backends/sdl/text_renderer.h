#pragma once
// Labels for the SDL backend, on SDL2_ttf with DejaVu Sans. A label's rich text is laid out
// into lines (wrapped on word boundaries at the box width when asked, breaking at "\n"),
// aligned in its box, and rendered to ONE texture that is kept while the label stays the same:
// moving a label or fading it (alpha) costs nothing; changing its text, size, colour or
// layout renders it again. Labels not drawn for a while are dropped.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/platform/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class TextRenderer {
 public:
  explicit TextRenderer(SDL_Renderer* renderer);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  bool ready() const { return ttfReady_; }
  void draw(const TextDraw& text);
  // Ends a frame: drops labels that have not been drawn for a while.
  void endFrame();

  // The label laid out exactly as draw() lays it out, painted on a transparent ARGB8888 surface
  // that the caller frees: its pixels are the glyphs in their run colours, its alpha their
  // coverage (what a layout check measures). Null surface when nothing would show. The offset
  // is the surface's top-left from the box's top-left, in pixels.
  struct Painted {
    SDL_Surface* surface = nullptr;
    int offsetX = 0, offsetY = 0;
  };
  Painted paint(const TextDraw& text);

  size_t cachedLabels() const { return labels_.size(); }
  size_t fontCount() const { return fonts_.size(); }
  int renders() const { return renders_; }  // labels rendered since start (for tests)

 private:
  struct Label {
    SDL_Texture* texture = nullptr;  // null for a label with nothing to show
    int offsetX = 0, offsetY = 0;    // texture's top-left relative to the box's
    int width = 0, height = 0;
    uint64_t lastUsedFrame = 0;
  };
  TTF_Font* font(bool bold, int pixels);
  Label render(const TextDraw& text);

  SDL_Renderer* renderer_;
  bool ttfReady_ = false;
  struct OpenFont {
    TTF_Font* font = nullptr;  // null: could not open (logged once)
    uint64_t lastUsedFrame = 0;
  };
  // Each size is a font of its own; a label growing or shrinking goes through many, so the
  // least recently used are closed beyond a few (a closed one opens again when asked for).
  std::map<std::pair<bool, int>, OpenFont> fonts_;
  std::unordered_map<std::string, Label> labels_;
  uint64_t frame_ = 0;
  int renders_ = 0;
};

}  // namespace engine
