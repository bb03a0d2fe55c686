// The frame loop's input path: injected input passes the filters like a backend's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/key_taps.h"
#include "engine/save/prefs.h"
#include "tests/support/test_world.h"

namespace {

TEST(EngineInputTest, InjectedTapsPassTheInputFiltersFirst) {
  testing_support::TestWorld tw;
  bool swallow = true;
  int seen = 0;
  tw.engine().addInputFilter([&](engine::Engine&, const engine::InputEvent&) {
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
  tw.engine().addInputFilter([&](engine::Engine&, const engine::InputEvent& e) {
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
    void onQuit() override { world().prefs().write("written_on_quit", 1); }
  };
  tw.world().createObject("q")->add<SavesOnQuit>();
  tw.prefs().write("coins", 5);
  tw.engine().run(3);
  EXPECT_EQ(tw.engine().stats().frames, 3u);
  EXPECT_EQ(tw.prefs().read("written_on_quit"), 1);
  EXPECT_FALSE(tw.prefs().hasUnsavedChanges());
}


// Hooks run at their stage, in the order added, and a removed hook runs no more, even when it
// is removed by another hook of the same frame.
TEST(EngineHooksTest, RunAtTheirStageInOrderUntilRemoved) {
  testing_support::TestWorld tw;
  std::vector<std::string> calls;
  struct Marker : engine::Script {
    std::vector<std::string>* calls = nullptr;
    void onFrame() override { calls->push_back("script"); }
  };
  tw.world().createObject("m")->add<Marker>()->calls = &calls;
  engine::Engine::HookId second = 0;
  tw.engine().addHook(engine::FrameStage::AfterInput, [&](engine::Engine&) { calls.push_back("after input"); });
  tw.engine().addHook(engine::FrameStage::FrameStart, [&](engine::Engine& e) {
    calls.push_back("start 1");
    if (calls.size() > 4) e.removeHook(second);
  });
  second = tw.engine().addHook(engine::FrameStage::FrameStart, [&](engine::Engine&) { calls.push_back("start 2"); });
  tw.step();
  EXPECT_EQ(calls, (std::vector<std::string>{"start 1", "start 2", "after input", "script"}));
  calls.clear();
  calls.resize(5);  // makes the first hook remove the second during this frame
  tw.step();
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 5, calls.end()),
            (std::vector<std::string>{"start 1", "after input", "script"}));
}

// Every engine starts from scratch: the time scale, the clock, saved values, dev keys, the
// physics and the templates of one engine are not seen by the next.
TEST(EngineOwnershipTest, NothingOfOneEngineReachesTheNext) {
  {
    testing_support::TestWorld first;
    first.clock().setTimeScale(0);
    first.clock().setTargetFrameRate(10);
    first.prefs().write("coins", 7);
    first.input().setDevKeysEnabled(true);
    first.world().physics().setGravity({0, 3});
    ASSERT_TRUE(first.world().templates().make("only_in_first", nlohmann::json{{"name", "X"}}));
    first.step(3);
  }
  testing_support::TestWorld second;
  EXPECT_EQ(second.clock().timeScale(), 1);
  EXPECT_EQ(second.clock().targetFrameRate(), 60);
  EXPECT_EQ(second.clock().frameCount(), 0u);
  EXPECT_FALSE(second.prefs().has("coins"));
  EXPECT_FALSE(second.input().devKeysEnabled());
  EXPECT_FLOAT_EQ(second.world().physics().gravity().y, -9.81f);
  std::string error;
  EXPECT_FALSE(second.world().templates().load("only_in_first", &error));
}

// A bound key taps its part of the screen on every backend, scripted keys included; the tap
// plays the game but presses no button, and the key itself still reaches the game.
TEST(EngineKeyTapsTest, ABoundKeyTapsItsSideOfTheScreenOnATouchOfItsOwn) {
  testing_support::TestWorld tw({400, 800});
  auto taps = std::make_shared<engine::KeyTaps>();
  taps->bind("Left", 0.25f);
  taps->bind("Right", 0.75f);
  tw.engine().addInputFilter([taps](engine::Engine& e, const engine::InputEvent& ev) {
    taps->apply(ev, e.world().screenSize(), e.world().input());
    return false;
  });
  tw.engine().injectKey("right");
  tw.step();
  ASSERT_EQ(tw.input().touchCount(), 1);
  const engine::Touch& t = tw.input().touch(0);
  EXPECT_EQ(t.phase, engine::TouchPhase::Down);
  EXPECT_FLOAT_EQ(t.position.x, 300);
  EXPECT_FLOAT_EQ(t.position.y, 400);
  EXPECT_TRUE(t.fromKey);
  EXPECT_EQ(t.id, engine::KeyTaps::kFirstTouchId + 1);
  EXPECT_TRUE(tw.input().keyPressed("Right"));
  tw.step();
  EXPECT_EQ(tw.input().touch(0).phase, engine::TouchPhase::Up);
  tw.engine().injectKey("Space");  // not bound: no tap
  tw.step(2);
  EXPECT_EQ(tw.input().touchCount(), 0);
}

// Losing the focus (alt-tab, minimising, a hidden page) tells the scripts, then writes the
// saved progress; getting it back tells them too and writes nothing.
TEST(EngineFocusTest, ScriptsHearTheFocusAndALossSavesProgress) {
  testing_support::TestWorld tw;
  struct Listener : engine::Script {
    std::vector<bool> heard;
    void onFocus(bool focused) override { heard.push_back(focused); }
  };
  auto* l = tw.world().createObject("l")->add<Listener>();
  tw.step();
  tw.prefs().write("coins", 3);
  engine::InputEvent e;
  e.kind = engine::InputEvent::Kind::FocusLost;
  tw.engine().injectInput(e);
  tw.step();
  EXPECT_EQ(l->heard, (std::vector<bool>{false}));
  EXPECT_FALSE(tw.prefs().hasUnsavedChanges());
  tw.prefs().write("coins", 4);
  e.kind = engine::InputEvent::Kind::FocusGained;
  tw.engine().injectInput(e);
  tw.step();
  EXPECT_EQ(l->heard, (std::vector<bool>{false, true}));
  EXPECT_TRUE(tw.prefs().hasUnsavedChanges());
}

}  // namespace
