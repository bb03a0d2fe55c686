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

// Measured on the software renderer: rasterising a turned 60-pixel sprite takes ~0.25 ms,
// SDL's rotation of the upright one ~0.07 ms; a copy of a cached picture ~0.01 ms.
constexpr int kTurnedPicturesPerFrame = 8;

}  // namespace

SpriteCache::~SpriteCache() {
  for (auto& [key, e] : textures_) SDL_DestroyTexture(e.texture);
}

const SpriteCache::SourceFile& SpriteCache::source(const std::string& name) {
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

SDL_Texture* SpriteCache::rasteriseSvg(const std::string& svg, const std::string& what, int width, int height) {
  SDL_Surface* surface = svgToSurface(svg, width, height);
  if (!surface) {
    log::warn("sprite " + what + " cannot be rasterised (" + IMG_GetError() + ")");
    return nullptr;
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  return prepare(tex);
}

SDL_Texture* SpriteCache::rasterise(const std::string& name, const SourceFile& src, int width, int height) {
  SDL_Texture* tex = nullptr;
  if (src.kind == Source::Svg) {
    tex = rasteriseSvg(stretchSvgTo(src.svgText, width, height), assets::path("sprites/" + name + ".svg"),
                       width, height);
  } else {
    std::string file = assets::path("sprites/" + name + ".png");
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (!surface) {
      log::warn("sprite " + file + " cannot be read (" + IMG_GetError() + "); drawing a placeholder");
    } else {
      tex = prepare(SDL_CreateTextureFromSurface(renderer_, surface));
      SDL_FreeSurface(surface);
    }
  }
  if (!tex) sources_[name].kind = Source::Missing;  // logged once; a placeholder from now on
  return tex;
}

SDL_Texture* SpriteCache::prepare(SDL_Texture* tex) const {
  if (tex) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, smoothScaling_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  return tex;
}

SDL_Texture* SpriteCache::find(const std::string& key) {
  auto it = textures_.find(key);
  if (it == textures_.end()) return nullptr;
  lru_.splice(lru_.begin(), lru_, it->second.lruPos);
  return it->second.texture;
}

SDL_Texture* SpriteCache::insert(const std::string& key, SDL_Texture* tex) {
  if (!tex) return nullptr;
  lru_.push_front(key);
  textures_.emplace(key, Entry{tex, lru_.begin()});
  evictBeyondLimit();
  return tex;
}

std::string SpriteCache::keyOf(const std::string& name, const SourceFile& src, int width, int height) const {
  return src.kind == Source::Png ? name : name + '@' + std::to_string(width) + 'x' + std::to_string(height);
}

SDL_Texture* SpriteCache::texture(const std::string& name, int width, int height) {
  const SourceFile& src = source(name);
  if (src.kind == Source::Missing) return nullptr;
  width = std::clamp(width, 1, kMaxRasterSide);
  height = std::clamp(height, 1, kMaxRasterSide);
  const std::string key = keyOf(name, src, width, height);
  if (SDL_Texture* tex = find(key)) return tex;
  return insert(key, rasterise(name, src, width, height));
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
    const SourceFile& src = source(w.name);  // files are read here, on this thread
    if (src.kind == Source::Missing) continue;
    const int width = std::clamp(w.width, 1, kMaxRasterSide), height = std::clamp(w.height, 1, kMaxRasterSide);
    const std::string key = keyOf(w.name, src, width, height);
    if (textures_.count(key) || !queued.insert(key).second) continue;
    if (src.kind == Source::Png) {
      insert(key, rasterise(w.name, src, width, height));  // a file load: nothing to share out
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
    SDL_Texture* tex = prepare(SDL_CreateTextureFromSurface(renderer_, j.surface));
    SDL_FreeSurface(j.surface);
    insert(j.key, tex);
  }
}

SDL_Texture* SpriteCache::turnedTexture(const std::string& name, int width, int height, float angleDegrees,
                                        bool flipX) {
  const SourceFile& src = source(name);
  if (src.kind != Source::Svg) return nullptr;
  width = std::clamp(width, 1, kMaxRasterSide);
  height = std::clamp(height, 1, kMaxRasterSide);
  int degrees = static_cast<int>(std::lround(angleDegrees)) % 360;
  if (degrees < 0) degrees += 360;
  std::string key = name + '@' + std::to_string(width) + 'x' + std::to_string(height) + 'r' +
                    std::to_string(degrees) + (flipX ? "f" : "");
  if (SDL_Texture* tex = find(key)) return tex;
  if (!turnedUnlimited_ && turnedThisFrame_ >= kTurnedPicturesPerFrame) return nullptr;
  ++turnedThisFrame_;
  int turnedW = 0, turnedH = 0;
  std::string svg = turnSvgTo(src.svgText, width, height, static_cast<float>(degrees), flipX, turnedW, turnedH);
  if (svg.empty()) return nullptr;
  return insert(key, rasteriseSvg(svg, assets::path("sprites/" + name + ".svg"), turnedW, turnedH));
}

void SpriteCache::evictBeyondLimit() {
  while (textures_.size() > maxTextures_ && lru_.size() > 1) {
    auto it = textures_.find(lru_.back());
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
    lru_.pop_back();
  }
}

}  // namespace engine
