// The best single endless run: saved at once at a death beside the distance total (which keeps
// adding every run, as saved files expect), shown by the "Best Score : " labels and on the game
// over panel with "NEW BEST!" when the run beat it.
#include <string>
#include <vector>

#include "game/ui/BestScore.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

const char* kNewBest = "Canvas/GameOverPanel/NewBest";

// One endless run of scene "Main": its deaths at these distances (more than one: a continue
// between them), then the game over panel.
struct EndlessRun {
  std::vector<int> deaths;
  bool newBest;  // the panel says "NEW BEST!"
  int best;      // saved after the run
  int total;     // the distance total saved after the run
};

class BestScoreTest : public ScreensTest {
 protected:
  void playRun(const EndlessRun& run) {
    startEndlessRun(run.deaths.size() > 1);  // a video for the continue between the deaths
    for (size_t i = 0; i < run.deaths.size(); ++i) {
      if (i > 0) {  // the video is watched: the run goes on from where it was
        ASSERT_GE(secondsUntil([this] { return pressable("WatchVideoButton"); }), 0);
        press("WatchVideoButton");
        playRewarded(true);
        ASSERT_GE(secondsUntil([this] { return player() && player()->object().isActiveInTree(); }), 0);
      }
      player()->m_distance = static_cast<float>(run.deaths[i]);
      die();
      EXPECT_FALSE(prefs().hasUnsavedChanges()) << "the best and the total are written to storage at the death";
    }
    ASSERT_GE(secondsUntil([this] { return shown("Canvas/GameOverPanel"); }), 0);
  }
};

TEST_F(BestScoreTest, TheBestIsTheLongestSingleRunWhileTheTotalKeepsAddingEveryRun) {
  // Runs of one install, one after another: 13 and 8 make a total of 21 and a best of 13; a
  // continued run of 30 then 50 adds both to the total (as today) but is one run of 50.
  const EndlessRun runs[] = {
      {{13}, true, 13, 13},
      {{8}, false, 13, 21},
      {{13}, false, 13, 34},  // equal is not better
      {{30, 50}, true, 50, 114},
  };
  prefs().write(VariableNames::m_gamemode, 1);
  for (const EndlessRun& run : runs) {
    SCOPED_TRACE(run.deaths.back());
    playRun(run);
    EXPECT_EQ(prefs().read(VariableNames::m_bestrundistance), run.best);
    EXPECT_EQ(prefs().read(VariableNames::m_distancetraveled), run.total);
    EXPECT_EQ(text("Canvas/GameOverPanel/GameOverDistanceText"), std::to_string(run.deaths.back()));
    EXPECT_EQ(text("Canvas/GameOverPanel/GameOverBestText"), "BEST " + game::BestScore::_ThreeDigits(run.best));
    EXPECT_EQ(shown(kNewBest), run.newBest);
  }
  // Home: the menu's label shows the best, not the total.
  load("Main");
  tw.step(3);
  EXPECT_EQ(text("Canvas/MainMenu/BestScoreText"), "Best Score : 050");
}

// The line across the sky: at the best's height above the start in an endless run, and only
// there; a death that beats the best leaves it where the run met it.
TEST_F(BestScoreTest, TheBestLineStandsAtTheBestHeightOfAnEndlessRun) {
  const char* kLine = "BestLine/Drawing";
  prefs().write(VariableNames::m_gamemode, 1);
  load("Main");
  tw.step(3);
  EXPECT_FALSE(shown(kLine)) << "no run, no line";

  startEndlessRun(false);
  tw.step(2);
  EXPECT_FALSE(shown(kLine)) << "no best yet";
  player()->m_distance = 40;
  die();
  tw.step(2);
  EXPECT_FALSE(shown(kLine)) << "the run that set the first best had none to beat";

  startEndlessRun(false);
  tw.step(2);
  ASSERT_TRUE(shown(kLine));
  EXPECT_FLOAT_EQ(object(kLine).position().y, player()->m_startposition.y + 40);
  player()->m_distance = 70;
  die();
  tw.step(2);
  EXPECT_FLOAT_EQ(object(kLine).position().y, player()->m_startposition.y + 40);
}

}  // namespace
}  // namespace screens_test
