// Buttons as a player uses them: what a touch hits, when a press becomes a click, and what
// panels do to both.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_components.h"
#include "tests/support/test_world.h"

namespace engine::ui {
namespace {

using testing_support::TestWorld;

// A 540 x 960 window (half the reference resolution) with one canvas and helpers that place
// elements by their centre and size in canvas units.
class UiInputTest : public testing::Test {
 protected:
  UiInputTest() {
    canvas = tw.world().createObject("Canvas");
    canvas->add<Canvas>();
  }

  SceneObject* element(const std::string& name, SceneObject* parent, Vec2 centre, Vec2 size) {
    SceneObject* o = tw.world().createObject(name, parent ? parent : canvas);
    auto* r = o->add<UiRect>();
    // Anchored at the parent's bottom-left, so positions read as canvas units from there.
    r->anchorMin = r->anchorMax = {0, 0};
    r->position = centre;
    r->size = size;
    return o;
  }
  SceneObject* stretched(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject* o = tw.world().createObject(name, parent ? parent : canvas);
    auto* r = o->add<UiRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->size = {};
    return o;
  }
  Button* button(const std::string& name, SceneObject* parent, Vec2 centre, Vec2 size = {300, 120}) {
    SceneObject* o = element(name, parent, centre, size);
    o->add<Image>();
    Button* b = o->add<Button>();
    b->addListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // Canvas units (y up) to window pixels (y down) at this window's scale of 0.5.
  static Vec2 px(Vec2 canvasPoint) { return {canvasPoint.x / 2, 960 - canvasPoint.y / 2}; }

  void tapAt(Vec2 canvasPoint) {
    tw.input().injectTap(px(canvasPoint));
    tw.step(2);
  }

  TestWorld tw{{540, 960}};
  SceneObject* canvas = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(UiInputTest, PressAndReleaseOnTheSameButtonClicksOnce) {
  button("Play", nullptr, {540, 900});
  tw.input().injectTouchDown(0, px({540, 900}));
  tw.step();
  EXPECT_TRUE(clicks.empty()) << "a click waits for the release";
  tw.input().injectTouchUp(0, px({600, 920}));  // moved a little, still on the button
  tw.step(3);
  EXPECT_EQ((std::vector<std::string>{"Play"}), clicks);
}

TEST_F(UiInputTest, NoClickWithoutPressAndReleaseOnTheSameInteractableButton) {
  Button* a = button("A", nullptr, {300, 900});
  button("B", nullptr, {800, 900});

  tw.input().injectTouchDown(0, px({300, 900}));
  tw.step();
  tw.input().injectTouchUp(0, px({800, 900}));
  tw.step(2);
  EXPECT_TRUE(clicks.empty()) << "pressed on A, released on B";

  tw.input().injectTouchDown(0, px({300, 900}));
  tw.step();
  tw.input().injectTouchUp(0, px({300, 1500}));
  tw.step(2);
  EXPECT_TRUE(clicks.empty()) << "released off the button";

  tw.input().injectTouchDown(0, px({300, 900}));
  tw.step();
  a->interactable = false;
  tw.input().injectTouchUp(0, px({300, 900}));
  tw.step(2);
  EXPECT_TRUE(clicks.empty()) << "turned non-interactable while held";

  tw.input().injectTouchDown(1000, px({800, 900}), /*fromKey=*/true);
  tw.step();
  tw.input().injectTouchUp(1000, px({800, 900}));
  tw.step(2);
  EXPECT_TRUE(clicks.empty()) << "an arrow key's synthetic tap";

  tw.input().injectTouchDown(0, px({800, 900}));
  tw.step();
  tw.input().cancelAllTouches();
  tw.step();
  tw.input().injectTouchUp(0, px({800, 900}));
  tw.step(2);
  EXPECT_TRUE(clicks.empty()) << "canceled touch";
}

TEST_F(UiInputTest, ATouchOnAButtonIsStillATouchForTheGame) {
  button("Play", nullptr, {540, 900});
  tw.input().injectTouchDown(0, px({540, 900}));
  tw.step();
  ASSERT_EQ(1, tw.input().touchCount());
  EXPECT_EQ(TouchPhase::Down, tw.input().touch(0).phase);
  tw.input().injectTouchUp(0, px({540, 900}));
  tw.step();
  ASSERT_EQ(1, tw.input().touchCount());
  EXPECT_EQ(TouchPhase::Up, tw.input().touch(0).phase);
  EXPECT_EQ((std::vector<std::string>{"Play"}), clicks);
}

TEST_F(UiInputTest, NonInteractablePanelTakesTheTouchButClicksNothing) {
  button("Under", nullptr, {540, 900});
  SceneObject* panelObj = stretched("GameOver");
  Panel* panel = panelObj->add<Panel>();
  panel->interactable = false;
  button("Restart", panelObj, {540, 900});

  tapAt({540, 900});
  EXPECT_TRUE(clicks.empty()) << "neither the disabled Restart nor the button it covers";

  panel->interactable = true;
  tapAt({540, 900});
  EXPECT_EQ((std::vector<std::string>{"Restart"}), clicks);
}

TEST_F(UiInputTest, OverlayBlocksUnlessItsGroupLetsTouchesThrough) {
  button("Pause", nullptr, {540, 900});
  SceneObject* overlay = stretched("Overlay");
  overlay->add<Image>()->color = {0, 0, 0, 0};  // invisible, yet it covers the button
  Panel* group = overlay->add<Panel>();
  button("Inner", overlay, {100, 100});

  tapAt({540, 900});
  EXPECT_TRUE(clicks.empty()) << "a full-screen image takes the touch";

  group->blocksTouches = false;
  tapAt({540, 900});
  tapAt({100, 100});
  EXPECT_EQ((std::vector<std::string>{"Pause"}), clicks) << "the group's own buttons are not hit either";
  EXPECT_EQ(nullptr, hitTest(tw.world(), px({100, 100}), {540, 960}).object);
}

// A panel that cannot be seen (its group alpha, with its enclosing panels', at 0: a fade-in
// held by a paused game) takes no touch, so whatever lies below it gets it; from the first
// visible step of its fade it takes touches again.
TEST_F(UiInputTest, APanelThatCannotBeSeenTakesNoTouch) {
  button("Resume", nullptr, {540, 900});
  SceneObject* outer = stretched("Outer");
  Panel* outerGroup = outer->add<Panel>();
  SceneObject* won = stretched("Won", outer);
  won->add<Image>();  // a full-screen shade
  Panel* group = won->add<Panel>();
  button("Next", won, {540, 900});
  struct Case {
    float outerAlpha, alpha;
    const char* clicked;
  };
  for (const Case& c : {Case{1, 0, "Resume"}, Case{0, 1, "Resume"}, Case{1, 0.05f, "Next"}, Case{1, 1, "Next"}}) {
    SCOPED_TRACE(std::to_string(c.outerAlpha) + " " + std::to_string(c.alpha));
    outerGroup->alpha = c.outerAlpha;
    group->alpha = c.alpha;
    clicks.clear();
    tapAt({540, 900});
    EXPECT_EQ((std::vector<std::string>{c.clicked}), clicks);
  }
}

TEST_F(UiInputTest, TopmostElementDecidesAndCaptionsDoNotBlock) {
  Button* play = button("Play", nullptr, {540, 900});
  SceneObject* caption = element("Caption", play->object().parent(), {540, 900}, {600, 200});
  caption->add<Label>()->setText("Play");  // drawn over the button, takes no touches
  tapAt({540, 900});
  EXPECT_EQ((std::vector<std::string>{"Play"}), clicks);

  // A non-interactable button drawn over Play covers it.
  Button* cover = button("Cover", nullptr, {540, 900}, {100, 100});
  cover->interactable = false;
  tapAt({540, 900});
  EXPECT_EQ(1u, clicks.size());

  // Inactive objects and disabled canvases take nothing.
  cover->object().setActive(false);
  tapAt({540, 900});
  EXPECT_EQ(2u, clicks.size());
  canvas->find<Canvas>()->setEnabled(false);
  tapAt({540, 900});
  EXPECT_EQ(2u, clicks.size());
}

TEST_F(UiInputTest, HigherSortingOrderCanvasIsOnTop) {
  canvas->find<Canvas>()->drawOrder = 10;
  button("Front", nullptr, {540, 900});
  // Later in the hierarchy, so only the sorting order puts it behind.
  SceneObject* second = tw.world().createObject("SecondCanvas");
  second->add<Canvas>()->drawOrder = 0;
  button("Back", second, {540, 900});
  tapAt({540, 900});
  EXPECT_EQ((std::vector<std::string>{"Front"}), clicks);
}

TEST_F(UiInputTest, PressedTintShowsWhileHeld) {
  Button* b = button("Play", nullptr, {540, 900});
  b->pressedTint = {0.5f, 0.5f, 0.5f, 1};
  Image* img = b->find<Image>();
  tw.input().injectTouchDown(0, px({540, 900}));
  tw.step();
  EXPECT_EQ((Color{0.5f, 0.5f, 0.5f, 1}), img->stateTint);
  tw.input().injectTouchUp(0, px({540, 900}));
  tw.step();
  EXPECT_EQ(Color{}, img->stateTint);
}

// A button that wants the fingers rested: a touch that went down anywhere shortly before (a
// key's tap too) keeps a press from starting on it. The rest counts real time, so a frozen game
// neither holds nor hurries it, and the button says when it is ready.
TEST_F(UiInputTest, AQuietButtonTakesATouchOnlyAfterTheFingersHaveRested) {
  Button* b = button("Home", nullptr, {540, 900});
  b->quietBeforePress = 0.5f;
  struct Case {
    const char* what;
    double tapBefore;  // seconds between a tap elsewhere and the press; < 0: no such tap
    bool byKey;
    float timeScale;
    bool clicks;
  };
  const Case cases[] = {
      {"no tap before it", -1, false, 1, true},
      {"a tap 0.3 s before", 0.3, false, 1, false},
      {"a key's tap 0.2 s before, the game frozen", 0.2, true, 0, false},
      {"a tap 0.7 s before, the game frozen", 0.7, false, 0, true},
      {"a tap 0.45 s before", 0.45, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    tw.clock().setTimeScale(c.timeScale);
    tw.stepSeconds(2);  // rested after the case before
    if (c.tapBefore >= 0) {
      tw.input().injectTouchDown(7, px({540, 300}), c.byKey);
      tw.step();
      const double downAt = tw.clock().realTime();
      tw.input().injectTouchUp(7, px({540, 300}));
      // The press goes down in the frame after this one.
      while (tw.clock().realTime() + 1.0 / 60 < downAt + c.tapBefore - 1e-9) tw.step();
    }
    tw.step();
    tw.input().injectTap(px({540, 900}));
    EXPECT_EQ(b->isReadyForPress(), c.clicks) << "before the press";
    tw.step(3);
    EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u);
    EXPECT_FALSE(b->isReadyForPress()) << "the press itself was a touch";
  }
  tw.clock().setTimeScale(1);
}

TEST_F(UiInputTest, ListenersRunInOrderAndCanBeRemovedById) {
  Button* b = button("Play", nullptr, {540, 900});  // its first listener records "Play"
  const auto second = b->addListener([this] { clicks.push_back("second"); });
  b->addListener([this, b, second] {
    clicks.push_back("third");
    b->removeListener(second);  // takes effect from the next click
  });
  b->click();
  EXPECT_EQ((std::vector<std::string>{"Play", "second", "third"}), clicks);
  clicks.clear();
  tapAt({540, 900});
  EXPECT_EQ((std::vector<std::string>{"Play", "third"}), clicks);
  b->removeAllListeners();
  clicks.clear();
  tapAt({540, 900});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiInputTest, ScriptedPressTapsTheActiveButtonOfThatName) {
  SceneObject* menu = stretched("Menu");
  SceneObject* shop = stretched("Shop");
  button("Back", menu, {200, 200});
  button("Back", shop, {900, 1700});
  menu->setActive(false);

  Button* found = findButton(tw.world(), "Back");
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(shop, found->object().parent());
  const Vec2 c = screenCenter(*found);
  EXPECT_NEAR(450, c.x, 0.01f);
  EXPECT_NEAR(110, c.y, 0.01f);
  EXPECT_EQ(nullptr, findButton(tw.world(), "Nothing"));
  EXPECT_EQ(found, findButton(tw.world(), "Canvas/Shop/Back"));

  const std::optional<Vec2> at = buttonTapPoint(tw.world(), "Back");
  ASSERT_TRUE(at.has_value());
  tw.engine().injectTap(*at);
  tw.step(2);
  EXPECT_EQ((std::vector<std::string>{"Back"}), clicks);
  EXPECT_FALSE(buttonTapPoint(tw.world(), "Nothing").has_value());
}

}  // namespace
}  // namespace engine::ui
