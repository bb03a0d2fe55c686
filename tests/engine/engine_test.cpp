// The frame loop's input path: injected input passes the filters like a backend's.
#include <gtest/gtest.h>

#include "engine/save/prefs.h"
#include "support/test_world.h"

namespace {

TEST(EngineInputTest, InjectedTapsPassTheInputFiltersFirst) {
  testing_support::TestWorld tw;
  bool swallow = true;
  int seen = 0;
  tw.engine().inputFilters.push_back([&](const engine::InputEvent&) {
    ++seen;
    return swallow;
  });
  tw.engine().injectTap({100, 200});
  tw.step();
  EXPECT_EQ(seen, 2);  // down and up
  EXPECT_EQ(tw.input().touchCount(), 0);
  swallow = false;
  tw.engine().injectTap({100, 200});
  tw.step();
  ASSERT_EQ(tw.input().touchCount(), 1);
  EXPECT_EQ(tw.input().touch(0).phase, engine::TouchPhase::Down);
  EXPECT_FLOAT_EQ(tw.input().touch(0).position.y, 200);
}

// Scripted keys too: a key pressed while an advert card shows belongs to the card.
TEST(EngineInputTest, InjectedKeysPassTheInputFiltersFirst) {
  testing_support::TestWorld tw;
  bool swallow = true;
  int seen = 0;
  tw.engine().inputFilters.push_back([&](const engine::InputEvent& e) {
    seen += e.key == "Delete";
    return swallow;
  });
  tw.engine().injectKey("Delete");
  tw.step();
  EXPECT_EQ(seen, 2);  // down and up
  EXPECT_FALSE(tw.input().keyPressed("Delete"));
  swallow = false;
  tw.engine().injectKey("Delete");
  tw.step();
  EXPECT_TRUE(tw.input().keyPressed("Delete"));
}

// Quitting after --frames (or a script's quit, or the window closing) ends like this: the
// quit hooks write what they must, then the progress is saved.
TEST(EngineQuitTest, RunEndsWithTheQuitHooksThenSavesProgress) {
  testing_support::TestWorld tw;
  struct SavesOnQuit : engine::Script {
    void onQuit() override { engine::prefs().setInt("written_on_quit", 1); }
  };
  tw.world().createObject("q")->add<SavesOnQuit>();
  engine::prefs().setInt("coins", 5);
  tw.engine().run(3);
  EXPECT_EQ(tw.engine().stats().frames, 3u);
  EXPECT_EQ(engine::prefs().getInt("written_on_quit"), 1);
  EXPECT_FALSE(engine::prefs().hasUnsavedChanges());
}

}  // namespace
