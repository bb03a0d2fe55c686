#include "engine/core/assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef UPDRAFT_SOURCE_ASSETS
#define UPDRAFT_SOURCE_ASSETS "assets"
#endif
#ifndef UPDRAFT_FONT_DIR
#define UPDRAFT_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace engine::assets {
namespace {
std::string& rootRef() {
  static std::string r = UPDRAFT_SOURCE_ASSETS;
  return r;
}
}  // namespace

const std::string& root() { return rootRef(); }
void setRoot(const std::string& dir) { rootRef() = dir; }
std::string path(const std::string& relative) { return rootRef() + "/" + relative; }
std::string fontDir() { return UPDRAFT_FONT_DIR; }

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

std::string soundPath(const std::string& name) {
  const std::string wav = path("sounds/" + name + ".wav");
  if (std::filesystem::exists(wav)) return wav;
  const std::string ogg = path("sounds/" + name + ".ogg");
  return std::filesystem::exists(ogg) ? ogg : wav;
}

}  // namespace engine::assets
