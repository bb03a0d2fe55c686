// The whole road of a shown advert, as a player meets it: AdsScript asks the house-advert
// network for adverts, the card is drawn by the SDL backend (off-screen software renderer)
// over the game, a click on its close control takes it down, and the result reaches the
// game's listener on the main thread. The network's callbacks arrive on its worker thread.
//
// Set UPDRAFT_AD_SHOTS to a folder to keep the screenshots for a look.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adnet/ad_config.h"
#include "adnet/ad_overlay.h"
#include "adnet/engine_bridge.h"
#include "adnet/simulated_network.h"
#include "engine/engine.h"
#include "engine/core/log.h"
#include "engine/backends/sdl/sdl_platform.h"
#include "engine/save/prefs.h"
#include "engine/core/clock.h"
#include "game/ads/AdsScript.h"
#include "game/process_state.h"

namespace game {
namespace {

struct Rgb {
  int r, g, b;
};

// Within a few steps of rounding of `c`.
::testing::AssertionResult near(Rgb got, engine::Color c) {
  auto b = [](float v) { return static_cast<int>(engine::clamp01(v) * 255 + 0.5f); };
  const int d = std::abs(got.r - b(c.r)) + std::abs(got.g - b(c.g)) + std::abs(got.b - b(c.b));
  if (d <= 9) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rgb(" << got.r << "," << got.g << "," << got.b << ") vs rgb("
                                       << b(c.r) << "," << b(c.g) << "," << b(c.b) << ")";
}

class Screenshot {
 public:
  explicit Screenshot(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded) m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
  }
  ~Screenshot() { SDL_FreeSurface(m_surface); }
  Screenshot(const Screenshot&) = delete;
  Screenshot& operator=(const Screenshot&) = delete;
  bool ok() const { return m_surface != nullptr; }
  Rgb at(engine::Vec2 p) const {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const Uint32 v = static_cast<const Uint32*>(m_surface->pixels)[y * m_surface->pitch / 4 + x];
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
  }

 private:
  SDL_Surface* m_surface = nullptr;
};

class AdsOnScreenThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::resetProcessState();  // an engine of its own, on a window's backend: no TestWorld
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::log::setQuiet(true);
    const char* keep = std::getenv("UPDRAFT_AD_SHOTS");
    m_shots = keep ? std::filesystem::path(keep)
                   : std::filesystem::temp_directory_path() / ("updraft_ad_shots_" + std::to_string(::getpid()));
    m_keepShots = keep != nullptr;
    std::filesystem::create_directories(m_shots);

    // The shipped adverts and ids; only the network's pace is made quick and sure for a test.
    const adnet::AdConfigResult shipped = adnet::loadAdConfig();
    ASSERT_TRUE(shipped.ok()) << shipped.error;
    config = shipped.config;
    config.fillRate = 1;
    config.loadLatencyMin = config.loadLatencyMax = 0.01;
    config.rewardedCountdown = 1;
    network = std::make_shared<adnet::SimulatedNetwork>(config);
    adnet::setNetwork(network);

    engine::SdlOptions sdl;
    sdl.offscreen = true;
    sdl.audio = false;
    auto platform = engine::createSdlPlatform(sdl);
    ASSERT_NE(platform, nullptr);
    eng = std::make_unique<engine::Engine>(std::move(platform), engine::EngineOptions{true, false});
    adnet::installOverlay(*eng);
    ads = eng->world().createObject("Ads")->add<AdsScript>();
    AdsScript::e_adsmeassage.subscribe(this, [this](AdsScript::m_adstype, std::string placement) {
      heard.push_back(placement);
    });
  }

  void TearDown() override {
    eng.reset();
    game::resetProcessState();
    network.reset();
    if (!m_keepShots) std::filesystem::remove_all(m_shots);
    engine::log::setQuiet(false);
  }

