// A scene set up wrong is bad data: each class says so as a warning, which reaches the terminal
// (information lines stay in the log file), naming the object and the field.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/core/GameManager.h"
#include "game/economy/ShopButton.h"
#include "game/economy/SkinBuyButton.h"
#include "game/feedback/BurstEffect.h"
#include "game/feedback/MotionButton.h"
#include "game/feedback/PopUpButton.h"
#include "game/feedback/VolumeButton.h"
#include "game/level/EndlessManager.h"
#include "game/ui/ScreenButton.h"
#include "game/ui/UiManager.h"
#include "tests/support/test_world.h"

namespace {

using testing_support::TestWorld;

// An object set up as `setUp` says, then brought to life (its scripts' onCreate run then).
template <class T>
T& made(TestWorld& tw, const std::string& name, bool withButton, const std::function<void(T&)>& setUp = {}) {
  engine::SceneObject* o = tw.world().createObject(name);
  // The object is inactive while it is put together, so the script's onCreate finds the fields
  // that setUp wrote and not their defaults.
  o->setActive(false);
  // The Button goes on before activation, so that a script looking for it in onCreate finds it.
  // Without it, the missing Button is itself the fault under test.
  if (withButton) o->add<engine::ui::Button>();
  T* script = o->add<T>();
  // The default setUp is an empty std::function, which tests false here; calling it would throw
  // std::bad_function_call.
  if (setUp) setUp(*script);
  o->setActive(true);
  return *script;
}

TEST(BadDataTest, EachClassWarnsNamingTheObjectAndTheField) {
  struct Case {
    const char* name;
    std::function<void(TestWorld&)> make;
    // A part of the expected log line, matched by substring, so the line may have more text before
    // or after it.
    const char* says;
  };
  // Each row needs its own line to appear, not to be the only one. The `Fly` row, for instance,
  // leaves m_ui unset as the `Go` row does, yet looks only for the message about m_call. The hub
  // row goes one step further than the others: it calls _GenratePlayer on the finished object,
  // since its warning is expected from spawning a character.
  const Case cases[] = {
      {"a screen button with no screen manager",
       [](TestWorld& tw) { made<game::ScreenButton>(tw, "Go", true, [](auto& b) { b.m_call = "_LoadLevels"; }); },
       "ScreenButton `Go`: field `m_ui` is not set"},
      {"a screen button naming no operation",
       [](TestWorld& tw) { made<game::ScreenButton>(tw, "Fly", true, [](auto& b) { b.m_call = "_Fly"; }); },
       "ScreenButton `Fly`: field `m_call`: \"_Fly\" is no operation of the screen manager"},
      {"a shop button without its Button",
       [](TestWorld& tw) { made<game::ShopButton>(tw, "Coins", false, [](auto& b) { b.m_call = "_Get50Coins"; }); },
       "ShopButton `Coins`: no Button on the object"},
      {"a volume switch without its Button", [](TestWorld& tw) { made<game::VolumeButton>(tw, "Volume", false); },
       "VolumeButton `Volume`: no Button on the object"},
      {"a motion switch without its Button", [](TestWorld& tw) { made<game::MotionButton>(tw, "Motion", false); },
       "MotionButton `Motion`: no Button on the object"},
      {"a pop-up button without its Button", [](TestWorld& tw) { made<game::PopUpButton>(tw, "Info", false); },
       "PopUpButton `Info`: no Button on the object"},
      {"a skin button without its Button", [](TestWorld& tw) { made<game::SkinBuyButton>(tw, "Skin", false); },
       "SkinBuyButton `Skin`: no Button on the object"},
      {"a burst of no duration",
       [](TestWorld& tw) { made<game::BurstEffect>(tw, "Burst", false, [](auto& e) { e.m_duration = 0; }); },
       "BurstEffect `Burst`: field `m_duration` must be above 0"},
      {"a screen manager with nothing set", [](TestWorld& tw) { made<game::UiManager>(tw, "Screens", false); },
       "UiManager `Screens` in scene \"\": field `m_pause` is not set"},
      {"an endless builder with no templates", [](TestWorld& tw) { made<game::EndlessManager>(tw, "Builder", false); },
       "EndlessManager.m_obstacleprefabs: 0 templates"},
      {"a hub with no character templates",
       [](TestWorld& tw) { made<game::GameManager>(tw, "Hub", false)._GenratePlayer({0, 0, 0}); },
       "GameManager: no player template at `m_players[0]`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own world, so an object made for an earlier row is not there to log during
    // this one.
    TestWorld tw;
    // Capture starts before the object is made, because a warning from onCreate is logged inside
    // c.make, ahead of the first step.
    engine::log::startCapture();
    c.make(tw);
    tw.step();  // some look at their object when they start
    bool warned = false;
    for (const engine::log::Entry& e : engine::log::capturedEntries()) {
      // Lines about other things are passed over, whatever their level.
      if (e.text.find(c.says) == std::string::npos) continue;
      EXPECT_EQ(e.level, engine::log::Level::Warning) << e.text;
      // Set even when the level is wrong, so a message logged at another level fails once, for its
      // level, and is not also reported as absent.
      warned = true;
    }
    // An EXPECT and not an ASSERT: a failed row still reaches stopCapture below, and the remaining
    // rows still run.
    EXPECT_TRUE(warned) << "no line saying: " << c.says;
    engine::log::stopCapture();
  }
}

}  // namespace
