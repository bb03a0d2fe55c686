// libFuzzer target: the scene and template loader, on the game's own component types. An
// input is one or more JSON documents, each after a line "---" but the first: the first is a
// scene (and a template made from it), the others are the template files fz1, fz2, ... in the
// assets folder, so templates can name one another (as instances, or in fields) across files.
// Bad data fails the load with a message of a line; nothing of a failed load reaches the world.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sanitizer_suppressions.h"
#include "engine/backends/headless/headless_platform.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/scene_loader.h"
#include "fuzz/fuzz_checks.h"
#include "game/register_game.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr size_t kMostTemplates = 4000;

// An assets folder of the game's sprites, sounds and templates (as links), where the input's
// templates are written.
struct FuzzAssets {
  fs::path root;
  size_t written = 0;  // fz1..fz<written> are the last input's

  FuzzAssets() {
    std::string dir = (fs::temp_directory_path() / "updraft_fuzz_XXXXXX").string();
    if (!mkdtemp(dir.data())) fuzz::fail("no temporary folder");
    root = dir;
    const fs::path game = engine::assets::root();
    for (const char* sub : {"sprites", "sounds", "scenes"}) fs::create_directory_symlink(game / sub, root / sub);
    fs::create_directories(root / "templates");
    for (const auto& t : fs::directory_iterator(game / "templates")) fs::create_symlink(t.path(), root / "templates" / t.path().filename());
    engine::assets::setRoot(root.string());
  }
  ~FuzzAssets() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void writeTemplates(const std::vector<std::string>& docs) {
    for (size_t i = 1; i < docs.size(); ++i) std::ofstream(root / "templates" / ("fz" + std::to_string(i) + ".json")) << docs[i];
    for (size_t i = docs.size(); i <= written; ++i) fs::remove(root / "templates" / ("fz" + std::to_string(i) + ".json"));
    written = docs.size() - 1;
  }
};

struct Game {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<FuzzAssets> assets;
  Game() {
    engine::log::setQuiet(true);
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessPlatform>(), engine::EngineOptions{true, false});
    game::registerGameComponents(engine->world().registry());
    assets = std::make_unique<FuzzAssets>();
  }
};

Game& theGame() {
  static Game* g = new Game;  // for the whole run: its folder goes when the process does
  return *g;
}

std::vector<std::string> documents(const std::string& text) {
  std::vector<std::string> out;
  const std::string separator = "\n---\n";
  size_t at = 0;
  for (size_t next; out.size() < kMostTemplates && (next = text.find(separator, at)) != std::string::npos;
       at = next + separator.size())
    out.push_back(text.substr(at, next - at));
  out.push_back(text.substr(at));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  theGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Game& g = theGame();
  engine::World& world = g.engine->world();
  const std::vector<std::string> docs = documents(std::string(reinterpret_cast<const char*>(data), size));
  g.assets->writeTemplates(docs);
  world.templates().clear();
  const size_t before = world.objectCount();

  json scene = json::parse(docs[0], nullptr, /*allow_exceptions=*/false);
  if (!scene.is_discarded()) {
    engine::SceneLoader loader(world);
    auto staged = loader.loadSceneJson(scene, "assets/scenes/Fuzz.json");
    if (!staged) fuzz::checkMessage(loader.error());
    std::string error;
    if (!world.templates().make("fz0", std::move(scene), &error)) fuzz::checkMessage(error);
  }
  if (docs.size() > 1) {
    std::string error;
    if (!world.templates().load("fz1", &error)) fuzz::checkMessage(error);
  }
  if (world.objectCount() != before) fuzz::fail("a load brought objects to life");
  return 0;
}
