// The game's own arrow-key binding, as the desktop and the browser bind it (app/app_hooks):
// each key throws the character toward its side, as a tap on that half of the screen would.
#include <gtest/gtest.h>

#include "app/app_hooks.h"
#include "tests/game/core/core_fixture.h"

namespace {

using core_test::kFrame;
using core_test::kSide;
using core_test::kUp;

class ArrowKeysTest : public core_test::CoreTest {};

TEST_F(ArrowKeysTest, EachArrowKeyThrowsTheCharacterTowardItsSide) {
  app::bindArrowKeys(tw.engine());
  auto& p = spawnPlayer();
  const struct {
    const char* key;
    float side;  // +1 right, -1 left
  } cases[] = {{"Right", 1}, {"Left", -1}, {"Left", -1}, {"Right", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    tw.engine().injectKey(c.key);
    tw.step();
    EXPECT_NEAR(velocity(p).x, c.side * kSide * kFrame, 1e-4f);
    EXPECT_NEAR(velocity(p).y, kUp * kFrame, 1e-4f);
    tw.step(3);
  }
}

}  // namespace