  // Runs frames until `done` (the network answers on its own thread, after a real latency).
  // `done` is asked every `every` frames: a readiness query that finds nothing loaded starts
  // a new load, so asking every frame would restart the interstitial's load for ever.
  template <class Done>
  bool stepUntil(Done done, int every = 1) {
    for (int i = 0; i < 3000; ++i) {
      if (i % every == 0 && done()) return true;
      eng->runFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  void stepSeconds(double seconds) {
    const double until = eng->world().clock().realTime() + seconds;
    while (eng->world().clock().realTime() < until) eng->runFrame();
  }

  std::unique_ptr<Screenshot> shoot(const std::string& name) {
    const std::string path = (m_shots / (name + ".png")).string();
    EXPECT_TRUE(eng->platform().saveScreenshot(path));
    auto shot = std::make_unique<Screenshot>(path);
    EXPECT_TRUE(shot->ok()) << path;
    return shot;
  }

  void click(engine::Vec2 at) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.x = static_cast<int>(at.x);
      e.button.y = static_cast<int>(at.y);
      e.button.button = SDL_BUTTON_LEFT;
      SDL_PushEvent(&e);
    }
  }

  adnet::AdOverlay& overlay() { return *network->overlay(); }
  engine::Vec2 screen() { return eng->platform().screenSize(); }
  engine::Vec2 closeControl() {
    const engine::Rect r = overlay().closeButtonRect(screen());
    return {r.x + r.w / 2, r.y + r.h / 2};
  }

  adnet::AdConfig config;
  std::shared_ptr<adnet::SimulatedNetwork> network;
  std::unique_ptr<engine::Engine> eng;
  AdsScript* ads = nullptr;
  std::vector<std::string> heard;

 private:
  std::filesystem::path m_shots;
  bool m_keepShots = false;
};

TEST_F(AdsOnScreenThreadTest, InterstitialIsACardOverTheGameThatClosesByClick) {
  eng->runFrame();
  ASSERT_TRUE(stepUntil([&] { return ads->_IsInterstialReady(); }, 100));
  ads->m_typeofads = AdsScript::m_replay;
  ads->_ShowInterstial();
  stepSeconds(0.5);  // past the pop-in
  ASSERT_TRUE(overlay().isShowing());

  const auto shot = shoot("interstitial");
  const adnet::HouseAdCard& look = config.interstitialCards.at(0);
  // Card geometry on the 1080×1920 reference, scaled to the 540×960 window (×0.5).
  EXPECT_TRUE(near(shot->at({60, 600}), look.background)) << "the card's face";
  EXPECT_TRUE(near(shot->at({210, 365}), look.accent)) << "the emblem's disc";
  const engine::Rect close = overlay().closeButtonRect(screen());
  EXPECT_TRUE(near(shot->at({close.x + close.w / 2, close.y + close.h * 0.75f}),
                   {0.1f * 0.85f + look.background.r * 0.15f, 0.1f * 0.85f + look.background.g * 0.15f,
                    0.14f * 0.85f + look.background.b * 0.15f, 1}))
      << "the dark round close control";

  click({270, 600});  // the card's face is no close control
  stepSeconds(0.2);
  EXPECT_TRUE(overlay().isShowing());
  click(closeControl());
  ASSERT_TRUE(stepUntil([&] { return !heard.empty(); }));
  EXPECT_FALSE(overlay().isShowing());
  EXPECT_EQ(heard, (std::vector<std::string>{"Interstial"}));
  shoot("interstitial_closed");
}

TEST_F(AdsOnScreenThreadTest, RewardedCardCountsDownThenPaysAndClosesByClick) {
  eng->runFrame();
  ASSERT_TRUE(stepUntil([&] { return ads->_CheckRewardedIsReady(); }));
  ads->_ShowRewardedAds(AdsScript::m_getcoinsforpowerup);
  stepSeconds(0.4);
  ASSERT_TRUE(overlay().isRewardedShowing());
  EXPECT_GT(overlay().rewardSecondsLeft(), 0);
  shoot("rewarded_counting");

  stepSeconds(1);
  ASSERT_TRUE(overlay().rewardEarned());
  const auto shot = shoot("rewarded_earned");
  const engine::Rect close = overlay().closeButtonRect(screen());
  // The close control has become a green pill (its hit area is 14 px wider all round).
  EXPECT_TRUE(near(shot->at({close.x + 14 + 6, close.y + close.h / 2}), {0.11f, 0.52f, 0.25f, 1}))
      << "the green 'Safe to close' pill";

  click(closeControl());
  ASSERT_TRUE(stepUntil([&] { return !heard.empty(); }));
  EXPECT_EQ(heard, (std::vector<std::string>{"rewardedVideo"}));
  EXPECT_TRUE(ads->m_adproperwatched.load());
}

}  // namespace
}  // namespace game
