// The obstacles as a player sees them: each obstacle of the set is drawn in the play field by
// the SDL backend (off-screen software renderer) at a few moments of its motion, and every
// hazard part in view must show on screen: the pixels at its centre differ from the same frame
// drawn without the obstacle.
//
// Set UPDRAFT_OBSTACLE_SHOTS to a folder to keep the screenshots for a look.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/backends/sdl/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_loader.h"
#include "game/core/GameManager.h"
#include "game/core/Obstacle.h"
#include "game/core/PlayerController.h"
#include "game/register_game.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> courseSet() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(engine::assets::path("templates"))) {
    const std::string name = entry.path().stem().string();
    if (name.size() > 12 && name.rfind("obstacle_", 0) == 0 && std::isdigit(name[9]) && std::isdigit(name[10]))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The play field of the game's scenes: the fitted camera over the sky, its walls and bottom.
json playField() {
  return json::parse(R"([
    {"name": "Camera", "position": [0, 0, -10],
     "components": [
       {"type": "Camera", "orthographicSize": 3, "backgroundColor": "#86c4f0", "primary": true},
       {"type": "CameraController", "smoothing": 6, "m_offset": [0, 1, 0], "m_yoffset": 1},
       {"type": "Borderdetecor", "m_leftcolider": "Camera/LeftEdge", "m_rightcolider": "Camera/RightEdge",
        "m_bottomcolider": "Camera/BottomEdge"}],
     "children": [
       {"name": "Sky", "position": [0, 0, 10],
        "components": [{"type": "Sprite", "sprite": "sky", "size": [6.4, 14.5], "drawOrder": -100}]},
       {"template": "left_edge", "name": "LeftEdge"}, {"template": "right_edge", "name": "RightEdge"},
       {"template": "bottom_edge", "name": "BottomEdge"}]},
    {"name": "GameManager", "components": [{"type": "GameManager", "m_players": ["player_0"]}]}
  ])");
}

class Shot {
 public:
  explicit Shot(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded) surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
  }
  ~Shot() { SDL_FreeSurface(surface_); }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  bool ok() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  // Sum of the colour channels' differences with another shot at a pixel.
  int differenceAt(const Shot& other, int x, int y) const {
    const Uint32 a = pixel(x, y), b = other.pixel(x, y);
    int d = 0;
    for (int shift : {0, 8, 16}) d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return d;
  }

 private:
  Uint32 pixel(int x, int y) const { return static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x]; }
  SDL_Surface* surface_ = nullptr;
};

// One drawn play field, with or without an obstacle, its root just below the top of the view.
class Field {
 public:
  explicit Field(const std::string& obstacle) {
    engine::SdlOptions sdl;
    sdl.offscreen = true;
    sdl.audio = false;
    eng = std::make_unique<engine::Engine>(engine::createSdlPlatform(sdl), engine::EngineOptions{true, false});
    game::registerGameComponents(eng->world().registry());
    eng->world().random().seed(1);
    engine::SceneLoader loader(eng->world());
    auto staged = loader.loadSceneJson(json{{"objects", playField()}}, "look scene");
    EXPECT_TRUE(staged) << loader.error();
    eng->world().adopt(std::move(*staged));
    eng->runFrame();  // the camera fits the view
    if (!obstacle.empty()) {
      std::string err;
      auto t = eng->world().templates().load(obstacle, &err);
      EXPECT_TRUE(t) << err;
      root = eng->world().spawn(*t, {0, 1500, 0}, 0);
      root->setActive(false);
      // In the middle of the view (its hazards fill the room less the open air below them).
      const auto* data = root->find<game::Obstacle>();
      const float room = data ? data->m_mysafedistance : 6;
      // The character hovers near the bottom, clear of the lowest hazards.
      // As the level builder places it: ids 1 and 2 on the right and the left edge, free ones at
      // the lowest x of their range.
      const int id = data ? data->m_obstacleid : 0;
      const float x = id == 1 ? 3.0f : id == 2 ? -3.0f : static_cast<float>(data ? data->m_minvaluex : 0);
      root->setPosition({x, std::clamp(2.6f + (room - 3.3f) / 2, room - 4.4f, 7.4f), 0});
      root->setActive(true);
    }
    game::GameManager::Instance->_GenratePlayer({0, -2, 0});
  }
  void runUntil(double seconds) {
    while (eng->world().clock().gameTime() < seconds - 1e-6) eng->runFrame();
  }
  std::unique_ptr<engine::Engine> eng;
  engine::SceneObject* root = nullptr;
};

