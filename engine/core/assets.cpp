#include "engine/core/assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef UPDRAFT_INSTALL_DATADIR
#define UPDRAFT_INSTALL_DATADIR "/usr/local/share/updraft"
#endif
#ifndef UPDRAFT_SYSTEM_FONT_DIR
#define UPDRAFT_SYSTEM_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace engine::assets {
namespace fs = std::filesystem;

namespace {

bool isDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::string findDataDir() {
  for (const std::string& dir : dataDirCandidates(executablePath()))
    if (isDir(fs::path(dir) / "assets")) return dir;
  return {};
}

std::string& rootRef() {
  // With no data folder found, the first candidate is named, so messages say where we looked.
  static std::string r = [] {
    const std::string& data = dataDir();
    if (!data.empty()) return (fs::path(data) / "assets").string();
    const auto tried = dataDirCandidates(executablePath());
    return tried.empty() ? std::string("assets") : (fs::path(tried.front()) / "assets").string();
  }();
  return r;
}

}  // namespace

std::string executablePath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::vector<std::string> dataDirCandidates(const std::string& exe) {
  std::vector<std::string> out;
  if (!exe.empty()) {
    const fs::path dir = fs::path(exe).parent_path();
    out.push_back((dir / "share" / "updraft").string());
    out.push_back((dir.parent_path() / "share" / "updraft").lexically_normal().string());
  }
  out.push_back(UPDRAFT_INSTALL_DATADIR);
  return out;
}

const std::string& dataDir() {
  static const std::string d = findDataDir();
  return d;
}

const std::string& root() { return rootRef(); }
void setRoot(const std::string& dir) { rootRef() = dir; }
std::string path(const std::string& relative) { return rootRef() + "/" + relative; }

std::string fontDir() {
  const std::string& data = dataDir();
  if (!data.empty() && isDir(fs::path(data) / "fonts")) return (fs::path(data) / "fonts").string();
  return UPDRAFT_SYSTEM_FONT_DIR;
}

bool readFile(const std::string& path, std::string& out) {
  if (isDir(path)) return false;  // a folder opens on some systems, and reads as nothing
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// A name from data may be one no file can have (too long for a file name): it names no file,
// and never throws.
std::string soundPath(const std::string& name) {
  std::error_code ec;
  const std::string ogg = path("sounds/" + name + ".ogg");
  if (fs::exists(ogg, ec)) return ogg;
  const std::string wav = path("sounds/" + name + ".wav");
  return fs::exists(wav, ec) ? wav : ogg;
}

}  // namespace engine::assets
