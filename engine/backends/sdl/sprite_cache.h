#pragma once
// Sprite textures for the SDL backend. An SVG sprite is rasterised at the pixel size it is
// drawn at, so it stays sharp at any window size: exactly for a sprite at rest (its first few
// sizes, a scene's sizes at load, and any size it keeps for a few frames), copied one to one;
// otherwise at a size bucket, the step of a ladder (2^(1/8) apart) at or above the size asked
// for, which the renderer scales down (a sprite pulsing or popping in goes through a few
// buckets, not a picture per pixel of size). The renderer turns and flips them (SDL_RenderCopyEx), so a spinning sprite costs no
// new picture at all. Textures are kept up to a budget of pixels, the least recently used
// going first: memory stays flat however long the game runs. A PNG sprite (used when there is
// no SVG) is loaded once and scaled. A missing sprite is logged once per name.
// The same cache holds the backend's own generated SVGs (white shapes that are tinted when
// drawn), so circles and rounded rectangles get the rasteriser's anti-aliasing too.

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SDL.h>

namespace engine {

// SVG text to pixels at width x height; null when it cannot be read. Safe on any thread (SDL
// keeps its error text per thread, the rasteriser keeps no state between calls). The cache's
// own way in; the SVG fuzz target goes through it too.
SDL_Surface* svgToSurface(const std::string& svg, int width, int height);

// A rasterised picture, and what drawing it may leave out: the part of it with anything in
// it, and, when each of its rows is one colour (a flat colour, a vertical gradient), those
// colours, so it can be filled row by row instead of blended pixel by pixel.
struct SpritePicture {
  // Null for a picture of one colour per row until something needs it (SpriteCache::textureOf):
  // filled row by row, it needs none.
  mutable SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  bool exact = false;   // rasterised at the size asked for, else at a bucket's, to be scaled
  SDL_Rect content{};   // the texture's pixels with alpha above 0, one pixel of margin kept
  std::vector<Uint32> rowColours;  // each row's one colour (ARGB8888), or empty
};

class SpriteCache {
 public:
  // Textures are sampled linearly when scaled or turned. `maxPixels`: the budget of kept
  // texture pixels (4 bytes each).
  explicit SpriteCache(SDL_Renderer* renderer, size_t maxPixels = kDefaultMaxPixels)
      : renderer_(renderer), maxPixels_(maxPixels) {}
  SpriteCache(SDL_Renderer*, bool) = delete;  // a budget, not the old smooth-scaling flag
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  static constexpr size_t kDefaultMaxPixels = 3u << 20;  // 12 MB of textures
  // Sizes a sprite is rasterised at exactly whenever they come, its first ones.
  static constexpr int kExactSizes = 2;
  // Frames running a size must be asked for before it is rasterised exactly: a sprite at
  // rest gets there at once, one growing or pulsing stays on its buckets.
  static constexpr int kSteadyFrames = 3;
  // The ladder of buckets, by a picture's longer side: every side up to kExactSide is a step.
  static constexpr int kExactSide = 24;

  // The picture for `name` to draw at width x height pixels, or null when the sprite is
  // missing. It stays valid until the next call (which may evict it).
  const SpritePicture* picture(const std::string& name, int width, int height);
  SDL_Texture* texture(const std::string& name, int width, int height) {
    const SpritePicture* p = picture(name, width, height);
    return p ? textureOf(*p) : nullptr;
  }
  // The picture's texture, made now from its rows if it had none.
  SDL_Texture* textureOf(const SpritePicture& picture);
  // The bucket for a width x height picture: the ladder's step at or above its longer side,
  // the other side in proportion (never below the size asked for).
  static void bucketFor(int& width, int& height);
  // A new frame: sizes asked for again from here on have lasted one frame more.
  void beginFrame() { ++frame_; }

  // Rasterises now every picture of `wants` that is not cached yet, the SVGs on two threads
  // (the largest first): a scene's pictures at its load, at their sizes at rest, exactly.
  // Afterwards picture() finds them.
  struct Want {
    std::string name;
    int width, height;
  };
  void prepare(const std::vector<Want>& wants);

  // A picture of a shape of width x height rasterised from SVG text made by
  // `makeSvg(pictureWidth, pictureHeight)` (called only on a cache miss), sized as a sprite's
  // are: exactly while its size holds, a bucket's while it changes. `shape` tells apart every
  // different picture at one size, `family` every different picture up to its scale.
  template <class MakeSvg>
  const SpritePicture* generated(const std::string& shape, const std::string& family, int width, int height,
                                 MakeSvg makeSvg) {
    const bool steady = steadySize(shapeSizes_[family], width, height);
    const std::string exactKey = '\x01' + shape + '@' + std::to_string(width) + 'x' + std::to_string(height);
    if (const SpritePicture* p = find(exactKey)) return p;
    if (steady) return insert(exactKey, rasteriseSvg(makeSvg(width, height), shape, width, height), true);
    int w = width, h = height;
    bucketFor(w, h);
    const std::string key = '\x01' + family + '#' + std::to_string(w) + 'x' + std::to_string(h);
    if (const SpritePicture* p = find(key)) return p;
    return insert(key, rasteriseSvg(makeSvg(w, h), family, w, h), false);
  }

  size_t size() const { return textures_.size(); }
  size_t pixels() const { return pixels_; }

 private:
  struct Entry {
    SpritePicture picture;
    std::list<std::string>::iterator lruPos;
  };
  // What a picture counts against the budget: its texture's pixels, or its rows without one.
  static size_t pixelsOf(const SpritePicture& p);
  enum class Source { Missing, Svg, Png };
  struct SizeSeen {
    uint64_t size = 0;  // width << 32 | height
    uint64_t lastFrame = 0;
    int frames = 0;     // frames running it was asked for, up to lastFrame
  };
  struct SourceFile {
    Source kind = Source::Missing;
    std::string svgText;  // kept in memory: re-rasterising after a resize needs no disk read
    std::vector<uint64_t> firstSizes;  // up to kExactSizes
    std::vector<SizeSeen> recent;      // the last few other sizes asked for
  };
  // Whether `width` x `height` is to be rasterised exactly: one of the sprite's first sizes,
  // or one asked for kSteadyFrames frames running.
  bool steadySize(SourceFile& src, int width, int height);
  SourceFile& source(const std::string& name);
  SDL_Surface* rasterise(const std::string& name, const SourceFile& src, int width, int height);
  SDL_Surface* rasteriseSvg(const std::string& svg, const std::string& what, int width, int height);
  std::string keyOf(const std::string& name, const SourceFile& src, int width, int height, bool exact) const;
  const SpritePicture* find(const std::string& key);  // marks it most recently used
  // Makes the picture of `surface` (which it frees) and keeps it under `key`.
  const SpritePicture* insert(const std::string& key, SDL_Surface* surface, bool exact);
  void evictBeyondLimit();

  SDL_Renderer* renderer_;
  size_t maxPixels_;
  size_t pixels_ = 0;  // of the textures kept
  uint64_t frame_ = 1;
  std::unordered_map<std::string, SourceFile> sources_;
  std::unordered_map<std::string, SourceFile> shapeSizes_;  // the generated shapes' sizes, by family
  std::unordered_map<std::string, Entry> textures_;  // key: name + size (PNG: name only)
  std::list<std::string> lru_;                       // most recently used first
};

}  // namespace engine
