#include "engine/backends/sdl/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cmath>
#include <filesystem>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/backends/sdl/svg_fit.h"

namespace engine {
namespace {

bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Rasterising an enormous sprite would eat memory for nothing: a screen is smaller.
constexpr int kMaxRasterSide = 4096;

// Measured on the software renderer: rasterising a 60-pixel sprite takes ~0.25 ms, SDL's
// rotation of a cached one as it draws it ~0.07 ms, a plain copy ~0.01 ms. So a sprite is
// rasterised once per size (its sizes at rest exactly, the others by buckets) and turned as it
// is drawn.
// Sizes other than its first a sprite is asked for that are followed, to find the steady ones.
constexpr size_t kRecentSizes = 8;

constexpr uint64_t sizeKey(int width, int height) {
  return static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32 | static_cast<uint32_t>(height);
}

}  // namespace

SpriteCache::~SpriteCache() {
  for (auto& [key, e] : textures_)
    if (e.picture.texture) SDL_DestroyTexture(e.picture.texture);
}

SpriteCache::SourceFile& SpriteCache::source(const std::string& name) {
  auto it = sources_.find(name);
  if (it != sources_.end()) return it->second;
  SourceFile src;
  std::string svg = assets::path("sprites/" + name + ".svg");
  std::string png = assets::path("sprites/" + name + ".png");
  const bool svgThere = fileExists(svg);
  // Text without an <svg element is not handed to the rasteriser at all: SDL_image leaks a
  // little on every file it fails to parse.
  if (svgThere && assets::readFile(svg, src.svgText) && src.svgText.find("<svg") != std::string::npos) {
    src.kind = Source::Svg;
  } else if (svgThere) {
    // An empty, unreadable or garbled file is somebody's broken install, not a crash.
    src.svgText.clear();
    log::warn("sprite " + svg + " is empty, unreadable or not an SVG; drawing a placeholder");
  } else if (fileExists(png)) {
    src.kind = Source::Png;
  } else {
    log::warn("sprite '" + name + "' not found (looked for " + svg + " and " + png +
              "); drawing a placeholder");
  }
  return sources_.emplace(name, std::move(src)).first->second;
}

namespace {
// SDL_image keeps the picture it parsed when the picture has no size (a malformed SVG). The
// sanitizer builds let that leak through by this function's caller, svgToSurface
// (app/sanitizer_suppressions.h): the stack of an allocation made inside SDL_image, which
// keeps no frame pointers, goes on at the caller of the function that called it, so this
// call stays a call of its own.
[[gnu::noinline]] SDL_Surface* loadSvg(SDL_RWops* rw, int width, int height) {
  return IMG_LoadSizedSVG_RW(rw, width, height);
}
}  // namespace

SDL_Surface* svgToSurface(const std::string& svg, int width, int height) {
  // SDL gives no stream for an empty buffer, and the rasteriser must never get a null one.
  SDL_RWops* rw = svg.empty() ? nullptr : SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* surface = rw ? loadSvg(rw, width, height) : nullptr;
  if (rw) SDL_RWclose(rw);
  return surface;
}

SDL_Surface* SpriteCache::rasteriseSvg(const std::string& svg, const std::string& what, int width, int height) {
  SDL_Surface* surface = svgToSurface(svg, width, height);
  if (!surface) log::warn("sprite " + what + " cannot be rasterised (" + IMG_GetError() + ")");
  return surface;
}

SDL_Surface* SpriteCache::rasterise(const std::string& name, const SourceFile& src, int width, int height) {
  SDL_Surface* surface = nullptr;
  if (src.kind == Source::Svg) {
    surface = rasteriseSvg(stretchSvgTo(src.svgText, width, height), assets::path("sprites/" + name + ".svg"),
                           width, height);
  } else {
    std::string file = assets::path("sprites/" + name + ".png");
    surface = IMG_Load(file.c_str());
    if (!surface) log::warn("sprite " + file + " cannot be read (" + IMG_GetError() + "); drawing a placeholder");
  }
  if (!surface) sources_[name].kind = Source::Missing;  // logged once; a placeholder from now on
  return surface;
}

bool SpriteCache::steadySize(SourceFile& src, int width, int height) {
  const uint64_t size = sizeKey(width, height);
  if (std::find(src.firstSizes.begin(), src.firstSizes.end(), size) != src.firstSizes.end()) return true;
  if (src.firstSizes.size() < static_cast<size_t>(kExactSizes)) {
    src.firstSizes.push_back(size);
    return true;
  }
  auto seen = std::find_if(src.recent.begin(), src.recent.end(), [&](const SizeSeen& s) { return s.size == size; });
  if (seen == src.recent.end()) {
    if (src.recent.size() < kRecentSizes) {
      seen = src.recent.insert(src.recent.end(), SizeSeen{size, frame_, 0});
    } else {  // in the place of the one asked for longest ago
      seen = std::min_element(src.recent.begin(), src.recent.end(),
                              [](const SizeSeen& a, const SizeSeen& b) { return a.lastFrame < b.lastFrame; });
      *seen = SizeSeen{size, frame_, 0};
    }
  }
  if (seen->frames == 0 || seen->lastFrame + 1 < frame_) seen->frames = 1;  // new, or a frame missed
  else if (seen->lastFrame + 1 == frame_) ++seen->frames;
  seen->lastFrame = frame_;
  return seen->frames >= kSteadyFrames;
}

void SpriteCache::bucketFor(int& width, int& height) {
  const int longer = std::max(width, height), shorter = std::min(width, height);
  if (longer <= kExactSide) return;
  // The ladder kExactSide * 2^(k/8), each step rounded up, k the least that holds `longer`.
  int k = static_cast<int>(std::ceil(8 * std::log2(static_cast<double>(longer) / kExactSide)));
  int step = static_cast<int>(std::ceil(kExactSide * std::exp2(k / 8.0)));
  while (step < longer) step = static_cast<int>(std::ceil(kExactSide * std::exp2(++k / 8.0)));
  const int other = std::max(shorter, static_cast<int>(std::lround(static_cast<double>(shorter) * step / longer)));
  (width >= height ? width : height) = step;
  (width >= height ? height : width) = other;
}

const SpritePicture* SpriteCache::find(const std::string& key) {
  auto it = textures_.find(key);
  if (it == textures_.end()) return nullptr;
  lru_.splice(lru_.begin(), lru_, it->second.lruPos);
  return &it->second.picture;
}

namespace {

// What drawing the picture of `s` (ARGB8888) may leave out: see SpritePicture.
void readContent(const SDL_Surface& s, SpritePicture& pic) {
  int x0 = s.w, y0 = s.h, x1 = -1, y1 = -1;
  bool rowsUniform = true;
  std::vector<Uint32> rows(static_cast<size_t>(s.h));
  for (int y = 0; y < s.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
    // A clear pixel is clear whatever colour it keeps.
    auto colourAt = [&](int x) { return (row[x] >> 24) == 0 ? 0u : row[x]; };
    const Uint32 first = colourAt(0);
    rows[static_cast<size_t>(y)] = first;
    for (int x = 0; x < s.w; ++x) {
      const Uint32 c = colourAt(x);
      if (c != first) rowsUniform = false;
      if (c == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) {
    pic.content = {0, 0, 0, 0};
  } else {  // a pixel of margin, so a scaled or turned copy still blends its edge into clear
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(s.w - 1, x1 + 1), y1 = std::min(s.h - 1, y1 + 1);
    pic.content = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }
  if (rowsUniform) pic.rowColours = std::move(rows);
}

}  // namespace

size_t SpriteCache::pixelsOf(const SpritePicture& p) {
  return p.texture ? static_cast<size_t>(p.width) * static_cast<size_t>(p.height) : p.rowColours.size();
}

SDL_Texture* SpriteCache::textureOf(const SpritePicture& pic) {
  if (pic.texture || pic.rowColours.empty()) return pic.texture;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pic.width, pic.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    std::fill(row, row + s->w, pic.rowColours[static_cast<size_t>(y)]);
  }
  const size_t before = pixelsOf(pic);
  pic.texture = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!pic.texture) return nullptr;
  SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(pic.texture, SDL_ScaleModeLinear);
  pixels_ += pixelsOf(pic) - before;
  return pic.texture;
}

const SpritePicture* SpriteCache::insert(const std::string& key, SDL_Surface* surface, bool exact) {
  if (!surface) return nullptr;
  SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? surface
                          : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb != surface) SDL_FreeSurface(surface);
  if (!argb) return nullptr;
  SpritePicture pic;
  pic.exact = exact;
  pic.width = argb->w;
  pic.height = argb->h;
  if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
  readContent(*argb, pic);
  if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
  if (pic.rowColours.empty()) {
    pic.texture = SDL_CreateTextureFromSurface(renderer_, argb);
    if (pic.texture) {
      SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(pic.texture, SDL_ScaleModeLinear);  // smooth when scaled or turned
    }
  }
  SDL_FreeSurface(argb);
  if (!pic.texture && pic.rowColours.empty()) return nullptr;
  lru_.push_front(key);
  auto it = textures_.emplace(key, Entry{std::move(pic), lru_.begin()}).first;
  pixels_ += pixelsOf(it->second.picture);
  evictBeyondLimit();
  // The newest is never evicted (see evictBeyondLimit), so `it` still stands.
  return &it->second.picture;
}

