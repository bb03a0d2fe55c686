#pragma once
// Sprite textures for the SDL backend. An SVG sprite is rasterised at the pixel size it is
// drawn at (so it stays sharp at any window size) and cached per (name, width, height); the
// least recently used textures go once the cache is full. A PNG sprite (used when there is no
// SVG) is loaded once and scaled. A missing sprite is logged once per name.
// The same cache holds the backend's own generated SVGs (white shapes that are tinted when
// drawn), so circles and rounded rectangles get the rasteriser's anti-aliasing too.

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// SVG text to pixels at width x height; null when it cannot be read. Safe on any thread (SDL
// keeps its error text per thread, the rasteriser keeps no state between calls). The cache's
// own way in; the SVG fuzz target goes through it too.
SDL_Surface* svgToSurface(const std::string& svg, int width, int height);

class SpriteCache {
 public:
  // `smoothScaling`: sample textures linearly when scaled or turned. The software renderer
  // gets nearest sampling: measured on it, rotated sprites come out pixel-identical either
  // way, and nearest takes half the time.
  SpriteCache(SDL_Renderer* renderer, bool smoothScaling, size_t maxTextures = 512)
      : renderer_(renderer), smoothScaling_(smoothScaling), maxTextures_(maxTextures) {}
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // The texture for `name` drawn at width x height pixels, or null when the sprite is missing.
  // The texture stays valid until the next call (which may evict it).
  SDL_Texture* texture(const std::string& name, int width, int height);

  // Rasterises now every picture of `wants` that is not cached yet, the SVGs on two threads
  // (the largest first): a scene's pictures at its load. Afterwards texture() finds them.
  struct Want {
    std::string name;
    int width, height;
  };
  void prepare(const std::vector<Want>& wants);

  // The sprite drawn width x height, flipped when `flipX`, then turned `angleDegrees`
  // counter-clockwise (to the nearest degree), rasterised that way: as smooth as an upright
  // sprite, and a plain copy to draw (centred on the sprite's centre; the texture is the turned
  // picture's bounding box). Null when the sprite has no SVG. Meant for the software renderer,
  // whose own rotation is slow and ragged. Rasterising costs more than SDL's rotation, so only
  // a few new turned pictures are made per frame; past that it returns null too (the caller
  // then rotates the upright texture), which bounds the cost of many sprites that keep spinning.
  SDL_Texture* turnedTexture(const std::string& name, int width, int height, float angleDegrees, bool flipX);
  // Starts a frame's budget of new turned pictures (no limit for a screenshot).
  void beginFrame(bool unlimited = false) {
    turnedThisFrame_ = 0;
    turnedUnlimited_ = unlimited;
  }

  // A texture rasterised from SVG text made by `makeSvg` (called only on a cache miss), cached
  // under `key`, which must tell apart every different picture.
  template <class MakeSvg>
  SDL_Texture* generated(const std::string& key, int width, int height, MakeSvg makeSvg) {
    if (SDL_Texture* t = find(key)) return t;
    return insert(key, rasteriseSvg(makeSvg(), key, width, height));
  }

  size_t size() const { return textures_.size(); }

 private:
  struct Entry {
    SDL_Texture* texture;
    std::list<std::string>::iterator lruPos;
  };
  enum class Source { Missing, Svg, Png };
  struct SourceFile {
    Source kind = Source::Missing;
    std::string svgText;  // kept in memory: re-rasterising after a resize needs no disk read
  };
  const SourceFile& source(const std::string& name);
  SDL_Texture* rasterise(const std::string& name, const SourceFile& src, int width, int height);
  SDL_Texture* rasteriseSvg(const std::string& svg, const std::string& what, int width, int height);
  std::string keyOf(const std::string& name, const SourceFile& src, int width, int height) const;
  SDL_Texture* find(const std::string& key);  // marks it most recently used
  SDL_Texture* insert(const std::string& key, SDL_Texture* texture);
  void evictBeyondLimit();

  SDL_Texture* prepare(SDL_Texture* texture) const;  // blend and scale modes

  SDL_Renderer* renderer_;
  bool smoothScaling_;
  size_t maxTextures_;
  int turnedThisFrame_ = 0;
  bool turnedUnlimited_ = false;
  std::unordered_map<std::string, SourceFile> sources_;
  std::unordered_map<std::string, Entry> textures_;  // key: name + size (PNG: name only)
  std::list<std::string> lru_;                       // most recently used first
};

}  // namespace engine
