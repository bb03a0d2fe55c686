// Counters stop at the ends of the int range: the helper, and the game's increments that use it.
#include <gtest/gtest.h>

#include <climits>

#include "core_fixture.h"
#include "engine/save/prefs.h"
#include "game/core/Counters.h"
#include "game/core/VariableNames.h"
#include "game/core/WinLine.h"

using game::Counters;
using game::VariableNames;

namespace {

TEST(Counters, AddStopsAtTheEndsOfTheIntRange) {
  struct Case {
    int value;
    long long amount;
    int expected;
  };
  const Case cases[] = {
      {5, 3, 8},
      {-5, 10, 5},
      {INT_MAX - 1, 1, INT_MAX},
      {INT_MAX, 1, INT_MAX},
      {INT_MAX - 10, 50, INT_MAX},
      {INT_MIN, -1, INT_MIN},
      {INT_MIN + 1, -1, INT_MIN},
      {INT_MAX, -1, INT_MAX - 1},
      {0, LLONG_MAX, INT_MAX},
      {0, LLONG_MIN, INT_MIN},
      {INT_MIN, LLONG_MAX, INT_MAX},
      {INT_MAX, LLONG_MIN, INT_MIN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Counters::add(c.value, c.amount), c.expected) << c.value << " + " << c.amount;

  engine::MemoryPrefs prefs;
  EXPECT_EQ(Counters::addSaved(prefs, "absent", 7), 7);
  prefs.write("full", INT_MAX);
  EXPECT_EQ(Counters::addSaved(prefs, "full", 1), INT_MAX);
  EXPECT_EQ(prefs.read("full"), INT_MAX);
}

class CountersInPlayTest : public core_test::CoreTest {};

// A saved value at the end of the range (edited by hand, or grown for years) stays there: the
// finish line, the developer coin key and a pickup's charge never wrap round.
TEST_F(CountersInPlayTest, TheGamesIncrementsStopAtTheEndsOfTheRange) {
  auto& p = spawnPlayer({0, 30, 0});
  tw.prefs().write(VariableNames::m_levelnumber, INT_MAX);
  auto* win = tw.world().createObject("WinLine")->add<game::WinLine>();
  win->onTrigger(*p.find<engine::Collider>());
  EXPECT_EQ(tw.prefs().read(VariableNames::m_levelnumber), INT_MAX);
  EXPECT_FALSE(tw.prefs().hasUnsavedChanges());

  tw.input().setDevKeysEnabled(true);
  tw.prefs().write(VariableNames::m_higestcoins, INT_MAX - 10);
  tw.input().injectKey("L");
  tw.step();
  EXPECT_EQ(tw.prefs().read(VariableNames::m_higestcoins), INT_MAX);

  auto& q = spawnPlayer({0, 0, 0});
  tw.prefs().write(VariableNames::m_coinmagnetpowerupstatus, INT_MIN);
  touchTrigger(q, makeCollider("Magnet", "magnet", true));
  EXPECT_EQ(tw.prefs().read(VariableNames::m_coinmagnetpowerupstatus), INT_MIN);
}

}  // namespace