std::string SpriteCache::keyOf(const std::string& name, const SourceFile& src, int width, int height, bool exact) const {
  if (src.kind == Source::Png) return name;
  return name + (exact ? '@' : '#') + std::to_string(width) + 'x' + std::to_string(height);
}

const SpritePicture* SpriteCache::picture(const std::string& name, int width, int height) {
  SourceFile& src = source(name);
  if (src.kind == Source::Missing) return nullptr;
  width = std::clamp(width, 1, kMaxRasterSide);
  height = std::clamp(height, 1, kMaxRasterSide);
  if (src.kind == Source::Png) {
    if (const SpritePicture* p = find(name)) return p;
    return insert(name, rasterise(name, src, width, height), false);
  }
  const std::string exactKey = keyOf(name, src, width, height, true);
  const bool steady = steadySize(src, width, height);
  if (const SpritePicture* p = find(exactKey)) return p;
  if (steady) return insert(exactKey, rasterise(name, src, width, height), true);
  bucketFor(width, height);
  width = std::min(width, kMaxRasterSide);
  height = std::min(height, kMaxRasterSide);
  const std::string key = keyOf(name, src, width, height, false);
  if (const SpritePicture* p = find(key)) return p;
  return insert(key, rasterise(name, src, width, height), false);
}

void SpriteCache::prepare(const std::vector<Want>& wants) {
  struct Job {
    std::string name, key, svg;
    int width, height;
    SDL_Surface* surface = nullptr;
  };
  std::vector<Job> jobs;
  std::unordered_set<std::string> queued;
  for (const Want& w : wants) {
    SourceFile& src = source(w.name);  // files are read here, on this thread
    if (src.kind == Source::Missing) continue;
    int width = std::clamp(w.width, 1, kMaxRasterSide), height = std::clamp(w.height, 1, kMaxRasterSide);
    // The sizes a scene draws its pictures at are their sizes at rest: exact ones.
    const std::string key = keyOf(w.name, src, width, height, true);
    if (textures_.count(key) || !queued.insert(key).second) continue;
    if (src.kind == Source::Png) {
      insert(key, rasterise(w.name, src, width, height), false);  // a file load: nothing to share out
      continue;
    }
    jobs.push_back({w.name, key, stretchSvgTo(src.svgText, width, height), width, height});
  }
  // Largest first, so the two threads end together; the textures are made on this thread.
  std::sort(jobs.begin(), jobs.end(),
            [](const Job& a, const Job& b) { return a.width * a.height > b.width * b.height; });
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i; (i = next++) < jobs.size();) jobs[i].surface = svgToSurface(jobs[i].svg, jobs[i].width, jobs[i].height);
  };
  std::thread helper;
  if (jobs.size() > 1 && std::thread::hardware_concurrency() > 1) helper = std::thread(work);
  work();
  if (helper.joinable()) helper.join();
  for (Job& j : jobs) {
    if (!j.surface) {
      log::warn("sprite " + assets::path("sprites/" + j.name + ".svg") + " cannot be rasterised; drawing a placeholder");
      sources_[j.name].kind = Source::Missing;
      continue;
    }
    insert(j.key, j.surface, true);
  }
}

void SpriteCache::evictBeyondLimit() {
  while (pixels_ > maxPixels_ && lru_.size() > 1) {
    auto it = textures_.find(lru_.back());
    if (it->second.picture.texture) SDL_DestroyTexture(it->second.picture.texture);
    pixels_ -= pixelsOf(it->second.picture);
    textures_.erase(it);
    lru_.pop_back();
  }
}

}  // namespace engine
