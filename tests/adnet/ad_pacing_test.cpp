// The house network's pacing of interstitials over a scripted hour of run ends, driven as the
// game's advert service drives it (ask at each way out of a run, show when ready, ask for a
// fresh one after a close or a "not ready"), on the network's own clock, stepped by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "adnet/ad_overlay.h"
#include "adnet/interstitial_ad.h"
#include "adnet/rewarded_ad.h"
#include "adnet/simulated_network.h"

namespace adnet {
namespace {

using Clock = std::chrono::steady_clock;
constexpr engine::Vec2 kScreen{540, 960};

AdConfig pacedConfig(double fillRate) {
  AdConfig c;
  c.applicationId = "app";
  c.adUnits = {"u/banner", "u/inter", "u/reward"};
  c.fillRate = fillRate;
  c.loadLatencyMin = 0.4;
  c.loadLatencyMax = 1.6;
  c.pacing = {120, 3};
  c.interstitialCards = {HouseAdCard{"T", "B", "Go", "*"}};
  c.rewardedCards = {HouseAdCard{"R", "B", "Go", "*"}};
  return c;
}

// One launch of the game: a network on a hand-stepped clock, and the advert service's way of
// asking for interstitials at each break.
class Launch {
 public:
  Launch(double fillRate, uint32_t seed, int& savedBreaks)
      : net_(pacedConfig(fillRate), SimulatedNetwork::Delivery::MainLoop) {
    net_.setSeed(seed);
    net_.setClock([this] { return Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(now_)); });
    net_.setPacingMemory({[&savedBreaks] { return savedBreaks; }, [&savedBreaks](int n) { savedBreaks = n; }});
    request();
  }

  // A run ends at `at` seconds: true when an interstitial showed (and was closed).
  bool runEnds(double at) {
    advanceTo(at);
    if (!ad_->isLoaded()) {
      if (!ad_->isDestroyed() && !filled_) ++noFills_;
      request();  // as the service does on a "not ready"
      return false;
    }
    ad_->show();
    if (!net_.overlay()->isShowing()) return false;
    advanceTo(at + 3);  // the player looks at it for a moment, then closes it
    const engine::Rect close = net_.overlay()->closeButtonRect(kScreen);
    net_.overlay()->handleTouch({close.x + close.w / 2, close.y + close.h / 2}, kScreen);
    advanceTo(at + 3);
    request();
    return true;
  }
  int noFills() const { return noFills_; }
  SimulatedNetwork& network() { return net_; }

 private:
  void advanceTo(double t) {
    now_ = t;
    net_.deliverDueAt(Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t)));
  }
  void request() {
    ad_ = net_.createInterstitial("u/inter");
    filled_ = false;
    ad_->setOnLoaded([this] { filled_ = true; });
    ad_->load();
  }

  double now_ = 0;
  SimulatedNetwork net_;
  std::unique_ptr<InterstitialAd> ad_;
  bool filled_ = false;
  int noFills_ = 0;
};

// Run ends of an hour of play: runs of uneven lengths, short ones often.
std::vector<double> anHourOfRunEnds() {
  const double lengths[] = {22, 48, 15, 95, 31, 60, 12, 140, 38, 27, 75, 19};
  std::vector<double> ends;
  double t = 5;
  for (size_t i = 0; t < 3600; ++i) {
    t += lengths[i % std::size(lengths)];
    ends.push_back(t);
  }
  return ends;
}

std::vector<double> showsOverAnHour(double fillRate, uint32_t seed, int& savedBreaks, int* noFills = nullptr) {
  Launch launch(fillRate, seed, savedBreaks);
  std::vector<double> shows;
  for (double at : anHourOfRunEnds())
    if (launch.runEnds(at)) shows.push_back(at);
  if (noFills) *noFills = launch.noFills();
  return shows;
}

TEST(AdPacingTest, AnHourOfRunEndsShowsNoneInTheFirstThreeAndNeverTwoWithin120Seconds) {
  int savedBreaks = 0;  // a fresh install
  const std::vector<double> ends = anHourOfRunEnds();
  const std::vector<double> shows = showsOverAnHour(1.0, 7, savedBreaks);
  ASSERT_FALSE(shows.empty());
  EXPECT_GT(shows.front(), ends[2]) << "none in the first three run ends";
  EXPECT_EQ(shows.front(), ends[3]) << "the fourth may show one";
  for (size_t i = 1; i < shows.size(); ++i) EXPECT_GE(shows[i] - shows[i - 1], 120) << "at " << shows[i];
  // With every load filled, the pacing is the only thing that holds one back: each run end
  // 120 s or more after the last interstitial shows the next.
  size_t next = 0;
  double last = -1e9;
  for (size_t i = 3; i < ends.size(); ++i) {
    if (ends[i] - last < 120) continue;
    ASSERT_LT(next, shows.size());
    EXPECT_EQ(shows[next++], ends[i]);
    last = ends[i];
  }
  EXPECT_EQ(next, shows.size());
  EXPECT_EQ(savedBreaks, 3) << "the free breaks are kept for the next launch";
}

TEST(AdPacingTest, FillBelowOneIsDrawnFromTheSeedAndRepeatsWithIt) {
  int first = 0, again = 0, other = 0;
  int noFills = 0;
  const std::vector<double> shows = showsOverAnHour(0.9, 11, first, &noFills);
  EXPECT_GT(noFills, 0) << "a fill rate of 0.9 leaves some breaks without an advert";
  EXPECT_EQ(showsOverAnHour(0.9, 11, again), shows) << "the same seed, the same hour";
  const std::vector<double> everyFill = showsOverAnHour(1.0, 11, other);
  EXPECT_LE(shows.size(), everyFill.size());
  for (size_t i = 1; i < shows.size(); ++i) EXPECT_GE(shows[i] - shows[i - 1], 120);
}

// The free breaks belong to a fresh install, not to every launch.
TEST(AdPacingTest, ALaterLaunchShowsAtItsFirstRunEnd) {
  int savedBreaks = 0;
  showsOverAnHour(1.0, 3, savedBreaks);
  ASSERT_EQ(savedBreaks, 3);
  Launch later(1.0, 3, savedBreaks);
  EXPECT_TRUE(later.runEnds(40));
  EXPECT_FALSE(later.runEnds(100)) << "60 s after the last";
  EXPECT_TRUE(later.runEnds(161));
}

// Asking again about the same advert at a free break does not make it the next break; and
// rewarded videos are not paced.
TEST(AdPacingTest, AskingTwiceIsOneBreakAndRewardedVideosAreNotPaced) {
  int savedBreaks = 0;
  Launch launch(1.0, 5, savedBreaks);
  SimulatedNetwork& net = launch.network();
  auto ad = net.createInterstitial("u/inter");
  ad->load();
  auto video = net.createRewarded("u/reward");
  video->load();
  net.deliverDueAt(Clock::time_point{} + std::chrono::seconds(2));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(ad->isLoaded()) << "a free break, however often asked";
  EXPECT_EQ(net.interstitialBreaksSeen(), 1);
  EXPECT_TRUE(video->isLoaded());
}

}  // namespace
}  // namespace adnet
