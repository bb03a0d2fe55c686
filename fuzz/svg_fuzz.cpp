// libFuzzer target: a sprite's SVG on its way to pixels, as the SDL backend takes it: text
// without an <svg element is turned away, the rest is fitted to a size (stretchSvgTo) and
// rasterised by SDL_image, at a wide and a tall shape. (A turning sprite is turned by the
// renderer from the same raster, so no turned SVG text is ever made.)
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/sanitizer_suppressions.h"
#include "engine/backends/sdl/sprite_cache.h"
#include "engine/backends/sdl/svg_fit.h"
#include "fuzz/fuzz_checks.h"

namespace {

void rasterise(const std::string& svg, int width, int height) {
  if (SDL_Surface* s = engine::svgToSurface(svg, width, height)) {
    if (s->w <= 0 || s->h <= 0 || s->w > 4 * width || s->h > 4 * height) fuzz::fail("a picture of the wrong size");
    SDL_FreeSurface(s);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find("<svg") == std::string::npos) return 0;  // the cache never rasterises it
  constexpr int kSide = 24;
  rasterise(engine::stretchSvgTo(text, kSide, kSide / 2), kSide, kSide / 2);
  rasterise(engine::stretchSvgTo(text, kSide / 3, kSide), kSide / 3, kSide);
  return 0;
}