// Points inside each solid hazard part: its centre and, for a long box, along its length, so a
// bar whose middle lies beyond a wall still shows where it reaches into the view.
void hazardPoints(engine::SceneObject& o, std::vector<std::pair<std::string, std::vector<engine::Vec3>>>& out) {
  if (!o.isActiveInTree()) return;
  if (o.hasTag("enemy") && o.worldScale().x > 0.3f)
    for (auto& c : o.components())
      if (auto* col = dynamic_cast<engine::Collider*>(c.get()); col && !col->isTrigger()) {
        std::vector<engine::Vec3> points;
        float reach = 0;
        if (auto* box = dynamic_cast<engine::BoxCollider*>(col)) reach = box->size.x / 2 - 0.2f;
        for (float f : {0.0f, -0.8f, -0.5f, 0.5f, 0.8f})
          if (f == 0 || reach > 0.3f) points.push_back(o.localToWorld({col->offset.x + f * reach, col->offset.y, 0}));
        out.push_back({o.path(), points});
        break;
      }
  for (auto* ch : o.children()) hazardPoints(*ch, out);
}

TEST(ObstacleLook, EveryHazardInViewIsDrawnAtEachMomentOfItsMotion) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::log::setQuiet(true);
  const char* keep = std::getenv("UPDRAFT_OBSTACLE_SHOTS");
  const fs::path dir = keep ? fs::path(keep) : fs::temp_directory_path() / ("updraft_obstacle_shots_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const double moments[] = {0.5, 1.3, 2.2};
  std::vector<std::unique_ptr<Shot>> empty;
  {
    Field bare("");  // one window at a time, as in the game
    for (double t : moments) {
      bare.runUntil(t);
      const std::string path = (dir / ("empty_" + std::to_string(static_cast<int>(t * 10)) + ".png")).string();
      ASSERT_TRUE(bare.eng->platform().saveScreenshot(path));
      empty.push_back(std::make_unique<Shot>(path));
      ASSERT_TRUE(empty.back()->ok());
    }
  }
  for (const std::string& name : courseSet()) {
    SCOPED_TRACE("assets/templates/" + name + ".json");
    Field field(name);
    ASSERT_NE(field.root, nullptr);
    for (size_t m = 0; m < std::size(moments); ++m) {
      field.runUntil(moments[m]);
      const std::string path = (dir / (name + "_" + std::to_string(static_cast<int>(moments[m] * 10)) + ".png")).string();
      ASSERT_TRUE(field.eng->platform().saveScreenshot(path));
      Shot shot(path);
      ASSERT_TRUE(shot.ok());
      engine::Camera* cam = engine::Camera::findPrimary(field.eng->world());
      ASSERT_NE(cam, nullptr);
      std::vector<std::pair<std::string, std::vector<engine::Vec3>>> hazards;
      hazardPoints(*field.root, hazards);
      int inView = 0;
      for (const auto& [part, points] : hazards)
        for (const engine::Vec3& at : points) {
          const engine::Vec2 px = cam->worldToScreen(at);
          const int x = static_cast<int>(px.x), y = static_cast<int>(px.y);
          if (x < 4 || y < 4 || x >= shot.width() - 4 || y >= shot.height() - 4) continue;
          ++inView;
          int most = 0;  // the strongest difference round the point: a thin part may be missed by a pixel
          for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) most = std::max(most, shot.differenceAt(*empty[m], x + dx, y + dy));
          EXPECT_GT(most, 60) << part << " at " << moments[m] << " s is not to be seen";
          break;  // one point in view per part is enough
        }
      EXPECT_GT(inView, 0) << "no hazard in view at " << moments[m] << " s";

    }
  }
  if (!keep) fs::remove_all(dir);
}

}  // namespace
