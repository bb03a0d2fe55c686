#pragma once
// What the drawing benchmarks share: the off-screen software renderer (the slowest renderer
// the game may get), and a scope that keeps the log quiet and, when asked, points the assets
// at another folder for one benchmark, both put back when it ends (early returns included).

#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/backends/sdl/sdl_platform.h"

namespace bench {

inline std::unique_ptr<engine::Platform> offscreenPlatform() {
  engine::SdlOptions options;
  options.offscreen = true;
  options.audio = false;
  return engine::createSdlPlatform(options);
}

class QuietScope {
 public:
  explicit QuietScope(const std::string& assetsRoot = {}) : oldRoot_(engine::assets::root()) {
    if (!assetsRoot.empty()) engine::assets::setRoot(assetsRoot);
    engine::log::setQuiet(true);
  }
  ~QuietScope() {
    engine::assets::setRoot(oldRoot_);
    engine::log::setQuiet(false);
  }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  std::string oldRoot_;
};

}  // namespace bench
